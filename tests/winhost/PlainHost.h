// The sessions of a host without Qt (see PlainHost.cpp).
#pragma once

#include <string>

enum class PlainSession {
    // The window is closed with F12 sent as a window message.
    CloseOnly,
    // A line is typed with SendInput, then F12.
    Typed,
};

// `rounds` times: LoadLibrary (by name or full path, no flag), a call whose
// window is found, checked (hidden host, outer rectangle at the position
// record) and closed, FreeLibrary. Returns 0 when every check passed.
int runPlainHost(const std::wstring& modulePath, PlainSession session, int rounds);

// For a deploy that lacks a part: two calls, each of which must show one box
// titled "Gerestitueerde bedragen" that names `missing`, read and closed from
// another thread, and return with the result untouched.
int runBrokenDeployHost(const std::wstring& modulePath, const std::wstring& missing);
