#include "config/ConnectionSetup.h"

#include "config/YearConfigurations.h"
#include "core/Errors.h"
#include "core/Text.h"

namespace config {

namespace {

// The connection's parameter list finds its entries without regard to letter case.
const std::string* findLine(const std::vector<std::string>& params, const std::string& line)
{
    for (const std::string& p : params)
        if (core::equalFoldingAscii(p, line))
            return &p;
    return nullptr;
}

} // namespace

std::string DriverIDUitParams(const std::vector<std::string>& params)
{
    const std::string* line = findLine(params, "DriverID=FB");
    if (!line)
        line = findLine(params, "DriverID=MySQL");
    if (!line)
        throw core::Exception("Onverwacht: geen DriverID");
    const std::string begin = "DriverID=";
    if (line->compare(0, begin.size(), begin) != 0)
        throw core::Exception("Onverwacht begin van DriverID");
    return line->substr(begin.size(), 999);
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
