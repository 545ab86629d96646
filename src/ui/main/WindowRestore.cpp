#include "ui/main/WindowRestore.h"

#include "core/Errors.h"
#include "platform/Registry.h"

#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// Throws before anything is read from the registry or changed in the window by the full overload
// that calls it.
QWidget& required(QWidget* form, const char* routine)
{
    if (form == nullptr)
        throw core::AssertionFailed(std::string(routine) + ": no window");
    return *form;
}

} // namespace

WindowRect windowRectOf(const QWidget& form)
{
    const QRect frame = form.frameGeometry();
    return WindowRect{frame.x(), frame.y(), frame.width(), frame.height()};
}

void setWindowRect(QWidget& form, const WindowRect& windowRect)
{
    // Qt sizes a window without its frame and places it with its frame.
    const QRect frame = form.frameGeometry();
    const QRect inner = form.geometry();
    const std::int32_t extraWidth = frame.width() - inner.width();
    const std::int32_t extraHeight = frame.height() - inner.height();
    form.move(windowRect.Left, windowRect.Top);
    form.resize(std::max(0, windowRect.Width - extraWidth),
                std::max(0, windowRect.Height - extraHeight));
}

int HerstelVensterPositie(QWidget* Form, const std::string& Root)
{
    return HerstelVensterPositie(Form, Root, platform::defaultRegistry(), currentScreenLayout(),
                                 primaryDpi());
}

int HerstelVensterPositie(QWidget* Form, const std::string& Root, platform::Registry& registry,
                          const ScreenLayout& screenLayout, double dpi)
{
    QWidget& form = required(Form, "HerstelVensterPositie");
    // Everything is worked out before the window changes, so a failure
    // leaves it as it was. A stored size plays no part: the window starts
    // from the design size, scaled by the multiplier.
    const Placement placement = computeWindowPosition(Root, registry, screenLayout, dpi);
    setWindowRect(form, WindowRect{placement.windowRect.Left, placement.windowRect.Top, StartWidth,
                                   StartHeight});
    scaleFormBy(form, placement.multiplier, ScaleBase);
    setWindowRect(form, placement.windowRect);
    return placement.multiplier;
}

void SchaalFormulier(QWidget* Form, const std::string& Root)
{
    SchaalFormulier(Form, Root, platform::defaultRegistry());
}

void SchaalFormulier(QWidget* Form, const std::string& Root, platform::Registry& registry)
{
    QWidget& form = required(Form, "SchaalFormulier");
    const std::int32_t m = readScaleMultiplier(Root, registry);
    if (m == ScaleBase)
        return;
    // The window's frame is part of its width and height.
    WindowRect windowRect = windowRectOf(form);
    windowRect.Width = mulDiv(windowRect.Width, m, ScaleBase);
    windowRect.Height = mulDiv(windowRect.Height, m, ScaleBase);
    scaleFormBy(form, m, ScaleBase);
    setWindowRect(form, windowRect);
}

void SchaalNaarDPI(QWidget* Form)
{
    SchaalNaarDPI(Form, primaryDpi());
}

void SchaalNaarDPI(QWidget* Form, double dpi)
{
    QWidget& form = required(Form, "SchaalNaarDPI");
    // Passing a WindowRect selects the calculating overload, so this does not recurse. Only the
    // rectangle is set; the contents are not scaled.
    setWindowRect(form, SchaalNaarDPI(windowRectOf(form), dpi));
}

void HoudOpMonitor(QWidget* Form)
{
    HoudOpMonitor(Form, currentScreenLayout());
}

void HoudOpMonitor(QWidget* Form, const ScreenLayout& screenLayout)
{
    QWidget& form = required(Form, "HoudOpMonitor");
    // The rectangle overload does the calculation here too, and its result replaces position and
    // size together.
    setWindowRect(form, HoudOpMonitor(windowRectOf(form), screenLayout));
}

} // namespace ui
