#include "ui/components/WindowGeometry.h"

#include "config/RegistryRoutines.h"
#include "core/Errors.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace ui {
namespace {

[[noreturn]] void overflow()
{
    throw core::RangeError("Integer overflow");
}

std::int32_t plus(std::int32_t a, std::int32_t b)
{
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

std::int32_t minus(std::int32_t a, std::int32_t b)
{
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        overflow();
    return r;
}

std::int32_t scaled(std::int32_t value, float factor)
{
    // The product is formed in extended precision, so that only the factor
    // carries the single-precision error, and rounded in the default mode:
    // halves to even.
    const long double r = std::nearbyint(static_cast<long double>(value) * factor);
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        overflow();
    return static_cast<std::int32_t>(r);
}

} // namespace

int scaleMultiplier(int stored)
{
    return stored < SmallestMultiplier ? ScaleBase : stored;
}

WindowRect SchaalNaarDPI(const WindowRect& windowRect, double dpi)
{
    if (dpi == DesignDpi)
        return windowRect;
    const auto factor = static_cast<float>(static_cast<long double>(dpi) / DesignDpi);
    WindowRect result = windowRect;
    result.Width = scaled(windowRect.Width, factor);
    result.Height = scaled(windowRect.Height, factor);
    return result;
}

int nearestMonitor(const ScreenLayout& screenLayout, std::int32_t x, std::int32_t y)
{
    if (screenLayout.monitors.isEmpty())
        throw core::AssertionFailed("HoudOpMonitor: no monitors");
    int best = 0;
    long double bestDistance = std::numeric_limits<long double>::infinity();
    for (int i = 0; i < screenLayout.monitors.size(); ++i) {
        const QRect& m = screenLayout.monitors[i];
        auto gap = [](long double p, long double low, long double high) -> long double {
            return p < low ? low - p : (p > high ? p - high : 0);
        };
        const long double dx = gap(x, m.left(), m.right());
        const long double dy = gap(y, m.top(), m.bottom());
        const long double distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

WindowRect HoudOpMonitor(const WindowRect& windowRect, const ScreenLayout& screenLayout)
{
    WindowRect v = windowRect;
    const QRect mon = screenLayout.monitors.value(nearestMonitor(screenLayout, v.Left, v.Top));

    std::int32_t totalWidth = 0;
    bool allRight = true;
    for (const QRect& m : screenLayout.monitors) {
        totalWidth = plus(totalWidth, m.width());
        if (m.left() < 0)
            allRight = false;
    }

    // Horizontally: the first case that applies. The third case compares with
    // the monitor's width, not its right edge, on purpose: that is how the
    // window has always been placed.
    if (v.Left < mon.left())
        v.Left = plus(mon.left(), MonitorMargin);
    else if (allRight && plus(v.Left, v.Width) > totalWidth)
        v.Left = minus(minus(totalWidth, v.Width), MonitorMargin);
    else if (!allRight && plus(v.Left, v.Width) > mon.width())
        v.Left = minus(minus(mon.width(), v.Width), MonitorMargin);

    // The available area: the primary work area while the window's left edge
    // lies over the primary screen's width, else the monitor itself.
    const QRect primary = screenLayout.monitors.value(screenLayout.primary);
    std::int32_t areaTop;
    std::int32_t areaHeight;
    if (v.Left >= 0 && v.Left <= primary.width()) {
        areaTop = screenLayout.workArea.top();
        areaHeight = screenLayout.workArea.height();
    } else {
        areaTop = mon.top();
        areaHeight = mon.height();
    }
    const std::int32_t areaBottom = plus(areaTop, areaHeight);

    if (v.Height > areaHeight)
        v.Height = areaHeight;
    if (plus(v.Top, v.Height) > areaBottom)
        v.Top = minus(minus(areaBottom, v.Height), MonitorMargin);
    if (v.Top < areaTop)
        v.Top = plus(areaTop, MonitorMargin);
    return v;
}

int readScaleMultiplier(const std::string& root, platform::Registry& registry)
{
    std::int32_t m = ScaleBase;
    std::string errorText;
    // The result code is not looked at: a failed read leaves the default.
    config::RegCU_ReadIntegerDef(registry, root + NewWindowKey, "FormScaleMultiplier", ScaleBase, m,
                                 errorText);
    return scaleMultiplier(m);
}

std::int32_t mulDiv(std::int32_t value, std::int32_t m, std::int32_t d)
{
    if (d == 0)
        overflow();
    // Halves away from zero, whatever the signs of the product and divisor.
    const std::int64_t product = std::int64_t(value) * m;
    const std::int64_t half = (d < 0 ? -std::int64_t(d) : std::int64_t(d)) / 2;
    const std::int64_t divisor = d < 0 ? -std::int64_t(d) : std::int64_t(d);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / divisor;
    const std::int64_t r = (product < 0) != (d < 0) ? -magnitude : magnitude;
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        overflow();
    return static_cast<std::int32_t>(r);
}

Placement computeWindowPosition(const std::string& root, platform::Registry& registry,
                                const ScreenLayout& screenLayout, double dpi)
{
    const std::string key = root + NewWindowKey;
    Placement p;
    p.windowRect.Left = config::RegCU_ReadIntegerDefOrRaise(registry, key, "Left", 0);
    p.windowRect.Top = config::RegCU_ReadIntegerDefOrRaise(registry, key, "Top", 0);
    p.multiplier = readScaleMultiplier(root, registry);
    p.windowRect.Width = mulDiv(StartWidth, p.multiplier, ScaleBase);
    p.windowRect.Height = mulDiv(StartHeight, p.multiplier, ScaleBase);
    p.windowRect = HoudOpMonitor(SchaalNaarDPI(p.windowRect, dpi), screenLayout);
    return p;
}

namespace {

QFont scaledFont(QFont font, int m, int d)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, mulDiv(font.pixelSize(), m, d)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m / d);
    return font;
}

// The window and its controls, parents before their children, each with the
// font it is to have; a window of its own inside it is left out.
void collectFonts(QWidget& w, int m, int d, std::vector<std::pair<QWidget*, QFont>>& fonts)
{
    fonts.emplace_back(&w, scaledFont(w.font(), m, d));
    for (QObject* object : w.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow())
            collectFonts(*child, m, d, fonts);
    }
}

// Every font is scaled from what it was before. A control whose font size
// follows its parent's (even when it set another attribute, such as bold,
// itself) is right once the parent has its new font; the others get theirs.
void scaleFonts(QWidget& form, int m, int d)
{
    std::vector<std::pair<QWidget*, QFont>> fonts;
    collectFonts(form, m, d, fonts);
    for (const auto& [widget, font] : fonts) {
        const QFont current = widget->font();
        if (current.pixelSize() != font.pixelSize() || current.pointSizeF() != font.pointSizeF())
            widget->setFont(font);
    }
}

// A fixed limit is scaled; the defaults (0 and "no limit") stay.
int scaleLimit(int value, int m, int d)
{
    if (value <= 0 || value >= QWIDGETSIZE_MAX)
        return value;
    return std::min(mulDiv(value, m, d), QWIDGETSIZE_MAX);
}

void scaleLimits(QWidget& w, int m, int d)
{
    const QSize min = w.minimumSize();
    const QSize max = w.maximumSize();
    w.setMinimumSize(scaleLimit(min.width(), m, d), scaleLimit(min.height(), m, d));
    w.setMaximumSize(scaleLimit(max.width(), m, d), scaleLimit(max.height(), m, d));
}

// The margins and spacing a layout keeps between the controls it places.
void scaleLayout(QLayout& layout, int m, int d)
{
    const QMargins margins = layout.contentsMargins();
    layout.setContentsMargins(mulDiv(margins.left(), m, d), mulDiv(margins.top(), m, d),
                              mulDiv(margins.right(), m, d), mulDiv(margins.bottom(), m, d));
    if (layout.spacing() > 0)
        layout.setSpacing(mulDiv(layout.spacing(), m, d));
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout* inner = layout.itemAt(i)->layout())
            scaleLayout(*inner, m, d);
}

void scaleChildren(QWidget& parent, int m, int d)
{
    for (QObject* object : parent.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        scaleLimits(*child, m, d);
        const QRect g = child->geometry();
        const int left = mulDiv(g.x(), m, d);
        const int top = mulDiv(g.y(), m, d);
        child->setGeometry(left, top, mulDiv(g.x() + g.width(), m, d) - left,
                           mulDiv(g.y() + g.height(), m, d) - top);
        if (QLayout* layout = child->layout())
            scaleLayout(*layout, m, d);
        scaleChildren(*child, m, d);
    }
}

} // namespace

void scaleFormBy(QWidget& form, int m, int d)
{
    if (m == d)
        return;
    scaleFonts(form, m, d);
    scaleLimits(form, m, d);
    scaleChildren(form, m, d);
    if (QLayout* layout = form.layout())
        scaleLayout(*layout, m, d);
    form.resize(mulDiv(form.width(), m, d), mulDiv(form.height(), m, d));
}

ScreenLayout currentScreenLayout()
{
    ScreenLayout screenLayout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    for (int i = 0; i < screens.size(); ++i) {
        screenLayout.monitors.append(screens[i]->geometry());
        if (screens[i] == primary)
            screenLayout.primary = i;
    }
    if (primary)
        screenLayout.workArea = primary->availableGeometry();
    return screenLayout;
}

double primaryDpi()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->logicalDotsPerInch() : DesignDpi;
}

} // namespace ui
