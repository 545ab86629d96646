#include "ui/components/StatusProgressBar.h"

#include "ui/dbaware/BandedPainting.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

namespace ui {

StatusProgressBar::StatusProgressBar(QWidget* parent) : QProgressBar(parent)
{
    // A new value is painted at once only when it lies a step of the bar
    // away from the value last painted, which Qt learns from its own paint
    // alone; this one does not tell it. So every new value asks for a paint
    // as well, which a paint at once takes along.
    connect(this, &QProgressBar::valueChanged, this, [this] { update(); });
}

StatusProgressBar::Look StatusProgressBar::lookOf(const QStyleOptionProgressBar& option,
                                                  qreal ratio) const
{
    Look look;
    look.size = option.rect.size();
    look.ratio = ratio;
    look.style = style();
    look.styleName = style()->name();
    look.paletteAndFont = lookKey(option.palette, font());
    look.state = option.state;
    look.direction = option.direction;
    look.minimum = option.minimum;
    look.maximum = option.maximum;
    look.progress = option.progress;
    look.text = option.text;
    look.textAlignment = option.textAlignment;
    look.textVisible = option.textVisible;
    look.invertedAppearance = option.invertedAppearance;
    look.bottomToTop = option.bottomToTop;
    return look;
}

QList<StatusProgressBar::Picture>& StatusProgressBar::kept()
{
    static QList<Picture> pictures;
    return pictures;
}

int StatusProgressBar::keptPictures()
{
    return int(kept().size());
}

void StatusProgressBar::paintEvent(QPaintEvent*)
{
    m_paintedKept = false;
    QPainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const Look look = lookOf(option, devicePixelRatioF());
    QList<Picture>& pictures = kept();
    const bool keep = !look.paletteAndFont.isEmpty() && !styleAnimates(*this);
    if (keep) {
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            if (pictures.at(i).look == look) {
                pictures.move(i, 0);
                painter.drawImage(QPoint(0, 0), pictures.constFirst().image);
                m_paintedKept = true;
                return;
            }
        }
    }
    const QImage image = paintedInBands(painter, rect(), [&](QPainter& band) {
        style()->drawControl(QStyle::CE_ProgressBar, &option, &band, this);
    });
    painter.drawImage(QPoint(0, 0), image);
    // Drawing may have started an animation of the style's.
    if (!keep || styleAnimates(*this))
        return;
    pictures.prepend(Picture{look, image});
    if (pictures.size() > KeptPictures)
        pictures.removeLast();
}

} // namespace ui
