#include "config/ApplicatieConfiguratie.h"

#include "config/IniFile.h"
#include "config/Password.h"
#include "config/RegistryRoutines.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "platform/Utf.h"

#include <algorithm>

namespace config {

namespace {

constexpr char sep = platform::pathSeparator;

const std::string reasonUnknown = "(reden nog niet bekend)";
const std::string dbSection = "DBConnection";
const std::string driverFB = "FB";
const std::string driverMySQL = "MySQL";

// The executable suffix belongs to Windows only.
#ifdef _WIN32
const std::string exeSuffix = ".exe";
#else
const std::string exeSuffix;
#endif

std::string yearText(std::uint16_t year)
{
    return std::to_string(year);
}

// What ends a folder part: on Windows "\" and the drive's ":", on Linux "/".
bool isPathSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

// The folder part of a path, with its trailing separator.
std::string folderPart(const std::string& path)
{
    std::size_t cut = path.size();
    while (cut > 0 && !isPathSeparator(path[cut - 1]))
        --cut;
    return path.substr(0, cut);
}

// The folder holding a file, without trailing separator.
std::string folderOfFile(const std::string& path)
{
    std::string folder = folderPart(path);
    if (!folder.empty() && folder.back() == sep && folder.size() > 1)
        folder.pop_back();
    return folder;
}

std::string withoutOneSeparator(const std::string& path)
{
    // On Linux the root "/" stays: without its one character it would name no folder at all.
    if (!path.empty() && path.back() == sep && !(sep == '/' && path.size() == 1))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string replaceAll(std::string text, const std::string& old, const std::string& replacement)
{
    if (old.empty())
        return text;
    std::size_t pos = 0;
    while ((pos = text.find(old, pos)) != std::string::npos) {
        text.replace(pos, old.size(), replacement);
        pos += replacement.size();
    }
    return text;
}

// An empty "Netwerk" value has no first character: it counts as unknown, like an absent key.
char16_t networkFrom(const IniFile& ini, const std::string& program)
{
    const std::u16string network = platform::utf8ToUtf16(ini.readString(program, "Netwerk", "?"));
    return network.empty() ? u'?' : network[0];
}

// A value the file cannot carry is refused by its setter, before it is held: what a save
// writes always reads back the same.
void checkStorable(const char* property, const std::string& v)
{
    if (const char* reason = IniFile::unstorable(v))
        throw core::Exception(std::string("Ongeldige waarde voor ") + property + ": " + reason);
}

// The port line stays when it gives the held port in digits alone: "+3050" reads as
// 3050 here, but the connection takes digits only, so such a line is written anew.
bool portUnchanged(const IniFile& ini, std::int32_t port)
{
    const std::string text = ini.readString(dbSection, "Port", "");
    return ini.readNumber(dbSection, "Port") == port &&
           (text == std::to_string(port) ||
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

std::string passwordFrom(const IniFile& ini)
{
    const std::string stored = ini.readString(dbSection, "Password", "");
    return stored.empty() ? std::string() : OnthulWachtwoord(stored);
}

} // namespace

TApplicatieConfiguratie::TApplicatieConfiguratie(const std::string& pBedrijfsnaam,
                                                 const std::string& pProgrammaNaam,
                                                 std::uint16_t pBelastingjaar, bool pIsVorigJaar)
    : TApplicatieConfiguratie(pBedrijfsnaam, pProgrammaNaam, pBelastingjaar, pIsVorigJaar,
                              platform::defaultServices())
{
}

TApplicatieConfiguratie::TApplicatieConfiguratie(const std::string& pBedrijfsnaam,
                                                 const std::string& pProgrammaNaam,
                                                 std::uint16_t pBelastingjaar, bool pIsVorigJaar,
                                                 const platform::Services& services)
    : m_services(services), FBedrijfsnaam(pBedrijfsnaam), FProgrammaNaam(pProgrammaNaam),
      FBelastingjaar(pBelastingjaar), FIsVorigJaar(pIsVorigJaar), FApplIniMapReden(reasonUnknown)
{
    FConfigFileName =
        FProgrammaNaam + (FBelastingjaar == 0 ? "" : yearText(FBelastingjaar)) + "Config.ini";
}

TApplicatieConfiguratie::TApplicatieConfiguratie(const std::string& pBedrijfsnaam,
                                                 const std::string& pProgrammaNaam,
                                                 std::uint16_t pBelastingjaar, bool pIsVorigJaar,
                                                 const std::string& pAppIniMap,
                                                 const std::string& pApplIniMapReden)
    : TApplicatieConfiguratie(pBedrijfsnaam, pProgrammaNaam, pBelastingjaar, pIsVorigJaar,
                              pAppIniMap, pApplIniMapReden, platform::defaultServices())
{
}

TApplicatieConfiguratie::TApplicatieConfiguratie(const std::string& pBedrijfsnaam,
                                                 const std::string& pProgrammaNaam,
                                                 std::uint16_t pBelastingjaar, bool pIsVorigJaar,
                                                 const std::string& pAppIniMap,
                                                 const std::string& pApplIniMapReden,
                                                 const platform::Services& services)
    : TApplicatieConfiguratie(pBedrijfsnaam, pProgrammaNaam, pBelastingjaar, pIsVorigJaar, services)
{
    SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(pAppIniMap, pApplIniMapReden);
}

TApplicatieConfiguratie::~TApplicatieConfiguratie() = default;

void TApplicatieConfiguratie::SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(
    const std::string& Value, const std::string& IniMapReden)
{
    // On Linux the rules' trailing "\" is the path separator "/".
    const std::string folder = withoutOneSeparator(Value);
    if (folder == FApplIniMap)
        return;
    if (!m_services.folders.createFolders(folder))
        throw core::Exception("Kon bestemmingsmap voor het configuratiebestand niet aanmaken: " +
                              folder);
    FApplIniMapReden = IniMapReden;
    FApplIniMap = folder;
    FApplIni = (folder.size() == 1 && folder[0] == sep ? folder : folder + sep) + FConfigFileName;
    LeesApplIni();
}

void TApplicatieConfiguratie::LeesApplIni()
{
    if (!m_services.folders.fileExists(FApplIni))
        return;
    IniFile ini;
    ini.load(m_services.folders, FApplIni);

    FNetwerk = networkFrom(ini, FProgrammaNaam);
    FAangiftenMap = ini.readString(FProgrammaNaam, "AangiftenMap", "");
    FDBLocatie = ini.readString(FProgrammaNaam, "DBLocatie", "");
    FFBNamedInstanceSetupMap = ini.readString(FProgrammaNaam, "FBNamedInstanceSetupMap", "");

    FPort = ini.readInteger(dbSection, "Port", 0);
    FDriverID = ini.readString(dbSection, "DriverID", "");
    FDBServer = ini.readString(dbSection, "Server", "");
    FDatabaseName = ini.readString(dbSection, "Database", "");
    FUserName = ini.readString(dbSection, "User_Name", "");
    FPassword = passwordFrom(ini);

    FApplIniIngelezen = true;
}

void TApplicatieConfiguratie::BewaarApplIniWijzigingen()
{
    const std::string folder = folderOfFile(FApplIni);
    if (!m_services.folders.createFolders(folder))
        throw core::Exception("Kan map voor configuratiebestand niet aanmaken: " + folder);

    // A password the stored form cannot hold is refused before anything is written.
    const std::string wachtwoord = FPassword.empty() ? std::string() : VerhulWachtwoord(FPassword);

    IniFile ini;
    ini.load(m_services.folders, FApplIni);
    // A line whose setting reads the same as the one held stays as it is: its
    // spelling, its spaces and any text after the value.
    if (!ini.hasKey(FProgrammaNaam, "Netwerk") || networkFrom(ini, FProgrammaNaam) != FNetwerk)
        ini.writeString(FProgrammaNaam, "Netwerk",
                        platform::utf16ToUtf8(std::u16string(1, FNetwerk)));
    ini.writeString(FProgrammaNaam, "AangiftenMap", FAangiftenMap);
    ini.writeString(FProgrammaNaam, "DBLocatie", FDBLocatie);
    ini.writeString(FProgrammaNaam, "FBNamedInstanceSetupMap", FFBNamedInstanceSetupMap);

    if (!portUnchanged(ini, FPort))
        ini.writeInteger(dbSection, "Port", FPort);
    ini.writeString(dbSection, "DriverID", FDriverID);
    if (!FDBServer.empty())
        ini.writeString(dbSection, "Server", FDBServer);
    else
        ini.removeKey(dbSection, "Server");
    ini.writeString(dbSection, "Database", FDatabaseName);
    ini.writeString(dbSection, "User_Name", FUserName);
    if (!ini.hasKey(dbSection, "Password") || passwordFrom(ini) != FPassword)
        ini.writeString(dbSection, "Password", wachtwoord);
    ini.save(m_services.folders, FApplIni);

    if (FProgrammaNaam == "QorIB") {
        std::string error;
        if (RegLM32_WriteStringIfChanged(m_services.registry,
                                         "Software\\Qor\\T" + yearText(FBelastingjaar),
                                         "ConfigIniMap", FApplIniMap, error) != RegOk)
            throw core::Exception("Kon registersleutel niet wijzigen:\r\n" + error);
    }
}

void TApplicatieConfiguratie::VulConnectionParameters(ConnectionTarget& pFDConnection)
{
    if (!m_services.folders.fileExists(FApplIni))
        throw core::Exception("Configuratiebestand niet gevonden: " + FApplIni);
    IniFile ini;
    ini.load(m_services.folders, FApplIni);

    pFDConnection.setLoginPrompt(false);
    std::vector<std::string>& params = pFDConnection.params();
    params.clear();
    for (const auto& [key, value] : ini.sectionEntries(dbSection))
        params.push_back(key + "=" + value);
    if (params.empty())
        throw core::Exception("Geen of lege DBConnection-sectie in configuratiebestand " +
                              FApplIni);

    // Parameter names compare without regard to letter case, as the connection's list does.
    for (std::string& line : params) {
        const std::size_t is = line.find('=');
        if (core::foldAscii(line.substr(0, is)) == "password") {
            line = line.substr(0, is + 1) + OnthulWachtwoord(line.substr(is + 1));
            return;
        }
    }
    throw core::AssertionFailed("Assertion failure (Common\\ApplicatieConfiguratie)");
}

std::optional<std::string>
TApplicatieConfiguratie::OpstartparameterWaarde(const std::string& naam) const
{
    const std::string pattern = core::foldAscii(naam) + "=";
    std::optional<std::string> value;
    for (const std::string& argument : m_services.process.arguments()) {
        if (argument.empty() || (argument[0] != '-' && argument[0] != '/'))
            continue;
        // Letters are folded one byte at a time, so positions in the lowered text
        // are those of the argument itself.
        if (core::foldAscii(argument).compare(1, pattern.size(), pattern) == 0)
            value = argument.substr(1 + pattern.size()); // the last occurrence wins
    }
    return value;
}

void TApplicatieConfiguratie::ZoekApplIniMap()
{
    platform::Folders& folders = m_services.folders;

    // 1. A folder named on the command line must hold the file. The path is the value, a
    // separator and the file name, even when the value ends in a separator already.
    if (const auto folder = OpstartparameterWaarde("configsmap")) {
        const std::string file = *folder + sep + FConfigFileName;
        if (!folders.fileExists(file))
            throw core::Exception(
                "Configuratiebestand bestaat niet in de map die als opstartparameter is "
                "opgegeven: \r\n" +
                file);
        SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(
            *folder, "QorConfig gestart met opstartparameter \"-Configsmap\"");
        return;
    }

    // 2. Next to the host's executable (or the one it names as its starter). The folder part
    // keeps its trailing separator, so a bare folder given without one yields its parent.
    const auto startedBy = OpstartparameterWaarde("GestartDoor");
    std::string candidate =
        folderPart(startedBy ? *startedBy : m_services.process.executablePath());
    if (FIsVorigJaar)
        candidate =
            replaceAll(candidate, std::to_string(FBelastingjaar + 1), yearText(FBelastingjaar));
    if (folders.fileExists(candidate + FConfigFileName)) {
        SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(candidate,
                                                                    "Gevonden naast exe");
        return;
    }

    // 3. The shared folder of a single-computer installation.
    const std::string oneComputer = ApplIni1ComputerDefaultMap();
    if (folders.fileExists(oneComputer + sep + FConfigFileName)) {
        SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(
            oneComputer, "Gevonden in de alles-staat-op-1-computer-defaultmap");
        return;
    }

    // 4. The folder the host recorded in the registry, taken without testing it.
    if (FProgrammaNaam == "QorIB") {
        std::string value;
        std::string error;
        if (RegLM32_ReadString(m_services.registry, "Software\\Qor\\T" + yearText(FBelastingjaar),
                               "ConfigIniMap", value, error) == RegOk) {
            SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(
                value, "Gevonden in windowsregister LOCAL_MACHINE\\Software\\Qor\\T20xx");
            return;
        }
    }

    // 5. The one local drive holding this year's program folder; scanned once per object.
    // The folder looked for is joined with the platform's separator ("Qor/IB2017/Programma").
    if (!FDriveLetters) {
        const std::string withFolder =
            FBedrijfsnaam + sep + "IB" + yearText(FBelastingjaar) + sep + "Programma";
        FDriveLetters = std::make_unique<TDriveLetters>(withFolder, m_services.drives);
        std::string result;
        std::string warning;
        if (!FDriveLetters->DriveLettersOphalen(result, warning))
            throw core::Exception(result);
        if (FDriveLetters->AantalQorSchijven() == 1) {
            // On Linux a drive's root is where its dosdevices entry points, not "L:\".
            const std::string folder =
                m_services.drives.rootPath(FDriveLetters->GetQorSchijf(0)) + withFolder;
            if (folders.fileExists(folder + sep + FConfigFileName)) {
                SetApplIniMap_en_RedenWaaromIniUitPreciesDieMapGehaaldWordt(
                    folder, "Gevonden op enige schijf met een IB-programma-map van dit jaar.");
                return;
            }
        }
    }
}

void TApplicatieConfiguratie::SetNetwerk(char16_t c)
{
    if (c != u'J' && c != u'N')
        throw core::Exception("Ongeldige waarde voor SetNetwerk " +
                              platform::utf16ToUtf8(std::u16string(1, c)));
    FNetwerk = c;
}

void TApplicatieConfiguratie::SetAangiftenMap(const std::string& v)
{
    checkStorable("AangiftenMap", v);
    FAangiftenMap = v;
}

void TApplicatieConfiguratie::SetDBLocatie(const std::string& v)
{
    if (v != "Computer in eigen beheer" && v != "Cloud")
        throw core::Exception("Ongeldige waarde voor DBLocatie: " + v);
    FDBLocatie = v;
}

void TApplicatieConfiguratie::SetDriverID(const std::string& v)
{
    if (v != driverMySQL && v != driverFB)
        throw core::Exception("Ongeldigde waarde voor DriverID: " + v);
    if (v == driverMySQL)
        FPort = 3306;
    else if (FDriverID == driverMySQL || FPort == 0)
        FPort = 3050; // a named instance's 3051 survives setting "FB" again
    FDriverID = v;
}

void TApplicatieConfiguratie::SetFBNamedInstanceSetupMap(const std::string& v)
{
    if (FDriverID != driverFB)
        throw core::Exception("Named instance-setupmap kan alleen ingesteld worden bij Firebird");
    if (v.empty())
        throw core::Exception("Lege nieuwe waarde niet toegestaan voor FBNamedInstanceSetupMap");
    const std::string folder = withoutOneSeparator(v);
    checkStorable("FBNamedInstanceSetupMap", folder);
    FFBNamedInstanceSetupMap = folder;
    FPort = 3051;
}

void TApplicatieConfiguratie::SetPort(std::int32_t n)
{
    FPort = n;
}

void TApplicatieConfiguratie::SetDBServer(const std::string& v)
{
    if (v.empty() && FDBLocatie == "Cloud")
        throw core::Exception("DBServer mag niet leeg zijn.");
    checkStorable("DBServer", v);
    FDBServer = v;
}

void TApplicatieConfiguratie::SetDatabaseName(const std::string& v)
{
    if (v.empty())
        throw core::Exception("DatabaseName mag niet leeg zijn.");
    checkStorable("DatabaseName", v);
    FDatabaseName = v;
}

void TApplicatieConfiguratie::SetUserName(const std::string& v)
{
    if (v.empty())
        throw core::Exception("MySqlUserName mag niet leeg zijn.");
    checkStorable("UserName", v);
    FUserName = v;
}

void TApplicatieConfiguratie::SetPassword(const std::string& v)
{
    if (v.empty())
        throw core::Exception("MySqlPassword mag niet leeg zijn.");
    // Every character survives the stored form, which holds no line break or blank.
    FPassword = v;
}

std::string TApplicatieConfiguratie::GetDBServer() const
{
    if (FDBServer.empty() && FDriverID == driverFB)
        return "localhost";
    return FDBServer;
}

std::string TApplicatieConfiguratie::AangiftenMapBS() const
{
    // The rules' trailing "\" is the platform's separator ("/" on Linux).
    if (!FAangiftenMap.empty() && FAangiftenMap.back() == sep)
        return FAangiftenMap;
    return FAangiftenMap + sep;
}

// "\Aangiften\" is matched with the platform's separators ("/Aangiften/" on Linux).
std::string TApplicatieConfiguratie::UitstelMap() const
{
    if (FAangiftenMap.empty())
        return {};
    return replaceAll(AangiftenMapBS(), std::string(1, sep) + "Aangiften" + sep,
                      std::string(1, sep) + "Uitstel" + sep);
}

std::string TApplicatieConfiguratie::ToeslagenMap() const
{
    if (FAangiftenMap.empty())
        return {};
    return replaceAll(AangiftenMapBS(), std::string(1, sep) + "Aangiften" + sep,
                      std::string(1, sep) + "Toeslagen" + sep);
}

std::string TApplicatieConfiguratie::DBAlias() const
{
    return FProgrammaNaam + (FBelastingjaar == 0 ? "" : yearText(FBelastingjaar));
}

bool TApplicatieConfiguratie::ConnectionParametersOK() const
{
    if (FDriverID.empty())
        return false;
    if (FDriverID != driverFB && FDriverID != driverMySQL)
        throw core::Exception("Onverwachte driverID : " + FDriverID);
    return !FDatabaseName.empty() && !FUserName.empty();
}

std::string TApplicatieConfiguratie::StatusInfo() const
{
    const auto yesNo = [](bool b) { return std::string(b ? "Ja" : "Nee"); };
    std::string s = "ConnectionParametersOK=" + yesNo(ConnectionParametersOK());
    s += "\r\nApplIniIngelezen=" + yesNo(FApplIniIngelezen);
    s += "\r\nApplIni=" + FApplIni;
    s += "\r\nApplIniMap=" + FApplIniMap;
    s += "\r\nApplIniMapReden=" + FApplIniMapReden;
    s += "\r\nNetwerk=" + platform::utf16ToUtf8(std::u16string(1, FNetwerk));
    s += "\r\nAangiftenMap=" + FAangiftenMap;
    s += "\r\nDBLocatie=" + FDBLocatie;
    s += "\r\nDriverID=" + FDriverID;
    s += "\r\nFBNamedInstanceSetupMap=" + FFBNamedInstanceSetupMap;
    s += "\r\nPort=" + std::to_string(FPort);
    s += "\r\nDBServer=" + GetDBServer();
    s += "\r\nDatabaseName=" + FDatabaseName;
    s += "\r\nUserName=" + FUserName;
    s += "\r\nPassword=" + std::string(FPassword.empty() ? "" : "********");
    return s;
}

std::string TApplicatieConfiguratie::ApplIni1ComputerDefaultMap() const
{
    // On Linux the shared folder is the first of $XDG_CONFIG_DIRS (else /etc/xdg),
    // joined with "/". When the system gives none, a lone separator and the maker remain.
    return m_services.folders.commonAppData() + sep + FBedrijfsnaam;
}

std::string TApplicatieConfiguratie::ApplIniNetwerkDefaultMap() const
{
    // Drive C:'s root: "C:\" on Windows, on Linux the root its dosdevices entry names
    // (or "/"). The program file has no ".exe" on Linux.
    const std::string root = m_services.drives.rootPath('C');
    if (root.empty())
        return {};
    const std::string year = yearText(FBelastingjaar);
    std::string folder = root + "Qor" + sep + "IB" + year + sep + "Programma";
    if (m_services.folders.fileExists(folder + sep + FProgrammaNaam + year + exeSuffix))
        return folder;
    return {};
}

} // namespace config
