// plainhost: a 32-bit Windows host without Qt, linked without the compiler's
// run-time DLLs, so that it runs from any folder with no PATH of its own.
//   plainhost --module=<dll> [--typed] [--rounds=N]
//   plainhost --module=<dll> --missing=<text>
// The module is loaded as given: a plain name from the host's own folder, or
// a full path. Exits 0 when every check passed.
#include "PlainHost.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    std::wstring module;
    std::wstring missing;
    PlainSession session = PlainSession::CloseOnly;
    int rounds = 2;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg.rfind(L"--module=", 0) == 0)
            module = arg.substr(9);
        else if (arg.rfind(L"--missing=", 0) == 0)
            missing = arg.substr(10);
        else if (arg == L"--typed")
            session = PlainSession::Typed;
        else if (arg.rfind(L"--rounds=", 0) == 0)
            rounds = std::wcstol(arg.c_str() + 9, nullptr, 10);
        // Anything else (the host's own startup parameters such as
        // -configsmap) is for the module to read from the command line.
    }
    if (module.empty()) {
        std::fprintf(stderr, "usage: plainhost --module=<dll> [--typed] [--rounds=N] "
                             "[--missing=<text>]\n");
        return 2;
    }
    return missing.empty() ? runPlainHost(module, session, rounds)
                           : runBrokenDeployHost(module, missing);
}
