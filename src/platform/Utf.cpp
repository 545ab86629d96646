/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Each direction decodes and
 * checks its input, then hands the code point to the small writer for the other form. A sequence
 * that does not decode yields U+FFFD and the loop goes on behind it, so the rest of the text
 * survives.
 */
#include "platform/Utf.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is no surrogate, and checks neither. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600 here: its top ten bits, 0x3D, give D83D and its low ten, 0x200,
        // give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for the whole result, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
            minimum = 0x10000;
        } else {
            out += static_cast<char16_t>(replacement);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        bool ok = true;
        // A byte that is no continuation is not counted in taken, so it is decoded afresh: E2 41
        // gives U+FFFD and then "A".
        for (; taken <= extra; ++taken) {
            if (i + taken >= text.size()) {
                ok = false;
                break;
            }
            const auto n = static_cast<unsigned char>(text[i + taken]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // The minimum turns away overlong forms: C0 80 decodes to 0, which is below 0x80.
        if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += static_cast<char16_t>(replacement);
            i += taken; // the lead byte and the continuation bytes seen
            continue;
        }
        appendUtf16(out, c);
        i += taken;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        // A high surrogate counts only with a low one right behind it; a lone half falls to the
        // next branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, replacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace platform
