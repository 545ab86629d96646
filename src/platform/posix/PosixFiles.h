// File helpers shared by the Linux backends.
#pragma once

#include <string>

namespace platform::posix {

// Replaces the file by writing a new one beside it and renaming it over the
// old, so that a crash leaves either the old or the new file, never half of
// one. Throws core::IOError with errno as its code.
void writeFileAtomically(const std::string& path, const std::string& content);

// The whole file into content; false when it does not exist, throws
// core::IOError when it exists but cannot be read.
bool readWholeFile(const std::string& path, std::string& content);

// The value of an environment variable; empty when unset.
std::string environment(const char* name);

} // namespace platform::posix
