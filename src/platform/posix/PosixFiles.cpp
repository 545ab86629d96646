#include "platform/posix/PosixFiles.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err)
{
    throw core::IOError(what + " " + path + ": " + std::strerror(err), err);
}

std::function<std::string(const std::string&)>& temporaryNames()
{
    static std::function<std::string(const std::string&)> names;
    return names;
}

std::string folderOf(const std::string& path)
{
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

// A hidden name beside the target with a random part, so that nobody can
// place something under it beforehand.
std::string unforeseeableName(const std::string& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    const std::size_t cut = target.rfind('/');
    std::string name = target.substr(0, cut + 1) + "." + target.substr(cut + 1) + ".";
    for (int i = 0; i < 12; ++i)
        name += letters[generator() % (sizeof letters - 1)];
    return name;
}

// The file a chain of symbolic links ends in (the path itself when it is no
// link, or names nothing yet).
std::string followLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string link(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
            if (n < 0)
                fail("Kan koppeling niet lezen:", current, errno);
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty())
            fail("Kan koppeling niet lezen:", current, ENOENT);
        current = link.front() == '/' ? link : folderOf(current) + "/" + link;
    }
    fail("Kan bestand niet vervangen:", path, ELOOP);
}

bool writeAll(int fd, const std::string& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void setTemporaryNames(std::function<std::string(const std::string& target)> names)
{
    temporaryNames() = std::move(names);
}

void writeFileAtomically(const std::string& path, const std::string& content)
{
    const std::string target = followLinks(path);
    struct stat old
    {
    };
    const bool replacing = ::stat(target.c_str(), &old) == 0;

    // O_EXCL refuses any name that exists, a link included (a dangling one as
    // well); O_NOFOLLOW says so once more. Until it has the old file's mode the
    // new file is the writer's alone.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryNames() ? temporaryNames()(target) : unforeseeableName(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            fail("Kan bestand niet aanmaken:", temporary, errno);
    }
    if (fd < 0)
        fail("Kan bestand niet aanmaken:", temporary, EEXIST);

    const auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(what, temporary, err);
    };
    if (!writeAll(fd, content))
        abandon("Kan bestand niet schrijven:", errno);
    if (replacing) {
        // Owner first: a change of owner clears the set-id bits the mode then restores.
        // Only a privileged process may give a file away; the group may still be kept.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            abandon("Kan rechten van bestand niet zetten:", errno);
    }
    // The data must be on disk before the rename makes them the file.
    if (::fsync(fd) != 0)
        abandon("Kan bestand niet schrijven:", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        fail("Kan bestand niet schrijven:", temporary, err);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        fail("Kan bestand niet vervangen:", target, err);
    }
    // And the rename itself, which lives in the folder.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

bool readWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A path through something that is not a folder names no file either.
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        fail("Kan bestand niet lezen:", path, errno);
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail("Kan bestand niet lezen:", path, EISDIR);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            fail("Kan bestand niet lezen:", path, err);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace platform::posix
