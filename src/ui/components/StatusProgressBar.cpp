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

void StatusProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    paintInBands(painter, rect(), [&](QPainter& band) {
        style()->drawControl(QStyle::CE_ProgressBar, &option, &band, this);
    });
}

} // namespace ui
