// The host as the real one is: a Win32 program without Qt, whose window is a
// plain HWND, and which loads the module with a plain LoadLibrary (no flag,
// no PATH of its own). The module then makes its own application object at
// the first call and keeps Qt loaded after a FreeLibrary; a second load in the
// same process uses it. The sessions are played through window messages and
// keys: the module's window is found among the thread's windows from a timer.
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

std::string narrow(const std::wstring& text)
{
    std::string out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    out.resize(std::size_t(n));
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// The keys typed into the module's window in a typed call: a line of
// category 1 and 5 euros, stored with Enter, then F12.
const WORD TypedKeys[] = {VK_INSERT, '1',    VK_TAB, 'T',       'E',   'S',
                          'T',       VK_TAB, '5',    VK_RETURN, VK_F12};

struct Seen
{
    HWND host = nullptr;
    HWND module = nullptr;
    bool hostHidden = false;
    RECT moduleRect{};
    POINT moduleClient{};
    // Titles of windows that stood in the way of the close (a box).
    std::wstring unexpected;
    bool typed = false;
    std::size_t nextKey = 0;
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

BOOL CALLBACK closeWindowInTheWay(HWND window, LPARAM)
{
    if (window == g_seen.host || !IsWindowVisible(window))
        return TRUE;
    if (window == g_seen.module) {
        PostMessageW(window, WM_KEYDOWN, VK_F12, 0x00580001);
        PostMessageW(window, WM_KEYUP, VK_F12, 0xC0580001);
        return TRUE;
    }
    wchar_t title[256];
    GetWindowTextW(window, title, 256);
    g_seen.unexpected += std::wstring(L"[") + title + L"]";
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

void sendKey(WORD key)
{
    INPUT input[2]{};
    for (INPUT& i : input) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_seen.ticks;
    if (!g_seen.module) {
        EnumThreadWindows(GetCurrentThreadId(), findModuleWindow, 0);
        if (!g_seen.module)
            return;
        g_seen.hostHidden = !IsWindowVisible(g_seen.host);
        GetWindowRect(g_seen.module, &g_seen.moduleRect);
        g_seen.moduleClient = POINT{0, 0};
        ClientToScreen(g_seen.module, &g_seen.moduleClient);
        if (!g_seen.typed) {
            PostMessageW(g_seen.module, WM_KEYDOWN, VK_F12, 0x00580001);
            PostMessageW(g_seen.module, WM_KEYUP, VK_F12, 0xC0580001);
        }
        return;
    }
    // A call that does not end within 10 s of its keys has a window in the
    // way (a box of the module): named, closed, and F12 again, so that a
    // failure shows as a failed check rather than a hung host.
    if (g_seen.ticks % 100 == 0)
        EnumThreadWindows(GetCurrentThreadId(), closeWindowInTheWay, 0);
    // Typed: one key per tick, to the window in front.
    if (g_seen.typed && g_seen.nextKey < sizeof TypedKeys / sizeof TypedKeys[0]) {
        SetForegroundWindow(g_seen.module);
        sendKey(TypedKeys[g_seen.nextKey++]);
    }
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcW(window, message, w, l);
}

void makeHostWindow()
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
}

void checkRegisters(const std::string& name)
{
    const RegisterCheck& r = gr_register_check;
    check(r.espAfter == r.espBefore, name + "the callee removed exactly 8 bytes");
    check(r.ebxAfter == 0x5EED0001 && r.esiAfter == 0x5EED0002 && r.ediAfter == 0x5EED0003 &&
              r.ebpAfter == r.ebpBefore,
          name + "EBX, ESI, EDI and EBP are preserved");
}

// --- the box of a module that cannot start

struct BoxWatch
{
    HANDLE stop = nullptr;
    CRITICAL_SECTION lock;
    std::wstring texts[4];
    int boxes = 0;
} g_watch;

BOOL CALLBACK collectStatic(HWND child, LPARAM text)
{
    wchar_t name[32];
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"Static") == 0) {
        wchar_t buffer[4096];
        if (GetWindowTextW(child, buffer, 4096) > 0)
            *reinterpret_cast<std::wstring*>(text) += buffer;
    }
    return TRUE;
}

// A visible dialog of this process (other hosts may run beside it) titled
// with the module's name.
BOOL CALLBACK findOwnBox(HWND window, LPARAM found)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[32];
    wchar_t title[64];
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        !GetClassNameW(window, name, 32) || lstrcmpW(name, L"#32770") != 0 ||
        !GetWindowTextW(window, title, 64) || lstrcmpW(title, L"Gerestitueerde bedragen") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Watches from a thread of its own, as a person would look at the screen:
// a box titled with the module's name is read and closed with its OK button.
DWORD WINAPI watchForBoxes(LPVOID)
{
    while (WaitForSingleObject(g_watch.stop, 50) == WAIT_TIMEOUT) {
        HWND box = nullptr;
        EnumWindows(findOwnBox, reinterpret_cast<LPARAM>(&box));
        if (!box)
            continue;
        std::wstring text;
        EnumChildWindows(box, collectStatic, reinterpret_cast<LPARAM>(&text));

        EnterCriticalSection(&g_watch.lock);
        if (g_watch.boxes < 4)
            g_watch.texts[g_watch.boxes] = text;
        ++g_watch.boxes;
        LeaveCriticalSection(&g_watch.lock);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        // The same box is not read twice.
        while (IsWindow(box) && WaitForSingleObject(g_watch.stop, 20) == WAIT_TIMEOUT) {
        }
    }
    return 0;
}

} // namespace

int runPlainHost(const std::wstring& modulePath, PlainSession session, int rounds)
{
    makeHostWindow();
    for (int round = 1; round <= rounds; ++round) {
        const std::string name = "load " + std::to_string(round) + ": ";
        HMODULE module = LoadLibraryW(modulePath.c_str());
        check(module != nullptr, name + "LoadLibrary " + narrow(modulePath) + " (error " +
                                     std::to_string(module ? 0 : GetLastError()) + ")");
        if (!module)
            break;
        void* entry = reinterpret_cast<void*>(GetProcAddress(module, "GetGerestitueerde"));
        check(entry != nullptr, name + "GetProcAddress");
        if (entry) {
            g_seen.module = nullptr;
            g_seen.hostHidden = false;
            g_seen.typed = session == PlainSession::Typed;
            g_seen.nextKey = 0;
            g_seen.ticks = 0;
            g_seen.unexpected.clear();
            const UINT_PTR timer = SetTimer(nullptr, 0, 100, onTimer);
            const std::int32_t position[4] = {60 + round, 40, 7, 9};
            std::int32_t result = -1;
            gr_call_register_convention(
                entry, 2, 1,
                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_seen.host)), position,
                &result);
            KillTimer(nullptr, timer);
            checkRegisters(name);
            if (session == PlainSession::Typed)
                check(g_seen.ticks < 100 &&
                          g_seen.nextKey == sizeof TypedKeys / sizeof TypedKeys[0],
                      name + "the typed keys closed the window, after " +
                          std::to_string(g_seen.ticks) + " ticks");
            check(g_seen.unexpected.empty(),
                  name + "no other window stood in the way: " + narrow(g_seen.unexpected));
            check(g_seen.module != nullptr, name + "the module's window showed");
            check(g_seen.hostHidden, name + "the host's window was hidden during the call");
            // The outer rectangle, invisible borders and all, is where the
            // position record put the window.
            check(g_seen.moduleRect.left == 60 + round && g_seen.moduleRect.top == 40,
                  name + "the module's window stood at the position record (outer rectangle at " +
                      std::to_string(g_seen.moduleRect.left) + ", " +
                      std::to_string(g_seen.moduleRect.top) + ", client area at " +
                      std::to_string(g_seen.moduleClient.x) + ", " +
                      std::to_string(g_seen.moduleClient.y) + ", expected " +
                      std::to_string(60 + round) + ", 40)");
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

int runBrokenDeployHost(const std::wstring& modulePath, const std::wstring& missing)
{
    makeHostWindow();
    InitializeCriticalSection(&g_watch.lock);
    g_watch.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE watcher = CreateThread(nullptr, 0, watchForBoxes, nullptr, 0, nullptr);
    HMODULE module = LoadLibraryW(modulePath.c_str());
    check(module != nullptr, "LoadLibrary " + narrow(modulePath) + " (error " +
                                 std::to_string(module ? 0 : GetLastError()) + ")");
    void* entry =
        module ? reinterpret_cast<void*>(GetProcAddress(module, "GetGerestitueerde")) : nullptr;
    // Two calls: the first says what is missing and returns; the process
    // goes on, and the next call says it again.
    for (int call = 1; entry && call <= 2; ++call) {
        const std::string name = "call " + std::to_string(call) + ": ";
        g_seen.module = nullptr;
        const std::int32_t position[4] = {60, 40, 0, 0};
        std::int32_t result = -7;
        gr_call_register_convention(
            entry, 1, 1, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_seen.host)),
            position, &result);
        checkRegisters(name);
        check(result == -7, name + "the result is left as it was, got " + std::to_string(result));
        EnterCriticalSection(&g_watch.lock);
        const int boxes = g_watch.boxes;
        const std::wstring text = boxes == call && boxes <= 4 ? g_watch.texts[call - 1] : L"";
        LeaveCriticalSection(&g_watch.lock);
        check(boxes == call, name + "one box, seen " + std::to_string(boxes) + " in all");
        check(text.rfind(L"Fout: Starten Gerestitueerde bedragen", 0) == 0 &&
                  text.find(missing) != std::wstring::npos,
              name + "the box begins with the fixed text and names " + narrow(missing) + ": " +
                  narrow(text));
        std::printf("%sbox: %s\n", name.c_str(), narrow(text).c_str());
    }
    SetEvent(g_watch.stop);
    WaitForSingleObject(watcher, 5000);
    CloseHandle(watcher);
    if (module)
        check(FreeLibrary(module) != 0, "FreeLibrary");
    DestroyWindow(g_seen.host);
    std::printf("broken deploy host: %d checks passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 && g_passed > 0 ? 0 : 1;
}
