#include "config/Password.h"

#include "core/Errors.h"
#include "platform/Utf.h"

#include <vector>

namespace config {

namespace {

constexpr char16_t versieMerk = PasswordBase + u'1';

// The 1-based positions in the order they are stored: alternately from the
// end and from the start, working inwards (n = 4: 4, 1, 3, 2; n = 3: 3, 1, 2).
std::vector<std::size_t> scrambleOrder(std::size_t n)
{
    std::vector<std::size_t> posities;
    posities.reserve(n);
    for (std::size_t i = n; i >= n / 2 + 1 && i > 0; --i) {
        posities.push_back(i);
        if (!(n % 2 == 1 && i == n / 2 + 1))
            posities.push_back(n - i + 1);
    }
    return posities;
}

} // namespace

std::u16string VerhulWachtwoord(const std::u16string& wachtwoord)
{
    const std::size_t n = wachtwoord.size();
    if (n > PasswordMaxLength)
        throw core::Exception("Het wachtwoord is te lang om op te slaan: het mag ten hoogste " +
                              std::to_string(PasswordMaxLength) + " tekens tellen.");
    std::u16string opgeslagen(1, versieMerk);
    for (const std::size_t positie : scrambleOrder(n)) {
        const unsigned long waarde =
            static_cast<unsigned long>(wachtwoord[positie - 1]) * positie + PasswordBase;
        // Beyond 16 bits the unit would be cut off; a surrogate cannot pass through UTF-8.
        if (waarde > 0xFFFF || (waarde >= 0xD800 && waarde <= 0xDFFF))
            throw core::Exception(
                "Het wachtwoord kan niet worden opgeslagen: het teken op positie " +
                std::to_string(positie) +
                " past niet in de opgeslagen vorm. Kies een ander wachtwoord.");
        opgeslagen += static_cast<char16_t>(waarde);
    }
    return opgeslagen;
}

std::u16string OnthulWachtwoord(const std::u16string& opgeslagen)
{
    if (opgeslagen.empty() || opgeslagen[0] != versieMerk)
        return {};
    const std::size_t n = opgeslagen.size() - 1;
    std::u16string wachtwoord(n, u'\0');
    const std::vector<std::size_t> posities = scrambleOrder(n);
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t eenheid = opgeslagen[k + 1];
        if (eenheid < PasswordBase)
            return {}; // no scrambled form can hold this: the text was changed by hand
        wachtwoord[posities[k] - 1] = static_cast<char16_t>((eenheid - PasswordBase) / posities[k]);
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
