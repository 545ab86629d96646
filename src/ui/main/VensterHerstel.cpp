/*
 * Reads a window's frame rectangle, has a new one worked out from registry values, screen layout
 * or dpi, and writes it back. The short overloads fetch the default registry, the current screen
 * or the primary dpi and pass them to the full overloads, which do the work on values handed in.
 * Each full overload rejects a null window first, and position and size go through zetVenster,
 * which converts between frame size and Qt's inner size. No state is kept between calls.
 */
#include "ui/main/VensterHerstel.h"

#include "config/RegistryRoutines.h"
#include "core/Errors.h"
#include "platform/Registry.h"

#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// Turns the pointer into a reference, so the code after it needs no null checks; `routine` only
// names the caller in the exception text.
QWidget& vereist(QWidget* form, const char* routine)
{
    if (form == nullptr)
        throw core::AssertionFailed(std::string(routine) + ": no window");
    return *form;
}

} // namespace

Venster vensterVan(const QWidget& form)
{
    const QRect kader = form.frameGeometry();
    return Venster{kader.x(), kader.y(), kader.width(), kader.height()};
}

// `venster` is a frame rectangle, so the frame's share is taken off before resizing. With a frame
// of 816 x 599 around an inner 800 x 560, the extras are 16 and 39, and a requested 1016 x 739
// becomes resize(1000, 700). A request smaller than the frame gives 0, not a negative size.
void zetVenster(QWidget& form, const Venster& venster)
{
    // Qt sizes a window without its frame and places it with its frame.
    const QRect kader = form.frameGeometry();
    const QRect binnen = form.geometry();
    const std::int32_t extraBreedte = kader.width() - binnen.width();
    const std::int32_t extraHoogte = kader.height() - binnen.height();
    form.move(venster.Left, venster.Top);
    form.resize(std::max(0, venster.Width - extraBreedte),
                std::max(0, venster.Height - extraHoogte));
}

// Both lambdas hold `registry` by reference, so it must live as long as the result. The first
// returns the value itself and leaves failure to an exception; the second hands back value and
// error text through its last two parameters.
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
    // The contents are scaled while the window has its unscaled start size, already at its final
    // corner.
    zetVenster(form,
               Venster{plaatsing.venster.Left, plaatsing.venster.Top, StartBreedte, StartHoogte});
    schaalFormulierMet(form, plaatsing.vermenigvuldiger, SchaalBasis);
    // Comes last, so that the computed size stands whatever the scaling did to the window.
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
    // The window's frame is part of its width and height.
    Venster venster = vensterVan(form);
    // Both sizes are worked out from the rectangle read before the contents are scaled, so the
    // factor is applied once. Left and Top stay as read.
    venster.Width = mulDiv(venster.Width, m, SchaalBasis);
    venster.Height = mulDiv(venster.Height, m, SchaalBasis);
    schaalFormulierMet(form, m, SchaalBasis);
    zetVenster(form, venster);
}

void SchaalNaarDPI(QWidget* Form)
{
    SchaalNaarDPI(Form, primaireDPI());
}

void SchaalNaarDPI(QWidget* Form, double dpi)
{
    QWidget& form = vereist(Form, "SchaalNaarDPI");
    // The inner call takes a Venster and so picks the overload that only calculates, not this one
    // again.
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
