/*
 * Copies Qt's screens into plain values, so a layout stays as it was when monitors change later.
 */
#include "ui/main/ScreenLayout.h"

#include "core/Errors.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ui {

const Monitor& ScreenLayout::primaryMonitor() const
{
    // An empty list fails here too: the default index 0 is not below size 0.
    if (primary < 0 || primary >= monitors.size())
        throw core::AssertionFailed("ScreenLayout: no primary monitor");
    return monitors[primary];
}

ScreenLayout ScreenLayout::current()
{
    ScreenLayout layout;
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        // Must precede the append: the size is still this screen's index.
        if (screen == primaryScreen)
            layout.primary = static_cast<int>(layout.monitors.size());
        layout.monitors.append(Monitor{screen->geometry(), screen->availableGeometry()});
    }
    // Without a primary screen the density stays 96.
    if (primaryScreen != nullptr)
        layout.dotsPerInch = static_cast<int>(std::lround(primaryScreen->logicalDotsPerInch()));
    return layout;
}

} // namespace ui
