// File helpers shared by the Linux backends.
#pragma once

#include <functional>
#include <string>

namespace platform::posix {

// Replaces the file by writing a new one beside it and renaming it over the
// old, so that a crash or a failed write leaves either the old or the new
// file, never half of one. The new file is made under a name nobody can
// foresee, exclusively and without following a link placed there; it gets the
// old file's mode and, where the process may set them, its owner and group,
// and is flushed to disk before the rename. When the path is a symbolic link,
// the file it leads to is replaced and the link stays. Throws core::IOError
// with errno as its code.
void writeFileAtomically(const std::string& path, const std::string& content);

// The names writeFileAtomically tries for its new file, one per call, given
// the file to be replaced (links already followed). For tests; an empty
// function restores the unforeseeable names.
void setTemporaryNames(std::function<std::string(const std::string& target)> names);

// The whole file into content; false when it does not exist, throws
// core::IOError when it exists but cannot be read.
bool readWholeFile(const std::string& path, std::string& content);

// The value of an environment variable; empty when unset.
std::string environment(const char* name);

} // namespace platform::posix
