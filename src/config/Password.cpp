#include "config/Password.h"

#include "core/Errors.h"
#include "platform/Utf.h"

#include <vector>

namespace config {

namespace {

constexpr char16_t VersionMark = PasswordBase + u'1';

// The 1-based positions in the order they are stored: alternately from the
// end and from the start, working inwards (n = 4: 4, 1, 3, 2; n = 3: 3, 1, 2).
std::vector<std::size_t> scrambleOrder(std::size_t n)
{
    std::vector<std::size_t> positions;
    positions.reserve(n);
    for (std::size_t i = n; i >= n / 2 + 1 && i > 0; --i) {
        positions.push_back(i);
        if (!(n % 2 == 1 && i == n / 2 + 1))
            positions.push_back(n - i + 1);
    }
    return positions;
}

} // namespace

std::u16string VerhulWachtwoord(const std::u16string& wachtwoord)
{
    const std::size_t n = wachtwoord.size();
    if (n > PasswordMaxLength)
        throw core::Exception("Het wachtwoord is te lang om op te slaan: het mag ten hoogste " +
                              std::to_string(PasswordMaxLength) + " tekens tellen.");
    std::u16string stored(1, VersionMark);
    for (const std::size_t position : scrambleOrder(n)) {
        const unsigned long value =
            static_cast<unsigned long>(wachtwoord[position - 1]) * position + PasswordBase;
        // Beyond 16 bits the unit would be cut off; a surrogate cannot pass through UTF-8.
        if (value > 0xFFFF || (value >= 0xD800 && value <= 0xDFFF))
            throw core::Exception(
                "Het wachtwoord kan niet worden opgeslagen: het teken op positie " +
                std::to_string(position) +
                " past niet in de opgeslagen vorm. Kies een ander wachtwoord.");
        stored += static_cast<char16_t>(value);
    }
    return stored;
}

std::u16string OnthulWachtwoord(const std::u16string& opgeslagen)
{
    if (opgeslagen.empty() || opgeslagen[0] != VersionMark)
        return {};
    const std::size_t n = opgeslagen.size() - 1;
    std::u16string wachtwoord(n, u'\0');
    const std::vector<std::size_t> positions = scrambleOrder(n);
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t unit = opgeslagen[k + 1];
        if (unit < PasswordBase)
            return {}; // no scrambled form can hold this: the text was changed by hand
        wachtwoord[positions[k] - 1] = static_cast<char16_t>((unit - PasswordBase) / positions[k]);
    }
    return wachtwoord;
}

std::string VerhulWachtwoord(const std::string& wachtwoord)
{
    return platform::utf16ToUtf8(VerhulWachtwoord(platform::utf8ToUtf16(wachtwoord)));
}

std::string OnthulWachtwoord(const std::string& opgeslagen)
{
    return platform::utf16ToUtf8(OnthulWachtwoord(platform::utf8ToUtf16(opgeslagen)));
}

} // namespace config
