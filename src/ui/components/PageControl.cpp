/*
 * Paints the frame around the tab pages from an image that is reused while everything it was drawn
 * from stays equal. Each paint builds a FrameLook from the current style option and searches the
 * process-wide list for it; on a miss the style draws into a new image, which goes to the front of
 * the list. The list is shared by all page controls and has no lock, which relies on widgets
 * painting on the GUI thread.
 */
#include "ui/components/PageControl.h"

#include "ui/dbaware/BandedPainting.h"

#include <QImage>
#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace ui {
namespace {

// What the style's picture of the frame is drawn from.
struct FrameLook
{
    QPointer<QStyle> style;
    QString styleName;
    QRect rect;
    qreal ratio = 1;
    QString paletteAndFont; // lookKey
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int lineWidth = 0;
    int midLineWidth = 0;
    QTabBar::Shape shape = QTabBar::RoundedNorth;
    QSize tabBarSize;
    QSize rightCornerWidgetSize;
    QSize leftCornerWidgetSize;
    QRect tabBarRect;
    QRect selectedTabRect;

    bool operator==(const FrameLook& other) const
    {
        // The QPointer turns null when its style is destroyed, so an entry of a dead style matches
        // nothing, not even a new style at the same address.
        return style && style == other.style && styleName == other.styleName &&
               rect == other.rect && ratio == other.ratio &&
               paletteAndFont == other.paletteAndFont && state == other.state &&
               direction == other.direction && lineWidth == other.lineWidth &&
               midLineWidth == other.midLineWidth && shape == other.shape &&
               tabBarSize == other.tabBarSize &&
               rightCornerWidgetSize == other.rightCornerWidgetSize &&
               leftCornerWidgetSize == other.leftCornerWidgetSize &&
               tabBarRect == other.tabBarRect && selectedTabRect == other.selectedTabRect;
    }
};

struct KeptFrame
{
    FrameLook look;
    QImage picture;
};

// The two most recent, the most recent first: a frame under the mouse is
// drawn for that state too.
constexpr qsizetype KeptFrames = 2;

QList<KeptFrame>& keptFrames()
{
    static QList<KeptFrame> kept;
    return kept;
}

} // namespace

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

void PageControl::paintEvent(QPaintEvent* event)
{
    m_paintedKept = false;
    if (documentMode()) {
        QTabWidget::paintEvent(event);
        return;
    }
    // As QTabWidget paints its frame: the option, at the pages' rectangle.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    if (option.rect.isEmpty())
        return;
    FrameLook look{style(),
                   style()->name(),
                   option.rect,
                   devicePixelRatioF(),
                   lookKey(option.palette, font()),
                   option.state,
                   option.direction,
                   option.lineWidth,
                   option.midLineWidth,
                   option.shape,
                   option.tabBarSize,
                   option.rightCornerWidgetSize,
                   option.leftCornerWidgetSize,
                   option.tabBarRect,
                   option.selectedTabRect};
    QPainter painter(this);
    QList<KeptFrame>& kept = keptFrames();
    // Without a key the look cannot be compared, and a picture taken during an animation would
    // freeze one step of it: in both cases the list is neither searched nor filled.
    const bool keep = !look.paletteAndFont.isEmpty() && !styleAnimates(*this);
    if (keep) {
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (kept.at(i).look == look) {
                // Moving the match to the front makes the last entry the least recently used one,
                // which is the one dropped below.
                kept.move(i, 0);
                drawInBands(painter, event->region(), option.rect.topLeft(),
                            kept.constFirst().picture);
                m_paintedKept = true;
                return;
            }
        }
    }
    // The image is sized in device pixels: a 400 x 300 frame at ratio 1.5 gives 600 x 450. Setting
    // the ratio lets the style go on drawing in logical coordinates.
    QImage picture(option.rect.size() * look.ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(look.ratio);
    // A new QImage holds uninitialised pixels, and translucent lines would blend with them.
    picture.fill(Qt::transparent);
    {
        QPainter framePainter(&picture);
        framePainter.setFont(painter.font());
        framePainter.setPen(painter.pen());
        framePainter.setBrush(painter.brush());
        // The option's rectangle is in widget coordinates; a frame starting at (0, 30) has to land
        // at (0, 0) of the image.
        framePainter.translate(-option.rect.topLeft());
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &framePainter, this);
    }
    drawInBands(painter, event->region(), option.rect.topLeft(), picture);
    // Asked again, as the answer may have changed while the style was drawing.
    if (!keep || styleAnimates(*this))
        return;
    kept.prepend(KeptFrame{std::move(look), std::move(picture)});
    if (kept.size() > KeptFrames)
        kept.removeLast();
}

} // namespace ui
