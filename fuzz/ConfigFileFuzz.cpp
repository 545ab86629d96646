// Reading a configuration file into TApplicatieConfiguratie: the input is the
// file, followed (after unit separators, 0x1F) by values for the setters. The
// file is written into a temporary folder and read with the Linux file
// backend; the registry, the drives and the host process are fakes, so nothing
// of the machine is read or changed. Reading may fail only with the module's
// own error classes. A setter either takes its value or refuses it and keeps
// the old one; what was read and set, saved and read again must be the same;
// a save that is refused leaves the file as it was; saving what was read
// again writes the same file.
#include "FuzzSupport.h"

#include "config/ApplicatieConfiguratie.h"
#include "config/ConnectionSetup.h"
#include "config/Password.h"
#include "config/fake/FakeConnectionTarget.h"
#include "core/Errors.h"
#include "platform/Utf.h"
#include "platform/fake/FakePlatform.h"
#include "platform/posix/PosixFolders.h"

#include <fstream>

namespace {

using Target = config::fake::FakeConnectionTarget;

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::posix::PosixFolders folders;
    static platform::fake::FakePlatform fakes;
    const platform::Services services{fakes.registry, fakes.drives, folders, fakes.process};

    const std::vector<std::string> input = fuzzsupport::parts(fuzzsupport::asText(data, size), 7);
    const std::string map = fuzzsupport::tempFolder() + "/cfg";
    const std::string file = map + "/QorIB2017Config.ini";
    std::filesystem::create_directories(map);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << input[0];
    }

    std::unique_ptr<config::TApplicatieConfiguratie> c;
    try {
        c = std::make_unique<config::TApplicatieConfiguratie>("Qor", "QorIB", 2017, false, map,
                                                              "fuzz", services);
    } catch (const core::Exception&) {
        return 0; // a file that cannot be read is reported, not a crash
    }
    FUZZ_CHECK(c->ApplIniIngelezen());

    try {
        const std::string status = c->StatusInfo();
        const std::string tail = c->Password().empty() ? "Password=" : "Password=********";
        FUZZ_CHECK(status.size() >= tail.size() &&
                   status.compare(status.size() - tail.size(), tail.size(), tail) == 0);
    } catch (const core::Exception&) {
        // "Onverwachte driverID : ..." for a driver the module does not know
    }

    Target target;
    try {
        c->VulConnectionParameters(target);
        FUZZ_CHECK(!target.loginPrompt);
        FUZZ_CHECK(!target.params().empty());
        (void)config::DriverIDUitParams(target);
    } catch (const core::Exception&) {
    }

    // Each setter takes its value, or refuses it and keeps what it held.
    using Setter = void (config::TApplicatieConfiguratie::*)(const std::string&);
    using Getter = std::string (*)(const config::TApplicatieConfiguratie&);
    const std::pair<Setter, Getter> setters[] = {
        {&config::TApplicatieConfiguratie::SetAangiftenMap,
         [](const config::TApplicatieConfiguratie& k) { return k.AangiftenMap(); }},
        {&config::TApplicatieConfiguratie::SetFBNamedInstanceSetupMap,
         [](const config::TApplicatieConfiguratie& k) { return k.FBNamedInstanceSetupMap(); }},
        {&config::TApplicatieConfiguratie::SetDBServer,
         [](const config::TApplicatieConfiguratie& k) { return k.DBServer(); }},
        {&config::TApplicatieConfiguratie::SetDatabaseName,
         [](const config::TApplicatieConfiguratie& k) { return k.DatabaseName(); }},
        {&config::TApplicatieConfiguratie::SetUserName,
         [](const config::TApplicatieConfiguratie& k) { return k.UserName(); }},
        {&config::TApplicatieConfiguratie::SetPassword,
         [](const config::TApplicatieConfiguratie& k) { return k.Password(); }},
    };
    for (std::size_t i = 0; i < std::size(setters); ++i) {
        const std::string& value = input[i + 1];
        if (value.empty())
            continue; // no value given for this setter
        const std::string before = setters[i].second(*c);
        try {
            (c.get()->*setters[i].first)(value);
        } catch (const core::Exception&) {
            FUZZ_CHECK(setters[i].second(*c) == before);
        }
    }

    // Saving and reading again keeps every setting (a password the stored
    // form cannot hold is refused before anything is written).
    const std::string read = fuzzsupport::readFile(file);
    try {
        c->BewaarApplIniWijzigingen();
    } catch (const core::Exception&) {
        FUZZ_CHECK(fuzzsupport::readFile(file) == read);
        return 0;
    }
    const std::string saved = fuzzsupport::readFile(file);
    std::unique_ptr<config::TApplicatieConfiguratie> d;
    try {
        d = std::make_unique<config::TApplicatieConfiguratie>("Qor", "QorIB", 2017, false, map,
                                                              "fuzz", services);
    } catch (const core::Exception&) {
        fuzzsupport::violated("a file the module saved cannot be read again");
    }
    // A lone surrogate as the first unit of "Netwerk" cannot be written as UTF-8.
    if (!isSurrogate(c->Netwerk()))
        FUZZ_CHECK(d->Netwerk() == c->Netwerk());
    FUZZ_CHECK(d->AangiftenMap() == c->AangiftenMap());
    FUZZ_CHECK(d->DBLocatie() == c->DBLocatie());
    FUZZ_CHECK(d->FBNamedInstanceSetupMap() == c->FBNamedInstanceSetupMap());
    FUZZ_CHECK(d->Port() == c->Port());
    FUZZ_CHECK(d->DriverID() == c->DriverID());
    FUZZ_CHECK(d->DBServer() == c->DBServer());
    FUZZ_CHECK(d->DatabaseName() == c->DatabaseName());
    FUZZ_CHECK(d->UserName() == c->UserName());
    FUZZ_CHECK(d->Password() == c->Password());
    d->BewaarApplIniWijzigingen();
    FUZZ_CHECK(fuzzsupport::readFile(file) == saved);
    return 0;
}
