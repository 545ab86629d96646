// Where loading and unloading are hooked. Compiled into the shared library
// only, never into the static entry layer that tests link.
//
// Linux: an ELF constructor runs when the host loads the library (after the
// host made its QApplication, if it makes one first) and a destructor when
// it unloads it.
// Windows: DllMain runs under the loader lock, where creating windows or
// loading further libraries is not allowed; there ensureLoaded() runs at the
// first call of the export instead, and unload() at process detach.
#include "entry/ModuleLoad.h"

#include <cstdlib>

#if defined(_WIN32)

#include <windows.h>

#include <cstdint>

// The C++ side of the export (GetGerestitueerde.cpp).
extern "C" void gr_GetGerestitueerde_cdecl(std::int32_t declarant, std::int32_t declaration,
                                           std::uintptr_t hostWindow, const std::int32_t* position,
                                           std::int32_t* result);

// GerestitueerdeModule.dll is loaded by the stub Gerestitueerde.dll
// (win32/LoaderStub.cpp), which hands each call on to gr_module_call. The
// module then stays loaded with Qt for the rest of the process; a FreeLibrary
// of the stub runs the unload steps here instead (gr_module_unload), under
// the stub's loader lock, where they ran before at the module's own unload.
extern "C" void gr_module_call(std::int32_t declarant, std::int32_t declaration,
                               std::uintptr_t hostWindow, const std::int32_t* position,
                               std::int32_t* result)
{
    gr_GetGerestitueerde_cdecl(declarant, declaration, hostWindow, position, result);
}

extern "C" void gr_module_unload()
{
    entry::unload();
}

// Under the loader lock only what touches no other library: the module's own
// state at attach; at a FreeLibrary the clean-up (the calls have ended, so the
// windows hold no native window and the connection is closed). When the
// process ends (reserved is set) the system takes everything back and the
// other libraries may already be gone: nothing runs then.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        entry::attach();
        break;
    case DLL_PROCESS_DETACH:
        if (!reserved)
            entry::unload();
        break;
    default:
        break;
    }
    return TRUE;
}

#else

namespace {

// dlclose runs the library's destructor before its static objects are
// destroyed; process exit runs them the other way round. At exit the
// objects that unloading would free may already be gone, and the process
// gives everything back anyway: the windows went with the host's
// application object (see releaseWindowsAndDataModule). An exit handler
// registered at load runs first at exit, and only after the destructor at
// dlclose, so it tells the two apart.
bool g_processExiting = false;

void markProcessExiting()
{
    g_processExiting = true;
}

} // namespace

__attribute__((constructor)) static void gr_onLoad()
{
    entry::ensureLoaded();
    std::atexit(markProcessExiting);
}

__attribute__((destructor)) static void gr_onUnload()
{
    if (!g_processExiting)
        entry::unload();
}

#endif
