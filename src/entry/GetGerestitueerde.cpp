// The export and what a call does: store the host's arguments in the
// module-wide state, show a new main window modally, hand back the declarant
// shown last.
#include "entry/ModuleLoad.h"

#include "data/ModuleState.h"
#include "ui/components/Guard.h"
#include "ui/components/MessageBoxes.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <cstring>

namespace {

// What a call leaves for the host's event loop: the closed window, whose
// controls the next call's window takes over (or which goes, when they
// cannot be taken over, and new ones are built).
QPointer<ui::TFrm_Hoofd> g_closedWindow;
bool g_afterCallPending = false;

void afterCall()
{
    if (!g_afterCallPending)
        return;
    g_afterCallPending = false;
    ui::TFrm_Hoofd* closed = g_closedWindow.data();
    g_closedWindow.clear();
    if (ui::TFrm_Hoofd* reserve = ui::TFrm_Hoofd::buildSpare(closed))
        entry::adoptWindow(reserve);
}

// True while a call's window is shown. A call made meanwhile (a host timer
// calling again from inside the modal loop) would open and close the same
// tables and connection under the open window.
bool g_inCall = false;

void runCall(std::int32_t declarant, std::int32_t declaration, std::uintptr_t hostWindow,
             const std::int32_t* position, std::int32_t* result)
{
    // Refused before anything else: the open window, its tables, the
    // module's state and the result argument stay as they are.
    if (g_inCall) {
        ui::errorBox(QStringLiteral("Gerestitueerde bedragen is al geopend. Sluit eerst dat "
                                    "venster; deze aanroep wordt niet uitgevoerd."));
        return;
    }
    struct InCall
    {
        InCall() { g_inCall = true; }
        ~InCall() { g_inCall = false; }
    } inCall;

    // The load steps first: on Windows they run at the first call (DllMain
    // may not), and they start the module's state afresh, so the arguments
    // are stored only after them.
    if (!entry::ensureLoaded())
        return;

    // Only the two declarants exist: another value would choose no totals
    // table and tag lines no declarant owns. Nothing is opened or written,
    // and the result stays as the host left it.
    if (declarant != 1 && declarant != 2) {
        ui::errorBox(QStringLiteral("Onbekende aangever %1: alleen 1 (belastingplichtige) of 2 "
                                    "(partner) is mogelijk.")
                         .arg(declarant));
        return;
    }

    // The record is copied at entry; only its first two integers are kept.
    std::int32_t record[4] = {0, 0, 0, 0};
    if (position)
        std::memcpy(record, position, sizeof record);
    data::AangifteID = declaration;
    data::HuidigeAangever = declarant;
    data::AanroeperVenster = hostWindow;
    data::VensterPositie = {record[0], record[1]};

    // A call that comes before the host's event loop ran again does first
    // what the previous call left for it.
    afterCall();
    ui::TFrm_Hoofd* window = ui::TFrm_Hoofd::create();
    entry::adoptWindow(window);
    ui::Frm_Hoofd = window;
    window->exec();

    if (result)
        *result = data::HuidigeAangever;

    // The host's window stands again. Handing the closed window's controls
    // to the next call's window waits for the host's event loop, so that
    // the call returns first; the next call then costs only its own part.
    // Timed on the window, so unloading, which deletes it, drops what has
    // not run.
    g_closedWindow = window;
    g_afterCallPending = true;
    QTimer::singleShot(0, window, [] { ui::runGuarded(afterCall); });
}

} // namespace

// A PE file exports only what its .def file names; ELF needs the symbol hidden.
#if defined(_WIN32)
#define GR_HIDDEN
#else
#define GR_HIDDEN __attribute__((visibility("hidden")))
#endif

// The C++ side of the export. On 32-bit x86 the exported symbol is the
// assembly thunk, which calls this with the host's register arguments laid
// out as a cdecl call; elsewhere the export below forwards to it.
extern "C" GR_HIDDEN void gr_GetGerestitueerde_cdecl(std::int32_t declarant,
                                                     std::int32_t declaration,
                                                     std::uintptr_t hostWindow,
                                                     const std::int32_t* position,
                                                     std::int32_t* result)
{
    // Nothing may reach the host: a failure that got past the window's own
    // handling is reported here, and the call returns normally.
    ui::runGuarded([&] { runCall(declarant, declaration, hostWindow, position, result); });
}

#if !defined(__i386__)
extern "C" __attribute__((visibility("default"))) void
GetGerestitueerde(std::int32_t declarant, std::int32_t declaration, std::uintptr_t hostWindow,
                  const std::int32_t* position, std::int32_t* result)
{
    gr_GetGerestitueerde_cdecl(declarant, declaration, hostWindow, position, result);
}
#endif
