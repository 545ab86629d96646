// Writing one string value through RegLM32_WriteString into the Linux registry
// file and reading it back: the input is the key path, the value name, the
// value and the registry file's content beforehand, cut at unit separators
// (0x1F). A write that reports success reads back the same value, and the
// value that was there before under another name stays readable; a write that
// is refused leaves the file as it was, byte for byte.
#include "FuzzSupport.h"

#include "config/RegistryRoutines.h"
#include "core/Text.h"
#include "platform/posix/PosixRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

const std::string voorbeeld = "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Qor\\T2016]\r\n"
                              "\"ConfigIniMap\"=\"/srv/qor/2016\"\r\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::posix::PosixRegistry registry;
    static const std::string folder = [] {
        const std::string f = fuzzsupport::tempFolder() + "/registry";
        std::filesystem::create_directories(f);
        ::setenv("QOR_REGISTRY", f.c_str(), 1);
        return f;
    }();
    const std::string text = fuzzsupport::asText(data, size);
    const std::vector<std::string> input = fuzzsupport::parts(text, 4);
    const std::string& key = input[0];
    const std::string& name = input[1];
    const std::string& value = input[2];
    // Without a fourth part the file holds one value of its own.
    const std::string before =
        std::count(text.begin(), text.end(), '\x1f') >= 3 ? input[3] : voorbeeld;
    const std::string file = folder + "/HKEY_LOCAL_MACHINE.reg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << before;
    }

    std::string oud;
    std::string fout;
    const bool oudLeesbaar = config::RegLM32_ReadString(registry, "Software\\Qor\\T2016",
                                                        "ConfigIniMap", oud, fout) == config::RegOk;

    const std::int32_t code = config::RegLM32_WriteString(registry, key, name, value, fout);
    if (core::hasLineBreakOrNul(key) || core::hasLineBreakOrNul(name) ||
        core::hasLineBreakOrNul(value))
        FUZZ_CHECK(code == config::RegFailed);
    if (code != config::RegOk) {
        FUZZ_CHECK(!fout.empty());
        FUZZ_CHECK(fuzzsupport::readFile(file) == before);
        return 0;
    }
    std::string terug;
    FUZZ_CHECK(config::RegLM32_ReadString(registry, key, name, terug, fout) == config::RegOk);
    FUZZ_CHECK(terug == value);
    // Another value of the file is still there, unless this write replaced it.
    if (oudLeesbaar) {
        std::string nogSteeds;
        const std::int32_t c = config::RegLM32_ReadString(registry, "Software\\Qor\\T2016",
                                                          "ConfigIniMap", nogSteeds, fout);
        FUZZ_CHECK(c == config::RegOk);
        FUZZ_CHECK(nogSteeds == oud || nogSteeds == value);
    }
    return 0;
}
