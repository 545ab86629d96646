/*
 * Starts a separate probe program and compares its output with the arguments it was given, because
 * a process's own arguments can only be tested from outside. The output travels through a pipe
 * that runProbe reads to its end before it collects the child.
 */
#include <array>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it passes the test's own environment on to the
// probe.
extern char** environ;

namespace {

// Runs the probe with the arguments given and returns what it printed.
std::string runProbe(std::vector<std::string> arguments)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The probe's standard output becomes the write end of the pipe.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, GR_PROCESS_PROBE, &actions, nullptr, argv.data(), environ);
    // The write end is closed here before reading: while this process held it open, read would
    // never report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string out;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0)
        out.append(buffer.data(), static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (rc != 0)
        return "spawn failed";
    // Waiting comes after reading, since a child that fills the pipe blocks until someone empties
    // it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

TEST(PosixProcess, ReportsArgumentsFromTheFirstOnAndTheExecutable)
{
    // The first element is argv[0], which must not be reported. It differs from the real path, so
    // the last line shows that the executable's path does not come from argv[0].
    const std::string out =
        runProbe({"ignored-name", "-configsmap=/srv/Cfg Map", "", "/GestartDoor=x", "é"});
    EXPECT_EQ(out, "[-configsmap=/srv/Cfg Map]\n[]\n[/GestartDoor=x]\n[é]\n" +
                       std::string(GR_PROCESS_PROBE) + "\n");
}

TEST(PosixProcess, HasNoArgumentsWhenStartedWithoutAny)
{
    EXPECT_EQ(runProbe({"probe"}), std::string(GR_PROCESS_PROBE) + "\n");
}

} // namespace
