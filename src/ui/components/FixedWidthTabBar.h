// The page control's tab bar: every tab as wide as the program says, the
// window's width shared over the tabs. The width is a property of the bar,
// not a style sheet: a sheet set again at every resize polishes the whole
// bar anew.
#pragma once

#include <QTabBar>

namespace ui {

class FixedWidthTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit FixedWidthTabBar(QWidget* parent = nullptr);
    ~FixedWidthTabBar() override;

    // The width of each whole tab in pixels; 0 leaves it to the style.
    void setTabWidth(int width);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

private:
    int m_width = 0;
};

} // namespace ui
