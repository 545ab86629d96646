#include "ui/dbaware/DBGridHeader.h"

#include "ui/dbaware/DBGrid.h"

#include <QHash>
#include <QPainter>

namespace ui {

DBGridHeader::DBGridHeader(DBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

DBGridHeader::~DBGridHeader() = default;

void DBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || logicalIndex < 0 || logicalIndex >= m_grid->columnCount()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const DBGridColumn& column = m_grid->columns()[std::size_t(logicalIndex)];
    painter->save();
    const QColor background =
        m_grid->titleColor().isValid() ? m_grid->titleColor() : palette().color(QPalette::Button);
    painter->fillRect(rect, background);
    // A one-pixel bevel: light at the top and left, dark at the bottom and right.
    painter->setPen(background.lighter(150));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(background.darker(150));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());

    painter->setFont(column.titleFont);
    painter->setPen(column.titleColor.isValid() ? column.titleColor
                                                : palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(3, 1, -3, -1), int(column.titleAlignment) | Qt::TextSingleLine,
                      model()->headerData(logicalIndex, Qt::Horizontal).toString());
    painter->restore();
}

QSize DBGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= m_grid->columnCount())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Measuring a title shapes its text, for every new window again; a
    // title measures the same as long as its text, fonts, alignment and
    // the style do, so the sizes are kept (widgets live on one thread).
    const DBGridColumn& column = m_grid->columns()[std::size_t(logicalIndex)];
    const QString key =
        model()->headerData(logicalIndex, Qt::Horizontal).toString() + QLatin1Char('\n') +
        column.titleFont.key() + QLatin1Char('\n') + font().key() + QLatin1Char('\n') +
        QString::number(int(column.titleAlignment)) + QLatin1Char('\n') +
        QString::number(quintptr(style())) + QLatin1Char('\n') +
        QString::number(isSortIndicatorShown() && sortIndicatorSection() == logicalIndex);
    static QHash<QString, QSize> sizes;
    if (const auto it = sizes.constFind(key); it != sizes.constEnd())
        return *it;
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QFontMetrics metrics(column.titleFont);
    size.setHeight(std::max(size.height(), metrics.height() + 6));
    if (sizes.size() > 512)
        sizes.clear();
    sizes.insert(key, size);
    return size;
}

} // namespace ui
