/*
 * Folds and compares text byte by byte, whatever the locale, and looks for the bytes that would
 * break a line.
 */
#include "core/Text.h"

namespace core {

std::string foldAscii(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalFoldingAscii(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && foldAscii(a) == foldAscii(b);
}

bool hasLineBreakOrNul(const std::string& text)
{
    // The length 3 keeps the NUL in the set; a plain literal would end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace core
