// The connection set-up on arbitrary "DBConnection" sections: the section is
// handed to the connection's parameter list as it stands (the password turned
// back), and the driver is read from that list. Failures are the module's own
// errors; a driver that is found is "FB" or "MySQL" in some letter case.
#include "FuzzSupport.h"

#include "config/ApplicatieConfiguratie.h"
#include "config/ConnectionSetup.h"
#include "config/fake/FakeConnectionTarget.h"
#include "core/Errors.h"
#include "platform/fake/FakePlatform.h"

namespace {

using Target = config::fake::FakeConnectionTarget;

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void checkDriver(const std::vector<std::string>& params)
{
    try {
        const std::string driver = config::DriverIDUitParams(params);
        FUZZ_CHECK(lower(driver) == "fb" || lower(driver) == "mysql");
    } catch (const core::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzzsupport::asText(data, size);

    // The input's lines as a parameter list of their own.
    checkDriver(fuzzsupport::lines(text));

    // The input as the body of the "DBConnection" section of a configuration file.
    platform::fake::FakePlatform fakes;
    fakes.folders.addFile("/cfg/QorIB2017Config.ini", "[DBConnection]\n" + text);
    try {
        config::TApplicatieConfiguratie c("Qor", "QorIB", 2017, false, "/cfg", "fuzz",
                                          fakes.services());
        Target target;
        c.VulConnectionParameters(target);
        for (const std::string& p : target.params())
            FUZZ_CHECK(p.find('=') != std::string::npos);
        checkDriver(target.params());
    } catch (const core::Exception&) {
    }
    return 0;
}
