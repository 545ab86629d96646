#include "ui/main/Plaatsing.h"

#include "config/Registerroutines.h"
#include "core/Errors.h"
#include "platform/Registry.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ui {

namespace {

constexpr char OverloopTekst[] = "Integer overflow";

std::int32_t binnenBereik(std::int64_t waarde)
{
    if (waarde < std::numeric_limits<std::int32_t>::min() ||
        waarde > std::numeric_limits<std::int32_t>::max())
        throw core::RangeError(OverloopTekst);
    return static_cast<std::int32_t>(waarde);
}

// Sums and differences of the placement: an overflow raises instead of
// wrapping, as the window library's checked arithmetic does.
std::int32_t som(std::int32_t a, std::int32_t b)
{
    return binnenBereik(std::int64_t{a} + b);
}

std::int32_t verschil(std::int32_t a, std::int32_t b)
{
    return binnenBereik(std::int64_t{a} - b);
}

QWidget& vereist(QWidget* form, const char* routine)
{
    if (form == nullptr)
        throw core::AssertionFailed(std::string(routine) + ": no window");
    return *form;
}

// The monitor that holds the point, else the one nearest to it; the first in
// the system's order on a tie.
const Monitor& dichtstbijzijndeMonitor(const ScreenLayout& screens, std::int32_t x, std::int32_t y)
{
    if (screens.monitors.isEmpty())
        throw core::AssertionFailed("HoudOpMonitor: no monitors");
    const Monitor* beste = nullptr;
    long double besteAfstand = 0;
    for (const Monitor& monitor : screens.monitors) {
        const QRect& g = monitor.geometry;
        const std::int64_t links = g.x();
        const std::int64_t rechts = links + g.width() - 1;
        const std::int64_t boven = g.y();
        const std::int64_t onder = boven + g.height() - 1;
        const std::int64_t dx = x < links ? links - x : (x > rechts ? x - rechts : 0);
        const std::int64_t dy = y < boven ? boven - y : (y > onder ? y - onder : 0);
        const long double afstand =
            static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy;
        if (beste == nullptr || afstand < besteAfstand) {
            beste = &monitor;
            besteAfstand = afstand;
        }
    }
    return *beste;
}

std::int32_t rondAfNaarEven(long double waarde)
{
    // The default rounding mode rounds halves to the even neighbour.
    const long double afgerond = std::nearbyint(waarde);
    if (!(afgerond >= std::numeric_limits<std::int32_t>::min() &&
          afgerond <= std::numeric_limits<std::int32_t>::max()))
        throw core::RangeError(OverloopTekst);
    return static_cast<std::int32_t>(afgerond);
}

// The widgets of the window's contents, parents before their children; a
// window of its own (a dialog owned by the form) and what it holds are not
// part of the contents.
void verzamelInhoud(QWidget& widget, std::vector<QWidget*>& inhoud)
{
    for (QObject* kind : widget.children()) {
        auto* kindWidget = qobject_cast<QWidget*>(kind);
        if (kindWidget == nullptr || kindWidget->isWindow())
            continue;
        inhoud.push_back(kindWidget);
        verzamelInhoud(*kindWidget, inhoud);
    }
}

QFont geschaaldLettertype(QFont font, std::int32_t m, std::int32_t d)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, mulDiv(font.pixelSize(), m, d)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m / d);
    return font;
}

bool zelfdeGrootte(const QFont& a, const QFont& b)
{
    return a.pixelSize() == b.pixelSize() && a.pointSizeF() == b.pointSizeF();
}

QSize geschaaldeGrens(const QSize& grens, int geen, std::int32_t m, std::int32_t d)
{
    return QSize(grens.width() == geen ? geen : mulDiv(grens.width(), m, d),
                 grens.height() == geen ? geen : mulDiv(grens.height(), m, d));
}

void schaalLayout(QLayout& layout, std::int32_t m, std::int32_t d)
{
    const QMargins marges = layout.contentsMargins();
    layout.setContentsMargins(mulDiv(marges.left(), m, d), mulDiv(marges.top(), m, d),
                              mulDiv(marges.right(), m, d), mulDiv(marges.bottom(), m, d));
    if (layout.spacing() > 0)
        layout.setSpacing(mulDiv(layout.spacing(), m, d));
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout* binnen = layout.itemAt(i)->layout())
            schaalLayout(*binnen, m, d);
}

// Positions and sizes as the window library scales a control: the left and
// top edges and the right and bottom edges each times m / d, so that
// neighbouring controls stay neighbours.
void schaalBesturingselement(QWidget& widget, std::int32_t m, std::int32_t d)
{
    const QSize kleinst = geschaaldeGrens(widget.minimumSize(), 0, m, d);
    const QSize grootst = geschaaldeGrens(widget.maximumSize(), QWIDGETSIZE_MAX, m, d);
    // Widen the bounds before narrowing them, so that they never cross.
    if (m >= d) {
        widget.setMaximumSize(grootst);
        widget.setMinimumSize(kleinst);
    } else {
        widget.setMinimumSize(kleinst);
        widget.setMaximumSize(grootst);
    }
    const QRect g = widget.geometry();
    const std::int32_t links = mulDiv(g.x(), m, d);
    const std::int32_t boven = mulDiv(g.y(), m, d);
    const std::int32_t rechts = mulDiv(som(g.x(), g.width()), m, d);
    const std::int32_t onder = mulDiv(som(g.y(), g.height()), m, d);
    widget.setGeometry(links, boven, verschil(rechts, links), verschil(onder, boven));
    if (QLayout* layout = widget.layout())
        schaalLayout(*layout, m, d);
}

void schaalFormulierMet(QWidget& form, std::int32_t m, std::int32_t d)
{
    if (m == d)
        return;
    VensterMaten maten = vensterMaten(form);
    maten.Width = mulDiv(maten.Width, m, d);
    maten.Height = mulDiv(maten.Height, m, d);

    std::vector<QWidget*> widgets{&form};
    verzamelInhoud(form, widgets);

    // Every font is scaled from what it was before, whether the control set
    // it itself or inherits it: a control whose size follows its parent's is
    // right once the parent has its new font, the others get theirs set.
    std::vector<QFont> nieuweLettertypen;
    nieuweLettertypen.reserve(widgets.size());
    for (QWidget* widget : widgets)
        nieuweLettertypen.push_back(geschaaldLettertype(widget->font(), m, d));
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (!zelfdeGrootte(widgets[i]->font(), nieuweLettertypen[i]))
            widgets[i]->setFont(nieuweLettertypen[i]);

    for (std::size_t i = 1; i < widgets.size(); ++i)
        schaalBesturingselement(*widgets[i], m, d);
    if (QLayout* layout = form.layout())
        schaalLayout(*layout, m, d);

    zetVensterMaten(form, maten);
}

} // namespace

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        throw core::RangeError(OverloopTekst);
    const std::int64_t product = std::int64_t{a} * b;
    std::int64_t quotient = product / c;
    const std::int64_t rest = product % c;
    if (2 * (rest < 0 ? -rest : rest) >= (c < 0 ? -std::int64_t{c} : std::int64_t{c}))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return binnenBereik(quotient);
}

VensterMaten vensterMaten(const QWidget& form)
{
    const QRect kader = form.frameGeometry();
    return VensterMaten{kader.x(), kader.y(), kader.width(), kader.height()};
}

void zetVensterMaten(QWidget& form, const VensterMaten& maten)
{
    // Qt sizes a window without its frame and places it with its frame.
    const QRect kader = form.frameGeometry();
    const QRect binnen = form.geometry();
    const std::int32_t extraBreedte = kader.width() - binnen.width();
    const std::int32_t extraHoogte = kader.height() - binnen.height();
    form.move(maten.Left, maten.Top);
    form.resize(std::max(0, verschil(maten.Width, extraBreedte)),
                std::max(0, verschil(maten.Height, extraHoogte)));
}

void schaalMatenNaarDPI(VensterMaten& maten, std::int32_t dotsPerInch)
{
    if (dotsPerInch == OntwerpDPI)
        return;
    // The factor is held in single precision; the products are worked out in
    // extended precision before rounding.
    const float factor = static_cast<float>(static_cast<long double>(dotsPerInch) /
                                            static_cast<long double>(OntwerpDPI));
    const std::int32_t breedte = rondAfNaarEven(static_cast<long double>(maten.Width) * factor);
    const std::int32_t hoogte = rondAfNaarEven(static_cast<long double>(maten.Height) * factor);
    maten.Width = breedte;
    maten.Height = hoogte;
}

void houdMatenOpMonitor(VensterMaten& maten, const ScreenLayout& screens)
{
    const Monitor& mon = dichtstbijzijndeMonitor(screens, maten.Left, maten.Top);
    const Monitor& primair = screens.primaryMonitor();

    std::int32_t totaleBreedte = 0;
    bool allesRechts = true;
    for (const Monitor& monitor : screens.monitors) {
        totaleBreedte = som(totaleBreedte, monitor.geometry.width());
        if (monitor.geometry.x() < 0)
            allesRechts = false;
    }

    std::int32_t left = maten.Left;
    std::int32_t top = maten.Top;
    const std::int32_t width = maten.Width;
    std::int32_t height = maten.Height;
    const QRect& monRect = mon.geometry;

    if (left < monRect.x())
        left = som(monRect.x(), MonitorMarge);
    else if (allesRechts && som(left, width) > totaleBreedte)
        left = verschil(verschil(totaleBreedte, width), MonitorMarge);
    else if (!allesRechts && som(left, width) > monRect.width())
        left = verschil(verschil(monRect.width(), width), MonitorMarge);

    std::int32_t areaTop = 0;
    std::int32_t areaHeight = 0;
    if (0 <= left && left <= primair.geometry.width()) {
        areaTop = primair.workArea.y();
        areaHeight = primair.workArea.height();
    } else {
        areaTop = monRect.y();
        areaHeight = monRect.height();
    }

    if (height > areaHeight)
        height = areaHeight;
    if (som(top, height) > som(areaTop, areaHeight))
        top = verschil(verschil(som(areaTop, areaHeight), height), MonitorMarge);
    if (top < areaTop)
        top = som(areaTop, MonitorMarge);

    maten = VensterMaten{left, top, width, height};
}

void HerstelVensterPositie(QWidget* Form, const std::string& Root)
{
    HerstelVensterPositie(Form, Root, platform::defaultRegistry(), ScreenLayout::current());
}

void HerstelVensterPositie(QWidget* Form, const std::string& Root, platform::Registry& registry,
                           const ScreenLayout& screens)
{
    QWidget& form = vereist(Form, "HerstelVensterPositie");
    const std::string sleutel = Root + VensterInfoSleutel;

    VensterMaten maten = vensterMaten(form);
    maten.Left = config::RegCU_ReadIntegerDefOrRaise(registry, sleutel, "Left", 0);
    zetVensterMaten(form, maten);
    maten.Top = config::RegCU_ReadIntegerDefOrRaise(registry, sleutel, "Top", 0);
    zetVensterMaten(form, maten);
    // A stored size plays no part: every window starts from the design size.
    maten.Width = StartBreedte;
    maten.Height = StartHoogte;
    zetVensterMaten(form, maten);

    SchaalFormulier(Form, Root, registry);
    SchaalNaarDPI(Form, screens);
    HoudOpMonitor(Form, screens);
}

void SchaalFormulier(QWidget* Form, const std::string& Root)
{
    SchaalFormulier(Form, Root, platform::defaultRegistry());
}

void SchaalFormulier(QWidget* Form, const std::string& Root, platform::Registry& registry)
{
    QWidget& form = vereist(Form, "SchaalFormulier");
    std::int32_t vermenigvuldiger = SchaalBasis;
    std::string foutTekst;
    // Whatever goes wrong reading it, the multiplier keeps its default.
    config::RegCU_ReadIntegerDef(registry, Root + VensterInfoSleutel, "FormScaleMultiplier",
                                 SchaalBasis, vermenigvuldiger, foutTekst);
    if (vermenigvuldiger < KleinsteVermenigvuldiger)
        vermenigvuldiger = SchaalBasis;
    schaalFormulierMet(form, vermenigvuldiger, SchaalBasis);
}

void SchaalNaarDPI(QWidget* Form)
{
    SchaalNaarDPI(Form, ScreenLayout::current());
}

void SchaalNaarDPI(QWidget* Form, const ScreenLayout& screens)
{
    QWidget& form = vereist(Form, "SchaalNaarDPI");
    if (screens.dotsPerInch == OntwerpDPI)
        return;
    VensterMaten maten = vensterMaten(form);
    schaalMatenNaarDPI(maten, screens.dotsPerInch);
    zetVensterMaten(form, maten);
}

void HoudOpMonitor(QWidget* Form)
{
    HoudOpMonitor(Form, ScreenLayout::current());
}

void HoudOpMonitor(QWidget* Form, const ScreenLayout& screens)
{
    QWidget& form = vereist(Form, "HoudOpMonitor");
    VensterMaten maten = vensterMaten(form);
    houdMatenOpMonitor(maten, screens);
    zetVensterMaten(form, maten);
}

} // namespace ui
