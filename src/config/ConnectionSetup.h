// Filling the module's database connection from the host's configuration file.
#pragma once

#include "config/ConnectionTarget.h"
#include "platform/Services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace config {

// Runs the configuration search once (InitApplicatieConfiguratie with "Qor",
// "QorIB" and the year), hands the file's "DBConnection" section to the
// connection and switches automatic reconnection on for "MySQL". Throws
// core::Exception (or core::AssertionFailed) with the Dutch message on failure.
void ConfigureerConnectie(ConnectionTarget& c, std::uint16_t jaar);
// The same with the given platform services (tests run it with fakes).
void ConfigureerConnectie(ConnectionTarget& c, std::uint16_t jaar,
                          const platform::Services& services);

// The driver named in the connection's parameter list ("FB" or "MySQL");
// throws core::Exception "Onverwacht: geen DriverID" or "Onverwacht begin van DriverID".
std::string DriverIDUitParams(const ConnectionTarget& c);
std::string DriverIDUitParams(const std::vector<std::string>& params);

} // namespace config
