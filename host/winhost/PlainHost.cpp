// The host as the real one is: a Win32 program without Qt's application
// object, whose window is a plain HWND. The module then makes its own
// application object at the first call and keeps Qt loaded after a
// FreeLibrary; a second load in the same process uses it. The session is
// played through window messages: the module's window is found among the
// thread's windows and closed with F12.
#include "PlainHost.h"

#include "RegisterCall.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const std::string& what)
{
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("FAILED: plain host: %s\n", what.c_str());
    }
    std::fflush(stdout);
}

struct Seen
{
    HWND host = nullptr;
    HWND module = nullptr;
    bool hostHidden = false;
    RECT moduleRect{};
    int ticks = 0;
} g_seen;

BOOL CALLBACK findModuleWindow(HWND window, LPARAM)
{
    if (window != g_seen.host && IsWindowVisible(window)) {
        g_seen.module = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_seen.ticks;
    if (g_seen.module)
        return;
    EnumThreadWindows(GetCurrentThreadId(), findModuleWindow, 0);
    if (g_seen.module) {
        g_seen.hostHidden = !IsWindowVisible(g_seen.host);
        GetWindowRect(g_seen.module, &g_seen.moduleRect);
        PostMessageW(g_seen.module, WM_KEYDOWN, VK_F12, 0x00580001);
        PostMessageW(g_seen.module, WM_KEYUP, VK_F12, 0xC0580001);
    }
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int runPlainHost(const std::wstring& modulePath)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GrPlainHost";
    RegisterClassW(&windowClass);
    g_seen.host = CreateWindowExW(0, L"GrPlainHost", L"Host", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    check(g_seen.host != nullptr, "the host's window is made");
    ShowWindow(g_seen.host, SW_SHOW);

    for (int round = 1; round <= 2; ++round) {
        const std::string name = "load " + std::to_string(round) + ": ";
        HMODULE module = LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        check(module != nullptr, name + "LoadLibrary");
        if (!module)
            break;
        void* entry = reinterpret_cast<void*>(GetProcAddress(module, "GetGerestitueerde"));
        check(entry != nullptr, name + "GetProcAddress");
        if (entry) {
            g_seen.module = nullptr;
            g_seen.hostHidden = false;
            g_seen.ticks = 0;
            const UINT_PTR timer = SetTimer(nullptr, 0, 100, onTimer);
            const std::int32_t position[4] = {60 + round, 40, 7, 9};
            std::int32_t result = -1;
            gr_call_register_convention(
                entry, 2, 1,
                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_seen.host)), position,
                &result);
            KillTimer(nullptr, timer);
            const RegisterCheck& r = gr_register_check;
            check(r.espAfter == r.espBefore, name + "the callee removed exactly 8 bytes");
            check(r.ebxAfter == 0x5EED0001 && r.esiAfter == 0x5EED0002 &&
                      r.ediAfter == 0x5EED0003 && r.ebpAfter == r.ebpBefore,
                  name + "EBX, ESI, EDI and EBP are preserved");
            check(g_seen.module != nullptr, name + "the module's window showed");
            check(g_seen.hostHidden, name + "the host's window was hidden during the call");
            // Qt places a window's visible frame there; the outer rectangle
            // also holds the invisible resize border left of it (Windows 10
            // style; 4 pixels under Wine), and none above it.
            const int border =
                GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
            check(g_seen.moduleRect.left <= 60 + round &&
                      g_seen.moduleRect.left >= 60 + round - border && g_seen.moduleRect.top == 40,
                  name + "the module's window stood at the position record (outer rectangle at " +
                      std::to_string(g_seen.moduleRect.left) + ", " +
                      std::to_string(g_seen.moduleRect.top) + ")");
            check(IsWindowVisible(g_seen.host) != FALSE, name + "the host's window is shown again");
            check(result == 2,
                  name + "the declarant passed in is handed back, got " + std::to_string(result));
        }
        check(FreeLibrary(module) != 0, name + "FreeLibrary");
        check(GetModuleHandleW(L"Gerestitueerde.dll") == nullptr, name + "the DLL is unloaded");
    }
    DestroyWindow(g_seen.host);
    std::printf("plain host: %d checks passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 && g_passed > 0 ? 0 : 1;
}
