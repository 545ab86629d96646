// Replacing a whole file on Linux: the old file's mode and owner kept, a
// symbolic link kept with its target replaced, no link followed at the new
// file's name, and a write that fails leaving the old file whole.
#include "platform/posix/PosixFiles.h"

#include "TempFolder.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::posix::writeFileAtomically;
using testsupport::TempFolder;
namespace fs = std::filesystem;

// Uses lstat, so a symbolic link is reported as a link and not as its target; the S_ISLNK checks
// depend on that. On failure the test is marked failed and the zeroed struct is returned.
struct stat statOf(const std::string& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Counts the direct entries, names with a leading dot included, so a temporary file left behind
// raises the count.
std::size_t entries(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

// Whatever a test does with the names, the next one gets the unforeseeable ones.
class SafeSave : public testing::Test
{
protected:
    // Runs after a failed assertion too. The generators installed by the tests capture local
    // variables by reference, so one that outlived its test would refer to destroyed objects.
    void TearDown() override { platform::posix::setTemporaryNames({}); }
    TempFolder folder;
};

class SafeSaveMode : public SafeSave, public testing::WithParamInterface<mode_t>
{
};

TEST_P(SafeSaveMode, TheOldFilesModeIsKept)
{
    const std::string file = folder.write("QorIB2017Config.ini", "[A]\nx=1\n");
    // With 0400 the owner has no write permission on the file itself. Replacing it by a rename
    // needs write permission on the folder instead, so the save still has to succeed and leave
    // 0400 behind.
    ASSERT_EQ(::chmod(file.c_str(), GetParam()), 0);
    writeFileAtomically(file, "[A]\nx=2\n");
    EXPECT_EQ(TempFolder::read(file), "[A]\nx=2\n");
    // The mask 07777 drops the file type bits and keeps the permission bits with setuid, setgid
    // and sticky.
    EXPECT_EQ(statOf(file).st_mode & 07777, GetParam());
    EXPECT_EQ(entries(folder.path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SafeSaveMode, testing::Values(0600, 0640, 0644, 0400, 0660, 0755),
                         [](const auto& info) {
                             // Spells the mode in octal, since to_string writes decimal: 0640 is
                             // 416, which gives 416 / 64 = 6, 416 / 8 % 8 = 4 and 416 % 8 = 0, so
                             // the name is "mode0640".
                             return "mode0" + std::to_string(info.param / 64) +
                                    std::to_string(info.param / 8 % 8) +
                                    std::to_string(info.param % 8);
                         });

TEST_F(SafeSave, ANewFileGetsTheModeTheUmaskGives)
{
    // The umask belongs to the whole process, so it is put back straight after the write. With no
    // old file to copy a mode from, the result is 0666 without the bits of 0027, which is 0640.
    const mode_t mask = ::umask(0027);
    const std::string file = folder / "nieuw.ini";
    writeFileAtomically(file, "x");
    ::umask(mask);
    EXPECT_EQ(statOf(file).st_mode & 07777, 0640u);
}

TEST_F(SafeSave, TheOwnerIsKeptWhereTheProcessMaySetIt)
{
    const std::string file = folder.write("f.ini", "old");
    // Only a privileged process can give a file away; any other keeps its own files its own.
    const bool privileged = ::geteuid() == 0;
    // As root the ids differ from the process's own, so a new file that merely got the default
    // owner would fail the test. Without privilege the chown to the process's own ids changes
    // nothing and is allowed.
    const uid_t owner = privileged ? 4321 : ::geteuid();
    const gid_t group = privileged ? 4322 : ::getegid();
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    writeFileAtomically(file, "new");
    EXPECT_EQ(statOf(file).st_uid, owner);
    EXPECT_EQ(statOf(file).st_gid, group);
}

struct LinkCase
{
    const char* name;
    const char* link;     // the path written, relative to the folder
    const char* target;   // the link's text
    const char* realFile; // the file that must get the content, relative to the folder
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class SafeSaveLink : public SafeSave, public testing::WithParamInterface<LinkCase>
{
};

TEST_P(SafeSaveLink, TheLinkStaysAndItsTargetIsReplaced)
{
    const LinkCase& c = GetParam();
    // The real file starts with mode 0600 and the content "old", so the checks below can tell that
    // the target was replaced and kept its mode while the link stayed a link.
    const std::string real = folder.write(c.realFile, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_directories(fs::path(folder / c.link).parent_path());
    // The chain has two links: cfg/QorIB2017Config.ini names "tussen" beside it, and cfg/tussen
    // names ../shared/Qor.ini. Only the file at the end may be replaced; the first link must still
    // read "tussen".
    if (std::string(c.name) == "chain") {
        fs::create_symlink("tussen", folder / c.link);
        fs::create_symlink(c.target, folder / "cfg/tussen");
    } else {
        fs::create_symlink(c.target, folder / c.link);
    }
    writeFileAtomically(folder / c.link, "new");
    EXPECT_TRUE(S_ISLNK(statOf(folder / c.link).st_mode));
    EXPECT_EQ(fs::read_symlink(folder / c.link).string(),
              std::string(c.name) == "chain" ? "tussen" : c.target);
    EXPECT_EQ(TempFolder::read(real), "new");
    EXPECT_EQ(statOf(real).st_mode & 07777, 0600u);
    // No new file left beside the target.
    for (const auto& e : fs::directory_iterator(fs::path(real).parent_path()))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// The link texts are relative to the folder that holds the link, not to the current directory:
// ../shared/Qor.ini seen from cfg is shared/Qor.ini. In the sameFolder case the link and its
// target share cfg.
INSTANTIATE_TEST_SUITE_P(Links, SafeSaveLink,
                         testing::Values(LinkCase{"relative", "cfg/QorIB2017Config.ini",
                                                  "../shared/Qor.ini", "shared/Qor.ini"},
                                         LinkCase{"sameFolder", "cfg/QorIB2017Config.ini",
                                                  "echt.ini", "cfg/echt.ini"},
                                         LinkCase{"chain", "cfg/QorIB2017Config.ini",
                                                  "../shared/Qor.ini", "shared/Qor.ini"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSave, AnAbsoluteLinkAndALinkToNothingYetAreFollowed)
{
    const std::string real = folder.write("shared/Qor.ini", "old");
    fs::create_directories(folder / "cfg");
    fs::create_symlink(real, folder / "cfg/a.ini");
    writeFileAtomically(folder / "cfg/a.ini", "new");
    EXPECT_EQ(TempFolder::read(real), "new");
    EXPECT_TRUE(S_ISLNK(statOf(folder / "cfg/a.ini").st_mode));

    // The target does not exist yet, so the write has to create shared/later.ini through the link
    // instead of putting a regular file in the link's place.
    fs::create_symlink("../shared/later.ini", folder / "cfg/b.ini");
    writeFileAtomically(folder / "cfg/b.ini", "first");
    EXPECT_EQ(TempFolder::read(folder / "shared/later.ini"), "first");
    EXPECT_TRUE(S_ISLNK(statOf(folder / "cfg/b.ini").st_mode));
}

TEST_F(SafeSave, ALinkPlacedAtTheNewFilesNameIsNotFollowed)
{
    const std::string file = folder.write("f.ini", "old");
    const std::string victim = folder.write("elders/slachtoffer", "victim");
    const std::string planted = folder / ".f.ini.planted";
    fs::create_symlink(victim, planted);
    const std::string dangling = folder / ".f.ini.dangling";
    // This link points to a file that does not exist. Opening it for creation while following
    // links would make elders/nieuw, which is checked below.
    fs::create_symlink(folder / "elders/nieuw", dangling);
    std::vector<std::string> tried;
    // Offers the planted link first, then the dangling one, then a free name; the min keeps later
    // calls on the free name. The generator receives the path of the file being replaced.
    platform::posix::setTemporaryNames([&](const std::string& target) {
        EXPECT_EQ(target, file);
        const std::string names[] = {planted, dangling, folder / ".f.ini.vrij"};
        tried.push_back(names[std::min<std::size_t>(tried.size(), 2)]);
        return tried.back();
    });
    writeFileAtomically(file, "new");
    // Two refused names and one accepted make three calls. A name that is taken leads to another
    // request, not to an error.
    EXPECT_EQ(tried.size(), 3u);
    EXPECT_EQ(TempFolder::read(file), "new");
    EXPECT_EQ(TempFolder::read(victim), "victim");
    EXPECT_FALSE(fs::exists(folder / "elders/nieuw"));
    // The links in the way are left alone and not removed to free their names. The free name is
    // gone afterwards, because that file has become f.ini.
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_FALSE(fs::exists(folder / ".f.ini.vrij"));
}

TEST_F(SafeSave, WhenEveryNameIsTakenNothingIsWritten)
{
    const std::string file = folder.write("f.ini", "old");
    const std::string victim = folder.write("slachtoffer", "victim");
    const std::string planted = folder / ".f.ini.planted";
    fs::create_symlink(victim, planted);
    // Each request gets the same occupied name, so the write must stop asking at some point and
    // throw instead of looping for ever.
    platform::posix::setTemporaryNames([&](const std::string&) { return planted; });
    EXPECT_THROW(writeFileAtomically(file, "new"), core::IOError);
    EXPECT_EQ(TempFolder::read(file), "old");
    EXPECT_EQ(TempFolder::read(victim), "victim");
}

// The file size limit makes the write itself fail, as a full disk does.
class FileSizeLimit
{
public:
    // Ignoring SIGXFSZ comes first: by default that signal ends the process, and when it is
    // ignored the write fails with EFBIG. Only the soft limit is lowered, because an unprivileged
    // process could not raise a lowered hard limit again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse, so the signal stays ignored for as long as the low limit is in
    // force.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_F(SafeSave, AWriteThatFailsLeavesTheOldFileWhole)
{
    const std::string old = "[DBConnection]\nDatabase=/data/qor.fdb\n";
    const std::string file = folder.write("QorIB2017Config.ini", old);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // 4096 bytes against a limit of 100: the start of the new content may still be written before
    // the failure, so a partly written new file has to be cleaned up as well.
    const std::string larger(4096, 'x');
    {
        // The limit holds for the whole process, so this block ends it before the checks and the
        // second save. The destructor also runs when FAIL leaves the function.
        FileSizeLimit limit(100);
        try {
            writeFileAtomically(file, larger);
            FAIL() << "written beyond the limit";
        } catch (const core::IOError& e) {
            EXPECT_EQ(e.code(), EFBIG) << e.what();
        }
    }
    EXPECT_EQ(TempFolder::read(file), old);
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
    // One entry means that the unfinished new file was removed and only the old one is left.
    EXPECT_EQ(entries(folder.path()), 1u);
    // And the next save in the same process goes through.
    writeFileAtomically(file, larger);
    EXPECT_EQ(TempFolder::read(file), larger);
    EXPECT_EQ(entries(folder.path()), 1u);
}

TEST_F(SafeSave, AFolderThatIsNotThereIsAnErrorAndMakesNothing)
{
    // The missing parent folder is not created on the way; the caller has to make it first.
    EXPECT_THROW(writeFileAtomically(folder / "missing/f.ini", "x"), core::IOError);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

} // namespace
