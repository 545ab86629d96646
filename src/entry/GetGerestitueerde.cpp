// The export and what a call does: store the host's arguments in the
// module-wide state, show a new main window modally, hand back the declarant
// shown last.
#include "entry/ModuleLoad.h"

#include "data/ModuleState.h"
#include "ui/components/Guard.h"
#include "ui/main/TFrm_Hoofd.h"

#include <cstdint>
#include <cstring>

namespace {

void runCall(std::int32_t declarant, std::int32_t declaration, std::uintptr_t hostWindow,
             const std::int32_t* position, std::int32_t* result)
{
    // The load steps first: on Windows they run at the first call (DllMain
    // may not), and they start the module's state afresh, so the arguments
    // are stored only after them.
    entry::ensureLoaded();

    // The record is copied at entry; only its first two integers are kept.
    std::int32_t record[4] = {0, 0, 0, 0};
    if (position)
        std::memcpy(record, position, sizeof record);
    gr::AangifteID = declaration;
    gr::HuidigeAangever = declarant;
    gr::AanroeperVenster = hostWindow;
    gr::VensterPositie = {record[0], record[1]};

    TFrm_Hoofd* window = TFrm_Hoofd::nieuw();
    entry::adoptWindow(window);
    gr::Frm_Hoofd = window;
    window->exec();
    window->geefSchermbronnenVrij();

    if (result)
        *result = gr::HuidigeAangever;

    // The host's window stands again; the next call's controls are built
    // now rather than while the user waits for its window.
    if (TFrm_Hoofd* reserve = TFrm_Hoofd::bouwReserve())
        entry::adoptWindow(reserve);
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
