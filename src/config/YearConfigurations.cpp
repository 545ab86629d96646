/*
 * Holds up to three configuration objects for the whole program: one for the given year and one
 * for each neighbouring year. InitApplicatieConfiguratie creates and searches them in turn, and
 * has to run before GeefApplicatieConfiguratie. The objects are owned here, so references and
 * pointers handed out are valid only until VrijgevenApplicatieConfiguratie.
 */
#include "config/YearConfigurations.h"

#include "core/Errors.h"

#include <memory>

namespace config {

namespace {

std::unique_ptr<TApplicatieConfiguratie> ApplConfigJaar;
std::unique_ptr<TApplicatieConfiguratie> ApplConfigVorigJaar;
std::unique_ptr<TApplicatieConfiguratie> ApplConfigVolgendJaar;

} // namespace

void InitApplicatieConfiguratie(const std::string& Bedrijfsnaam, const std::string& ProgrammaNaam,
                                std::uint16_t Belastingjaar)
{
    InitApplicatieConfiguratie(Bedrijfsnaam, ProgrammaNaam, Belastingjaar,
                               platform::defaultServices());
}

void InitApplicatieConfiguratie(const std::string& Bedrijfsnaam, const std::string& ProgrammaNaam,
                                std::uint16_t Belastingjaar, const platform::Services& services)
{
    // Only the year's own object is tested, so a later call, even with another year, changes
    // nothing until the objects are released.
    if (ApplConfigJaar)
        return;
    // Each object is stored before its search runs, so that it stays reachable
    // when the search fails.
    ApplConfigJaar = std::make_unique<TApplicatieConfiguratie>(Bedrijfsnaam, ProgrammaNaam,
                                                               Belastingjaar, false, services);
    ApplConfigJaar->ZoekApplIniMap();
    // Year 0 gets no neighbours: 0 - 1 cast to 16 bits would become 65535. For 2024 the neighbours
    // are 2023 and 2025.
    if (Belastingjaar == 0)
        return;
    ApplConfigVorigJaar = std::make_unique<TApplicatieConfiguratie>(
        Bedrijfsnaam, ProgrammaNaam, static_cast<std::uint16_t>(Belastingjaar - 1), true, services);
    ApplConfigVorigJaar->ZoekApplIniMap();
    ApplConfigVolgendJaar = std::make_unique<TApplicatieConfiguratie>(
        Bedrijfsnaam, ProgrammaNaam, static_cast<std::uint16_t>(Belastingjaar + 1), true, services);
    ApplConfigVolgendJaar->ZoekApplIniMap();
}

TApplicatieConfiguratie& GeefApplicatieConfiguratie()
{
    if (!ApplConfigJaar)
        throw core::Exception("InitApplicatieConfiguratie is nog niet uitgevoerd.");
    return *ApplConfigJaar;
}

void VrijgevenApplicatieConfiguratie()
{
    ApplConfigJaar.reset();
    ApplConfigVorigJaar.reset();
    ApplConfigVolgendJaar.reset();
}

// Null before initialisation, after release, for year 0, or when an earlier search threw.
TApplicatieConfiguratie* previousYearConfiguration()
{
    return ApplConfigVorigJaar.get();
}

TApplicatieConfiguratie* nextYearConfiguration()
{
    return ApplConfigVolgendJaar.get();
}

} // namespace config
