#include "config/ConnectionSetup.h"

#include "config/ModuleConfiguratie.h"
#include "core/Errors.h"

namespace config {

namespace {

bool gelijkZonderHoofdletters(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The connection's parameter list finds its entries without regard to letter case.
const std::string* zoek(const std::vector<std::string>& params, const std::string& regel)
{
    for (const std::string& p : params)
        if (gelijkZonderHoofdletters(p, regel))
            return &p;
    return nullptr;
}

} // namespace

std::string DriverIDUitParams(const std::vector<std::string>& params)
{
    const std::string* regel = zoek(params, "DriverID=FB");
    if (!regel)
        regel = zoek(params, "DriverID=MySQL");
    if (!regel)
        throw core::Exception("Onverwacht: geen DriverID");
    const std::string begin = "DriverID=";
    if (regel->compare(0, begin.size(), begin) != 0)
        throw core::Exception("Onverwacht begin van DriverID");
    return regel->substr(begin.size(), 999);
}

std::string DriverIDUitParams(const ConnectionTarget& c)
{
    // params() is not const in the interface; reading it changes nothing.
    return DriverIDUitParams(const_cast<ConnectionTarget&>(c).params());
}

void ConfigureerConnectie(ConnectionTarget& c, std::uint16_t jaar,
                          const platform::Services& services)
{
    InitApplicatieConfiguratie("Qor", "QorIB", jaar, services);
    GeefApplicatieConfiguratie().VulConnectionParameters(c);
    // A lost MySQL connection is restored on its next use; Firebird keeps the default.
    if (DriverIDUitParams(c) == "MySQL")
        c.setAutoReconnect(true);
}

void ConfigureerConnectie(ConnectionTarget& c, std::uint16_t jaar)
{
    ConfigureerConnectie(c, jaar, platform::defaultServices());
}

} // namespace config
