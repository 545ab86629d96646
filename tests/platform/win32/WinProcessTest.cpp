// The command line as Windows hands it over: a child program is started with
// CreateProcessW and a command line written the Windows way, and reports what
// the platform layer split it into.
#include "WinTestSupport.h"

#include "platform/Process.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

using platform::win32::widen;

struct ChildOutput
{
    unsigned long exitCode = 255;
    std::vector<std::string> lines; // executable path, then the arguments
};

ChildOutput runProbe(const std::string& tail)
{
    const wintest::ChildResult result = wintest::runChild(GR_ARGS_PROBE, tail);
    ChildOutput out;
    out.exitCode = result.exitCode;
    out.lines = wintest::lines(result.output);
    return out;
}

struct CommandLineCase
{
    const char* name;
    const char* tail; // what follows the program's own quoted path
    std::vector<std::string> arguments;
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class WinCommandLine : public testing::TestWithParam<CommandLineCase>
{
};

TEST_P(WinCommandLine, SplitsAsWindowsDoes)
{
    const CommandLineCase& c = GetParam();
    const ChildOutput out = runProbe(c.tail);
    ASSERT_EQ(out.exitCode, 0u);
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(std::vector<std::string>(out.lines.begin() + 1, out.lines.end()), c.arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinCommandLine,
    testing::Values(
        CommandLineCase{"None", "", {}},
        CommandLineCase{"Plain",
                        "-configsmap=D:\\Cfg /GestartDoor=C:\\Qor\\x.exe",
                        {"-configsmap=D:\\Cfg", "/GestartDoor=C:\\Qor\\x.exe"}},
        CommandLineCase{"QuotedBlank",
                        "\"-configsmap=C:\\Program Files\\Qor\" /x",
                        {"-configsmap=C:\\Program Files\\Qor", "/x"}},
        CommandLineCase{
            "QuoteInside", "-configsmap=\"C:\\Mijn map\"\\Cfg", {"-configsmap=C:\\Mijn map\\Cfg"}},
        CommandLineCase{"EmptyArgument", "\"\" -configsmap=D:\\Cfg", {"", "-configsmap=D:\\Cfg"}},
        // Backslashes count only before a quote: 2n and a quote give n and the quote's
        // meaning, 2n+1 and a quote give n and a literal quote.
        CommandLineCase{
            "TrailingBackslashInQuotes", "\"-configsmap=D:\\Cfg\\\\\"", {"-configsmap=D:\\Cfg\\"}},
        CommandLineCase{"EscapedQuote", "a\\\"b \\\\server\\share", {"a\"b", "\\\\server\\share"}},
        CommandLineCase{"Tabs", "a\t\tb", {"a", "b"}},
        CommandLineCase{"NonAscii",
                        "-configsmap=D:\\\xC3\x89\xC3\xA9n\\\xE2\x82\xAC",
                        {"-configsmap=D:\\\xC3\x89\xC3\xA9n\\\xE2\x82\xAC"}}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(WinProcess, ExecutablePathIsTheProgramsFullPath)
{
    const ChildOutput out = runProbe("");
    ASSERT_EQ(out.exitCode, 0u);
    ASSERT_FALSE(out.lines.empty());
    const std::string& path = out.lines.front();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_EQ(path, wintest::besideThisProgram(GR_ARGS_PROBE));
}

} // namespace
