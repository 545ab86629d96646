// A child program for the startup-parameter tests: writes what the
// configuration makes of its own command line, one line per parameter name
// given in the environment variable GR_PROBE_NAMES (separated by ";"): the
// name, ":", "1" or "0" for found, ":", and the value. Lines end in "\n",
// written raw.
#include "config/ApplicatieConfiguratie.h"

#include <windows.h>

#include <cstdlib>
#include <string>

int main()
{
    const char* names = std::getenv("GR_PROBE_NAMES");
    if (!names)
        return 2;
    const config::TApplicatieConfiguratie configuratie("Qor", "QorIB", 2017, false);
    std::string out;
    std::string list = names;
    std::size_t pos = 0;
    while (pos <= list.size()) {
        const std::size_t end = std::min(list.find(';', pos), list.size());
        const std::string name = list.substr(pos, end - pos);
        const auto value = configuratie.OpstartparameterWaarde(name);
        out += name + ":" + (value ? "1:" + *value : std::string("0:")) + "\n";
        pos = end + 1;
    }
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()),
                     &written, nullptr) &&
                   written == out.size()
               ? 0
               : 1;
}
