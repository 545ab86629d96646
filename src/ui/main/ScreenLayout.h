// The monitors of the desktop as the window placement sees them: each
// monitor's rectangle and work area, which one is primary, and the pixel
// density of the primary one. Placement takes a layout as an argument, so a
// test can hand in any arrangement of monitors.
#pragma once

#include <QList>
#include <QRect>

namespace ui {

struct Monitor
{
    QRect geometry; // the monitor's rectangle on the desktop
    QRect workArea; // the same without the task bar and other docked bars
};

struct ScreenLayout
{
    QList<Monitor> monitors; // in the system's order
    int primary = 0;         // index of the primary monitor in `monitors`
    int dotsPerInch = 96;    // pixel density of the primary monitor

    // The primary monitor; throws core::AssertionFailed for a layout
    // without monitors or with `primary` out of range.
    const Monitor& primaryMonitor() const;

    // The monitors Qt reports now (QGuiApplication::screens()), with their
    // available geometry as work area and the primary screen's logical dots
    // per inch, rounded to a whole number as the system reports it.
    static ScreenLayout current();
};

} // namespace ui
