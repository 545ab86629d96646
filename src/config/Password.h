// The stored form of the database password in the configuration file (version 1).
#pragma once

#include <cstddef>
#include <string>

namespace config {

// The base value added to every stored code unit. With it, every password of
// up to PasswordMaxLength printable ASCII characters can be stored.
inline constexpr char16_t PasswordBase = 0x0100;
inline constexpr std::size_t PasswordMaxLength = 436;

// Throws core::Exception (Dutch message) for a password that the form cannot
// hold: longer than PasswordMaxLength, or with a code unit whose stored
// value would not fit 16 bits or would fall among the surrogates (which UTF-8
// cannot carry).
std::u16string VerhulWachtwoord(const std::u16string& wachtwoord);
// Never throws; a stored text without the version mark, or malformed, gives
// an empty password.
std::u16string OnthulWachtwoord(const std::u16string& opgeslagen);

// The same over UTF-8 text, as the configuration file holds it.
std::string VerhulWachtwoord(const std::string& wachtwoord);
std::string OnthulWachtwoord(const std::string& opgeslagen);

} // namespace config
