#include "ui/components/Pictures.h"

#include <QImage>
#include <QPixmapCache>

// The resources are compiled into this static library; registering them by
// hand keeps the linker from dropping them, whatever links the library.
static void registerPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace ui {

void registerPictures()
{
    static const bool done = (registerPictureResources(), true);
    (void)done;
}

QString toolBarPicturePath(ToolBarPicture picture)
{
    switch (picture) {
    case ToolBarPicture::Euro:
        return QStringLiteral(":/toolbar/euro.bmp");
    case ToolBarPicture::Bin:
        return QStringLiteral(":/toolbar/prullenbak.bmp");
    case ToolBarPicture::Calculator:
        return QStringLiteral(":/toolbar/rekenmachine.bmp");
    case ToolBarPicture::Man:
        return QStringLiteral(":/toolbar/man.bmp");
    case ToolBarPicture::Woman:
        return QStringLiteral(":/toolbar/vrouw.bmp");
    }
    return {};
}

QPixmap toolBarPicture(ToolBarPicture picture)
{
    registerPictures();
    // Each call of the module builds a new window: its pictures are decoded
    // once, and kept as long as the application's pixmap cache keeps them.
    const QString cacheKey = QStringLiteral("gr-toolbar:") + toolBarPicturePath(picture);
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;
    QImage image(toolBarPicturePath(picture));
    if (image.isNull())
        return {};
    const QRgb transparent = image.pixel(0, image.height() - 1);
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

QIcon applicationIcon()
{
    registerPictures();
    // The icon file holds one image; reading it at every window cost more
    // than the rest of the window's pictures together.
    const QString path = QString::fromLatin1(ArrowResource);
    const QString cacheKey = QStringLiteral("gr-icoon:") + path;
    QPixmap pixmap;
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        pixmap = QPixmap(path);
        if (pixmap.isNull())
            return {};
        QPixmapCache::insert(cacheKey, pixmap);
    }
    return QIcon(pixmap);
}

} // namespace ui
