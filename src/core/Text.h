// Text helpers shared by the layers.
#pragma once

#include <string>

namespace core {

// The letters A to Z made lower case, every other byte left as it is: the
// letter case rule of the host's INI files and registry names. Safe for UTF-8.
std::string foldAscii(const std::string& text);
bool equalFoldingAscii(const std::string& a, const std::string& b);

// A carriage return, a line feed or a NUL: what no line of the host's INI
// files or registry files can carry.
bool hasLineBreakOrNul(const std::string& text);

} // namespace core
