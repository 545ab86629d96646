/*
 * Maps Windows drive letters onto POSIX paths. A letter leads to a root path, which is tested with
 * ordinary file calls; the drive type follows from the deepest mount in /proc/self/mountinfo that
 * holds the root. The environment and the file system are asked anew on each call, so a drive can
 * come or go between two calls. A root that cannot be entered is reported by throwing a Windows
 * error code, while a folder lacking on a usable drive is a plain false.
 */
#include "platform/posix/PosixDrives.h"

#include "core/Errors.h"
#include "platform/posix/PosixFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace posix {

namespace {

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool entryExists(const std::string& path)
{
    // lstat looks at the link itself, so a drive entry whose target is gone still counts as
    // present; driveType then answers NoRootDir for it.
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

// Mount points in /proc/self/mountinfo escape blanks as octal.
std::string unescapeMount(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A blank is listed as \040: octal 40 is 32, the blank. Three characters must follow the
        // backslash; if they are not an octal number, the backslash is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            char* stop = nullptr;
            const long v = std::strtol(oct.c_str(), &stop, 8);
            if (*stop == '\0' && oct.size() == 3) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool isRemovableBlockDevice(const std::string& source)
{
    if (source.rfind("/dev/", 0) != 0)
        return false;
    char resolved[PATH_MAX];
    // Links such as those in /dev/mapper are resolved first, because sysfs lists devices by their
    // kernel names.
    const std::string device = ::realpath(source.c_str(), resolved) ? resolved : source;
    const std::string name = device.substr(device.rfind('/') + 1);
    // A partition has no removable flag of its own. For sdb1 the first path fails; the second
    // follows the sysfs link to the folder of sdb1 and goes up to that of sdb. The first flag that
    // can be read decides.
    for (const std::string& candidate : {"/sys/class/block/" + name + "/removable",
                                         "/sys/class/block/" + name + "/../removable"}) {
        std::ifstream in(candidate);
        int flag = 0;
        if (in >> flag)
            return flag == 1;
    }
    return false;
}

DriveType typeOfMountHolding(const std::string& path)
{
    char resolved[PATH_MAX];
    // mountinfo lists resolved paths, so a root that is a link must be resolved before comparing.
    if (!::realpath(path.c_str(), resolved))
        return DriveType::NoRootDir;
    const std::string target = resolved;
    std::ifstream in("/proc/self/mountinfo");
    if (!in)
        return DriveType::Unknown;
    std::string bestMount;
    std::string bestType;
    std::string bestSource;
    bool found = false;
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        std::string word;
        // The number of optional fields varies, so words are skipped up to the lone "-"; type and
        // source follow it.
        while (fields >> word && word != "-") {
        }
        std::string fsType, source;
        fields >> fsType >> source;
        mountPoint = unescapeMount(mountPoint);
        // The prefix must end at a slash: a mount at /mnt/a holds /mnt/a/x but not /mnt/ab.
        const bool holds = mountPoint == "/" || target == mountPoint ||
                           (target.size() > mountPoint.size() &&
                            target.compare(0, mountPoint.size(), mountPoint) == 0 &&
                            target[mountPoint.size()] == '/');
        // Later lines stack on earlier ones at the same point, so ">=" keeps the top one.
        if (holds && (!found || mountPoint.size() >= bestMount.size())) {
            bestMount = mountPoint;
            bestType = fsType;
            bestSource = source;
            found = true;
        }
    }
    if (!found)
        return DriveType::Unknown;
    for (const char* remote : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                               "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2", "fuse.rclone"})
        if (bestType == remote)
            return DriveType::Remote;
    if (bestType == "iso9660" || bestType == "udf")
        return DriveType::CdRom;
    if (bestType == "tmpfs" || bestType == "ramfs")
        return DriveType::RamDisk;
    if (isRemovableBlockDevice(bestSource))
        return DriveType::Removable;
    return DriveType::Fixed;
}

} // namespace

std::uint32_t PosixDrives::logicalDrives()
{
    const std::string folder = environment("QOR_DOSDEVICES");
    if (folder.empty())
        return 1u << ('C' - 'A');
    // Bit 0 stands for A, so entries c: and d: give 4 + 8 = 12.
    std::uint32_t mask = 0;
    for (char l = 'a'; l <= 'z'; ++l)
        if (entryExists(folder + "/" + l + ":"))
            mask |= 1u << (l - 'a');
    return mask;
}

// Empty means that the letter has no root. Otherwise the path ends in a slash, so a relative
// folder can be appended directly. Whether the entry exists is not checked here.
std::string PosixDrives::rootPath(char letter)
{
    const std::string folder = environment("QOR_DOSDEVICES");
    if (folder.empty())
        return upper(letter) == 'C' ? "/" : std::string();
    return folder + "/" + lower(letter) + ":/";
}

DriveType PosixDrives::driveType(const std::string& text)
{
    // Only "L:" and "L:\" (or "L:/") name a drive's root, as on Windows.
    if (text.size() < 2 || text.size() > 3 || text[1] != ':' ||
        (text.size() == 3 && text[2] != '\\' && text[2] != '/'))
        return DriveType::NoRootDir;
    const char letter = upper(text[0]);
    // The range tests come first, which keeps the shift between 0 and 25.
    if (letter < 'A' || letter > 'Z' || !(logicalDrives() & (1u << (letter - 'A'))))
        return DriveType::NoRootDir;
    struct stat st
    {
    };
    const std::string root = rootPath(letter);
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return DriveType::NoRootDir;
    return typeOfMountHolding(root);
}

// Several errno values share a code, so the errno cannot be regained from it. Anything not listed
// becomes 31, the one code here that has no text in windowsErrorMessage.
int PosixDrives::windowsErrorCode(int err)
{
    switch (err) {
    case ENOENT:
        return 2; // ERROR_FILE_NOT_FOUND
    case EACCES:
    case EPERM:
        return 5; // ERROR_ACCESS_DENIED
    case ENOMEDIUM:
        return 21; // ERROR_NOT_READY
    case ESTALE:
    case ENOTCONN:
        return 58; // ERROR_BAD_NET_RESP
    case EINVAL:
        return 87; // ERROR_INVALID_PARAMETER
    case ENOTDIR:
        return 267; // ERROR_DIRECTORY
    case EIO:
        return 1117; // ERROR_IO_DEVICE
    case EHOSTUNREACH:
    case ENETUNREACH:
        return 1232; // ERROR_HOST_UNREACHABLE
    case ELOOP:
        return 1921; // ERROR_CANT_RESOLVE_FILENAME
    default:
        return 31; // ERROR_GEN_FAILURE
    }
}

// Needs err too, because the default branch falls back on the system's own text for it.
std::string PosixDrives::windowsErrorMessage(int code, int err)
{
    switch (code) {
    case 2:
        return "The specified file was not found.";
    case 5:
        return "Access is denied.";
    case 21:
        return "The device is not ready.";
    case 58:
        return "The specified server cannot perform the requested operation.";
    case 87:
        return "The parameter is incorrect.";
    case 267:
        return "The directory name is invalid.";
    case 1117:
        return "The request could not be performed because of an I/O device error.";
    case 1232:
        return "The network location cannot be reached.";
    case 1921:
        return "The name of the file cannot be resolved by the system.";
    default:
        return std::strerror(err);
    }
}

bool PosixDrives::folderExistsOnDrive(char letter, const std::string& relativeFolder)
{
    const std::string root = rootPath(letter);
    struct stat st
    {
    };
    int err = 0;
    if (root.empty())
        err = ENOENT;
    // Each test in its order: the same errno taken in two of them is no clone.
    else if (::stat(root.c_str(), &st) != 0)
        err = errno; // NOLINT(bugprone-branch-clone)
    else if (!S_ISDIR(st.st_mode))
        err = ENOTDIR;
    else if (::access(root.c_str(), X_OK) != 0)
        err = errno;
    // Thrown before the folder is looked at, so that false speaks of the folder and not of the
    // drive. A missing root, for instance, gives code 2.
    if (err != 0) {
        const int code = windowsErrorCode(err);
        throw core::IOError(windowsErrorMessage(code, err), code);
    }
    const std::string path = root + relativeFolder;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // A link whose target cannot be reached counts as a folder, as a folder
    // link does on Windows.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool PosixDrives::mediumInDriveA()
{
    if (!(logicalDrives() & 1u))
        return false;
    struct statvfs vfs
    {
    };
    // Only the success of the call counts; the figures in vfs are not used.
    return ::statvfs(rootPath('A').c_str(), &vfs) == 0;
}

} // namespace posix

Drives& defaultDrives()
{
    static posix::PosixDrives drives;
    return drives;
}

} // namespace platform
