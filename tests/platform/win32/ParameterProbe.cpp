// A child program for the startup-parameter tests: writes what the
// configuration makes of its own command line. For each parameter name given
// in the environment variable GR_PROBE_NAMES (separated by ";") one line: the
// name, ":", "1" or "0" for found, ":", and the value. With GR_PROBE_SEARCH
// set it then runs the search for QorIB 2017 and writes "reden:" with the
// reason and "map:" with the folder, or "fout:" with the error. Lines end in
// "\n", written raw.
#include "config/ApplicatieConfiguratie.h"

#include <windows.h>

#include <cstdlib>
#include <exception>
#include <string>

int main()
{
    const char* names = std::getenv("GR_PROBE_NAMES");
    config::TApplicatieConfiguratie configuratie("Qor", "QorIB", 2017, false);
    std::string out;
    const std::string list = names ? names : "";
    std::size_t pos = 0;
    while (!list.empty() && pos <= list.size()) {
        const std::size_t end = std::min(list.find(';', pos), list.size());
        const std::string name = list.substr(pos, end - pos);
        const auto value = configuratie.OpstartparameterWaarde(name);
        out += name + ":" + (value ? "1:" + *value : std::string("0:")) + "\n";
        pos = end + 1;
    }
    if (std::getenv("GR_PROBE_SEARCH")) {
        try {
            configuratie.ZoekApplIniMap();
            out += "reden:" + configuratie.ApplIniMapReden() + "\n";
            out += "map:" + configuratie.ApplIniMap() + "\n";
        } catch (const std::exception& e) {
            out += std::string("fout:") + e.what() + "\n";
        }
    }
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()),
                     &written, nullptr) &&
                   written == out.size()
               ? 0
               : 1;
}
