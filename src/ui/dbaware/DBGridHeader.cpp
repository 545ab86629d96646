/*
 * Paints and measures the titles above the grid's columns. Both jobs take the title text from the
 * header's model and the fonts and alignment from the grid's column list, and both leave an index
 * outside that list to QHeaderView. Measured sizes go into one cache that all headers share, keyed
 * by everything the measurement depends on.
 */
#include "ui/dbaware/DBGridHeader.h"

#include "ui/dbaware/DBGrid.h"

#include <QHash>
#include <QPainter>

namespace ui {

DBGridHeader::DBGridHeader(DBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

DBGridHeader::~DBGridHeader() = default;

void DBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The index is checked before columns() is read, which would otherwise be read past its end.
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
    // The dark edges come after the light ones, so the top right and bottom left corners, which
    // both pairs cover, end up dark.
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

namespace {

// What a title's measured size depends on.
struct TitleSize
{
    QString text;
    QFont titleFont;
    QFont headerFont;
    int alignment;
    const QStyle* style;
    // A shown sort indicator takes room in the section, so the same title measures wider with it.
    bool sortIndicator;

    bool operator==(const TitleSize& o) const
    {
        return text == o.text && titleFont == o.titleFont && headerFont == o.headerFont &&
               alignment == o.alignment && style == o.style && sortIndicator == o.sortIndicator;
    }
};

// Must combine the same fields as operator==; a field added to one belongs in the other, or titles
// that differ would share a size or equal ones would miss it.
size_t qHash(const TitleSize& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.titleFont, k.headerFont, k.alignment, k.style,
                      k.sortIndicator);
}

} // namespace

QSize DBGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= m_grid->columnCount())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Measuring a title shapes its text, for every new window again; a
    // title measures the same as long as its text, fonts, alignment and
    // the style do, so the sizes are kept (widgets live on one thread).
    const DBGridColumn& column = m_grid->columns()[std::size_t(logicalIndex)];
    const TitleSize key{model()->headerData(logicalIndex, Qt::Horizontal).toString(),
                        column.titleFont,
                        font(),
                        int(column.titleAlignment),
                        style(),
                        isSortIndicatorShown() && sortIndicatorSection() == logicalIndex};
    static QHash<TitleSize, QSize> sizes;
    if (const auto it = sizes.constFind(key); it != sizes.constEnd())
        return *it;
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QFontMetrics metrics(column.titleFont);
    // The title font may be taller than what the base class measured; a font 13 pixels high asks
    // for at least 19.
    size.setHeight(std::max(size.height(), metrics.height() + 6));
    // Checked before the insert, so the cache holds at most 513 sizes before it starts again from
    // empty.
    if (sizes.size() > 512)
        sizes.clear();
    sizes.insert(key, size);
    return size;
}

} // namespace ui
