// The window's page control: a tab widget that takes the tab bar it is given,
// and that keeps the picture of the frame around its pages.
//
// Fusion draws that frame's sides with translucent lines, which Qt's raster
// engine draws one span per pixel and, for a line longer than some 95
// pixels, hands to its thread pool in pieces (see BandedPainting.h): about
// forty hand-offs each time a window shows its pages. Every call's window
// has the same frame, so the picture the style drew is kept for the process,
// with what it was drawn from (the frame's option, the palette, the font, the
// style), and drawn again while all of that is the same.
#pragma once

#include <QTabWidget>

namespace ui {

class PageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

    using QTabWidget::setTabBar;

    // Whether the last paint drew the kept picture (for tests).
    bool paintedKeptFrame() const { return m_paintedKept; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_paintedKept = false;
};

} // namespace ui
