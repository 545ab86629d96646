// Gerestitueerde.dll on Windows: the library the host loads. It depends on
// nothing but the system's own DLLs, so that it loads however the host loads
// it: by name from the host's folder, or by full path from anywhere without
// LOAD_WITH_ALTERED_SEARCH_PATH (Windows then looks for a DLL's imports in
// the host's folder and on PATH, never in the DLL's own folder). At the first
// call it loads the module itself (GerestitueerdeModule.dll, with Qt and the
// database clients) from its own folder, where Windows then finds the
// module's imports, and hands every call on to it. When that fails, one
// Windows box names what is missing and the call returns with the result
// untouched.
//
// Only the system's API and no C++ run-time features (no exceptions, no
// static objects with constructors): the stub is linked without the
// compiler's run-time DLLs.
#include <windows.h>

#include <cstdint>

namespace {

// The module's two entries (GerestitueerdeModule.def).
using CallFn = void (*)(std::int32_t, std::int32_t, std::uintptr_t, const std::int32_t*,
                        std::int32_t*);
using UnloadFn = void (*)();

HMODULE g_module = nullptr;
CallFn g_call = nullptr;
UnloadFn g_unload = nullptr;

constexpr DWORD PathCapacity = 4096;
wchar_t g_folder[PathCapacity];

const wchar_t ModuleFile[] = L"GerestitueerdeModule.dll";
// What the module needs beside it, named when its load fails.
const wchar_t* const NeededFiles[] = {
    ModuleFile,
    L"Qt6Core.dll",
    L"Qt6Gui.dll",
    L"Qt6Widgets.dll",
    L"Qt6Sql.dll",
    L"fbclient.dll",
    L"libgcc_s_dw2-1.dll",
    L"libstdc++-6.dll",
    L"libwinpthread-1.dll",
};

// Appends `text` to `out` (of `capacity` characters, always terminated).
void append(wchar_t* out, std::size_t capacity, const wchar_t* text)
{
    std::size_t n = 0;
    while (n < capacity && out[n])
        ++n;
    while (*text && n + 1 < capacity)
        out[n++] = *text++;
    if (n < capacity)
        out[n] = 0;
}

// The folder of this DLL, with its closing backslash; false when unknown.
bool findOwnFolder()
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&findOwnFolder), &self))
        return false;
    const DWORD n = GetModuleFileNameW(self, g_folder, PathCapacity);
    if (n == 0 || n >= PathCapacity)
        return false;
    DWORD cut = n;
    while (cut > 0 && g_folder[cut - 1] != L'\\' && g_folder[cut - 1] != L'/')
        --cut;
    g_folder[cut] = 0;
    return cut > 0;
}

void showFailure(std::uintptr_t hostWindow, DWORD error)
{
    static wchar_t text[PathCapacity + 2048];
    text[0] = 0;
    const std::size_t capacity = sizeof text / sizeof text[0];
    append(text, capacity, L"Fout: Starten Gerestitueerde bedragen\n");
    append(text, capacity, L"In de map ");
    append(text, capacity, g_folder);
    bool missing = false;
    for (const wchar_t* file : NeededFiles) {
        wchar_t path[PathCapacity];
        path[0] = 0;
        append(path, PathCapacity, g_folder);
        append(path, PathCapacity, file);
        if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
            append(text, capacity, missing ? L", " : L" ontbreekt: ");
            append(text, capacity, file);
            missing = true;
        }
    }
    if (!missing) {
        wchar_t number[16];
        wsprintfW(number, L"%lu", static_cast<unsigned long>(error));
        append(text, capacity, L" kan ");
        append(text, capacity, ModuleFile);
        append(text, capacity, L" niet worden geladen (Windows-fout ");
        append(text, capacity, number);
        append(text, capacity, L")");
    }
    append(text, capacity,
           L".\nKopieer de hele inhoud van de installatiemap van Gerestitueerde bedragen naar "
           L"deze map.");
    MessageBoxW(reinterpret_cast<HWND>(hostWindow), text, L"Gerestitueerde bedragen",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

bool loadModule(std::uintptr_t hostWindow)
{
    if (g_call)
        return true;
    DWORD error = ERROR_PATH_NOT_FOUND;
    if (findOwnFolder()) {
        wchar_t path[PathCapacity];
        path[0] = 0;
        append(path, PathCapacity, g_folder);
        append(path, PathCapacity, ModuleFile);
        // Loaded by full path with the altered search order, the module's own
        // imports (Qt, the run-time DLLs) are looked for in its folder first.
        HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module) {
            auto call = reinterpret_cast<CallFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "gr_module_call")));
            auto unload = reinterpret_cast<UnloadFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "gr_module_unload")));
            if (call && unload) {
                // The module keeps Qt loaded for the rest of the process (see
                // ModuleLoad.cpp), and so stays loaded itself: a later load of
                // this DLL finds it in place and starts it afresh.
                HMODULE pinned = nullptr;
                GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, path, &pinned);
                g_module = module;
                g_call = call;
                g_unload = unload;
                return true;
            }
            error = ERROR_PROC_NOT_FOUND;
            FreeLibrary(module);
        } else {
            error = GetLastError();
        }
    }
    showFailure(hostWindow, error);
    return false;
}

} // namespace

// Called by the exported thunk (thunk_i386.S) with the host's arguments.
extern "C" void gr_GetGerestitueerde_cdecl(std::int32_t declarant, std::int32_t declaration,
                                           std::uintptr_t hostWindow, const std::int32_t* position,
                                           std::int32_t* result)
{
    if (loadModule(hostWindow))
        g_call(declarant, declaration, hostWindow, position, result);
}

// At a FreeLibrary the module runs its unload steps, as it would at its own
// unload; when the process ends (reserved is set) nothing runs.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    else if (reason == DLL_PROCESS_DETACH && !reserved && g_unload)
        g_unload();
    return TRUE;
}
