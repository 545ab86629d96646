// The stored password form: turning back any stored text never fails, and a
// password that can be stored turns back into itself.
#include "FuzzSupport.h"

#include "config/Password.h"
#include "core/Errors.h"
#include "platform/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input as UTF-16 code units (little-endian pairs) and as UTF-8 text.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::string text = fuzzsupport::asText(data, size);

    const std::u16string plain = config::OnthulWachtwoord(units);
    FUZZ_CHECK(plain.empty() || plain.size() + 1 == units.size());
    (void)config::OnthulWachtwoord(text);

    try {
        const std::u16string stored = config::VerhulWachtwoord(units);
        FUZZ_CHECK(stored.size() == units.size() + 1);
        FUZZ_CHECK(config::OnthulWachtwoord(stored) == units);
    } catch (const core::Exception&) {
        // too long, or a unit the stored form cannot hold: refused with a message
    }

    // Through UTF-8, as the configuration file holds it: ill-formed input has
    // become U+FFFD before it is scrambled.
    try {
        const std::string stored = config::VerhulWachtwoord(text);
        const std::string expected = platform::utf16ToUtf8(platform::utf8ToUtf16(text));
        FUZZ_CHECK(config::OnthulWachtwoord(stored) == expected);
    } catch (const core::Exception&) {
    }
    return 0;
}
