#include "ui/main/Plaatsing.h"

#include "config/Registerroutines.h"
#include "core/Errors.h"
#include "platform/Registry.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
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

// Sums and differences of the scaling: an overflow raises instead of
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

void schaalInhoud(QWidget& form, std::int32_t m, std::int32_t d)
{
    if (m == d)
        return;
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
}

Venster vensterVan(const QWidget& form)
{
    const QRect kader = form.frameGeometry();
    return Venster{kader.x(), kader.y(), kader.width(), kader.height()};
}

void zetVenster(QWidget& form, const Venster& venster)
{
    // Qt sizes a window without its frame and places it with its frame.
    const QRect kader = form.frameGeometry();
    const QRect binnen = form.geometry();
    const std::int32_t extraBreedte = kader.width() - binnen.width();
    const std::int32_t extraHoogte = kader.height() - binnen.height();
    form.move(venster.Left, venster.Top);
    form.resize(std::max(0, verschil(venster.Width, extraBreedte)),
                std::max(0, verschil(venster.Height, extraHoogte)));
}

PlaatsingsRegister plaatsingsRegister(platform::Registry& registry)
{
    PlaatsingsRegister lezer;
    lezer.leesOfFout = [&registry](const std::string& key, const std::string& naam,
                                   std::int32_t standaard) {
        return config::RegCU_ReadIntegerDefOrRaise(registry, key, naam, standaard);
    };
    lezer.leesMetStandaard = [&registry](const std::string& key, const std::string& naam,
                                         std::int32_t standaard, std::int32_t& waarde,
                                         std::string& foutTekst) {
        return config::RegCU_ReadIntegerDef(registry, key, naam, standaard, waarde, foutTekst);
    };
    return lezer;
}

void HerstelVensterPositie(QWidget* Form, const std::string& Root)
{
    HerstelVensterPositie(Form, Root, platform::defaultRegistry(), huidigeSchermIndeling(),
                          primaireDPI());
}

void HerstelVensterPositie(QWidget* Form, const std::string& Root, platform::Registry& registry,
                           const SchermIndeling& scherm, double dpi)
{
    QWidget& form = vereist(Form, "HerstelVensterPositie");
    // Everything is worked out before the window changes, so a failure
    // leaves it as it was. A stored size plays no part: the window starts
    // from the design size, scaled by the multiplier.
    const Plaatsing plaatsing =
        berekenVensterPositie(Root, plaatsingsRegister(registry), scherm, dpi);
    schaalInhoud(form, plaatsing.vermenigvuldiger, SchaalBasis);
    zetVenster(form, plaatsing.venster);
}

void SchaalFormulier(QWidget* Form, const std::string& Root)
{
    SchaalFormulier(Form, Root, platform::defaultRegistry());
}

void SchaalFormulier(QWidget* Form, const std::string& Root, platform::Registry& registry)
{
    QWidget& form = vereist(Form, "SchaalFormulier");
    const std::int32_t m = leesSchaalVermenigvuldiger(Root, plaatsingsRegister(registry));
    if (m == SchaalBasis)
        return;
    Venster venster = vensterVan(form);
    venster.Width = mulDiv(venster.Width, m, SchaalBasis);
    venster.Height = mulDiv(venster.Height, m, SchaalBasis);
    schaalInhoud(form, m, SchaalBasis);
    zetVenster(form, venster);
}

void SchaalNaarDPI(QWidget* Form)
{
    SchaalNaarDPI(Form, primaireDPI());
}

void SchaalNaarDPI(QWidget* Form, double dpi)
{
    QWidget& form = vereist(Form, "SchaalNaarDPI");
    zetVenster(form, SchaalNaarDPI(vensterVan(form), dpi));
}

void HoudOpMonitor(QWidget* Form)
{
    HoudOpMonitor(Form, huidigeSchermIndeling());
}

void HoudOpMonitor(QWidget* Form, const SchermIndeling& scherm)
{
    QWidget& form = vereist(Form, "HoudOpMonitor");
    zetVenster(form, HoudOpMonitor(vensterVan(form), scherm));
}

} // namespace ui
