#include "ui/components/TabBalk.h"

#include <algorithm>

namespace ui {

TabBalk::TabBalk(QWidget* parent) : QTabBar(parent) {}

TabBalk::~TabBalk() = default;

void TabBalk::setTabBreedte(int breedte)
{
    breedte = std::max(breedte, 0);
    if (breedte == m_breedte)
        return;
    m_breedte = breedte;
    updateGeometry();
    // The bar lays its tabs out again when a tab changes; giving the first
    // tab its own text again is the public way to ask for that.
    if (count() > 0)
        setTabText(0, tabText(0));
}

QSize TabBalk::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (m_breedte > 0)
        size.setWidth(m_breedte);
    return size;
}

QSize TabBalk::minimumTabSizeHint(int index) const
{
    QSize size = QTabBar::minimumTabSizeHint(index);
    if (m_breedte > 0)
        size.setWidth(m_breedte);
    return size;
}

} // namespace ui
