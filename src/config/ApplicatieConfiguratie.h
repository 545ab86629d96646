// The host's configuration for one program name and one declaration year: the
// folder of its configuration file and why it was chosen, the installation
// settings and the database connection settings.
#pragma once

#include "config/ConnectionTarget.h"
#include "config/DriveLetters.h"
#include "platform/Services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace config {

class TApplicatieConfiguratie
{
public:
    // Fills the fields and derives the file name; neither searches nor reads.
    TApplicatieConfiguratie(const std::string& pBedrijfsnaam, const std::string& pProgrammaNaam,
                            std::uint16_t pBelastingjaar, bool pIsVorigJaar);
    TApplicatieConfiguratie(const std::string& pBedrijfsnaam, const std::string& pProgrammaNaam,
                            std::uint16_t pBelastingjaar, bool pIsVorigJaar,
                            const platform::Services& services);
    // The same, then sets the folder with its reason (which reads the file).
    TApplicatieConfiguratie(const std::string& pBedrijfsnaam, const std::string& pProgrammaNaam,
                            std::uint16_t pBelastingjaar, bool pIsVorigJaar,
                            const std::string& pAppIniMap, const std::string& pApplIniMapReden);
    TApplicatieConfiguratie(const std::string& pBedrijfsnaam, const std::string& pProgrammaNaam,
                            std::uint16_t pBelastingjaar, bool pIsVorigJaar,
                            const std::string& pAppIniMap, const std::string& pApplIniMapReden,
                            const platform::Services& services);
    ~TApplicatieConfiguratie();
    TApplicatieConfiguratie(const TApplicatieConfiguratie&) = delete;
    TApplicatieConfiguratie& operator=(const TApplicatieConfiguratie&) = delete;

    // Sets the configuration folder (one trailing separator removed) and the
    // reason for it, creating the folder if needed, and reads the file. The
    // same folder again changes nothing.
    void
    SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(const std::string& Value,
                                                                const std::string& IniMapReden);
    // Writes the settings into the file and, for QorIB, the folder into the registry.
    void BewaarApplIniWijzigingen();
    // Hands the file's "DBConnection" section to the connection, the password turned back.
    void VulConnectionParameters(ConnectionTarget& pFDConnection);

    // The search for this object's folder (run by InitApplicatieConfiguratie).
    void ZoekApplIniMap();
    // Whether the host was started with the parameter, and its value.
    std::optional<std::string> OpstartparameterWaarde(const std::string& naam) const;

    const std::string& ApplIniMapReden() const { return FApplIniMapReden; }
    const std::string& ApplIniMap() const { return FApplIniMap; }
    const std::string& ApplIni() const { return FApplIni; }
    bool ApplIniIngelezen() const { return FApplIniIngelezen; }
    std::uint16_t Belastingjaar() const { return FBelastingjaar; }
    const std::string& ProgrammaNaam() const { return FProgrammaNaam; }
    const std::string& ConfigFileName() const { return FConfigFileName; }
    bool IsVorigJaar() const { return FIsVorigJaar; }
    char16_t Netwerk() const { return FNetwerk; }
    const std::string& AangiftenMap() const { return FAangiftenMap; }
    const std::string& DBLocatie() const { return FDBLocatie; }
    const std::string& DriverID() const { return FDriverID; }
    std::string DBServer() const { return GetDBServer(); }
    std::int32_t Port() const { return FPort; }
    const std::string& DatabaseName() const { return FDatabaseName; }
    const std::string& UserName() const { return FUserName; }
    const std::string& Password() const { return FPassword; }
    const std::string& FBNamedInstanceSetupMap() const { return FFBNamedInstanceSetupMap; }
    // The drive scan made by the search, if any.
    const TDriveLetters* DriveLetters() const { return FDriveLetters.get(); }

    // The setters check the value (core::Exception with the Dutch text when refused). A text the
    // file cannot carry so that it reads back the same (a line break, a NUL, a blank at either
    // end) is refused as well; the password's stored form carries every character.
    void SetNetwerk(char16_t c);
    void SetAangiftenMap(const std::string& v);
    void SetDBLocatie(const std::string& v);
    void SetDriverID(const std::string& v);
    void SetFBNamedInstanceSetupMap(const std::string& v);
    void SetPort(std::int32_t n);
    void SetDBServer(const std::string& v);
    void SetDatabaseName(const std::string& v);
    void SetUserName(const std::string& v);
    void SetPassword(const std::string& v);

    std::string GetDBServer() const;
    std::string AangiftenMapBS() const;
    std::string UitstelMap() const;
    std::string ToeslagenMap() const;
    std::string DBAlias() const;
    bool ConnectionParametersOK() const;
    std::string StatusInfo() const;
    std::string ApplIni1ComputerDefaultMap() const;
    std::string ApplIniNetwerkDefaultMap() const;

private:
    void LeesApplIni();

    platform::Services m_services;
    std::unique_ptr<TDriveLetters> FDriveLetters;
    std::string FBedrijfsnaam;
    std::string FProgrammaNaam;
    std::uint16_t FBelastingjaar;
    bool FIsVorigJaar;
    std::string FConfigFileName;
    char16_t FNetwerk = u'?';
    std::string FAangiftenMap;
    std::string FDBLocatie;
    std::string FApplIniMapReden;
    std::string FApplIniMap;
    std::string FApplIni;
    bool FApplIniIngelezen = false;
    std::string FDriverID;
    std::string FDBServer;
    std::string FDatabaseName;
    std::string FUserName;
    std::string FPassword;
    std::int32_t FPort = 0;
    std::string FFBNamedInstanceSetupMap;
};

} // namespace config
