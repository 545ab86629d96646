// The grid's title row, drawn flat in the grid's title colour with each
// column's own title font, colour and alignment (the style's header would
// shade the colour into a gradient).
#pragma once

#include <QHeaderView>

namespace ui {

class DBGrid;

class DBGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit DBGridHeader(DBGrid* grid);
    ~DBGridHeader() override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    DBGrid* m_grid;
};

} // namespace ui
