// Text between the module's UTF-8 and the wide-character Windows API, and the
// system's own wording of its error codes.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's message for a Windows error code, without the line end Windows
// puts after it; "Windows-fout <code>" when the system has no text for it.
std::string systemMessage(unsigned long code);

} // namespace platform::win32
