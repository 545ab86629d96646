#include "platform/posix/PosixFiles.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err)
{
    throw core::IOError(what + " " + path + ": " + std::strerror(err), err);
}

} // namespace

void writeFileAtomically(const std::string& path, const std::string& content)
{
    const std::string temporary = path + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("Kan bestand niet aanmaken:", temporary, errno);
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            fail("Kan bestand niet schrijven:", temporary, err);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes them the file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        fail("Kan bestand niet schrijven:", temporary, err);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        fail("Kan bestand niet vervangen:", path, err);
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
