#include "ui/components/FixedWidthTabBar.h"

#include <algorithm>

namespace ui {

FixedWidthTabBar::FixedWidthTabBar(QWidget* parent) : QTabBar(parent) {}

FixedWidthTabBar::~FixedWidthTabBar() = default;

void FixedWidthTabBar::setTabWidth(int width)
{
    width = std::max(width, 0);
    if (width == m_width)
        return;
    m_width = width;
    updateGeometry();
    // The bar lays its tabs out again when a tab changes; giving the first
    // tab its own text again is the public way to ask for that.
    if (count() > 0)
        setTabText(0, tabText(0));
}

QSize FixedWidthTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (m_width > 0)
        size.setWidth(m_width);
    return size;
}

QSize FixedWidthTabBar::minimumTabSizeHint(int index) const
{
    QSize size = QTabBar::minimumTabSizeHint(index);
    if (m_width > 0)
        size.setWidth(m_width);
    return size;
}

} // namespace ui
