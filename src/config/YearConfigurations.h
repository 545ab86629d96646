// The module-wide configuration objects: the declaration year's, and those of
// the year before and the year after, each found by its own search.
#pragma once

#include "config/ApplicatieConfiguratie.h"
#include "platform/Services.h"

#include <cstdint>
#include <string>

namespace config {

// Creates the objects and runs their searches; does nothing when the year's
// object exists. An error of a search ends it at once; the objects stored so
// far stay stored.
void InitApplicatieConfiguratie(const std::string& Bedrijfsnaam, const std::string& ProgrammaNaam,
                                std::uint16_t Belastingjaar);
void InitApplicatieConfiguratie(const std::string& Bedrijfsnaam, const std::string& ProgrammaNaam,
                                std::uint16_t Belastingjaar, const platform::Services& services);
// The year's object; throws core::Exception "InitApplicatieConfiguratie is nog
// niet uitgevoerd." before InitApplicatieConfiguratie.
TApplicatieConfiguratie& GeefApplicatieConfiguratie();
// Frees the objects that exist.
void VrijgevenApplicatieConfiguratie();

// The other two objects, or nullptr (for tests and for callers that want them).
TApplicatieConfiguratie* previousYearConfiguration();
TApplicatieConfiguratie* nextYearConfiguration();

} // namespace config
