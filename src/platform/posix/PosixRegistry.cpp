/*
 * Serves registry keys from one text file per root. No parsed file is kept between calls: each
 * read loads and parses the file again, and each write loads it, changes the key in memory and
 * replaces the whole file. A key object therefore holds just a root, a path and a write flag, and
 * sees changes made through other key objects. Trouble with the file's contents surfaces as
 * RegistryError, whereas a key that cannot be opened or made for want of access comes back as
 * null.
 */
#include "platform/posix/PosixRegistry.h"

#include "core/Text.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/RegistryFile.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace platform {

namespace posix {

namespace {

RegistryFile load(RegistryRoot root)
{
    RegistryFile file(root);
    std::string content;
    // A missing file leaves the RegistryFile empty, so a registry never written to simply has no
    // keys.
    try {
        if (readWholeFile(PosixRegistry::fileOf(root), content))
            file.parse(content);
    } catch (const RegistryError&) {
        throw;
    } catch (const core::Exception& e) {
        throw RegistryError(e.what());
    }
    return file;
}

// A line break would end the line of the file, so that it, and every value after
// it, could no longer be read: refused before anything is written.
void refuseUnstorable(const std::string& what, const std::string& text)
{
    if (core::hasLineBreakOrNul(text))
        throw RegistryError(what + " bevat een regeleinde of NUL-teken; dat kan het "
                                   "registerbestand niet bewaren");
}

// True when files in the folder can be made and replaced; makes the folder if needed.
bool prepareFolderForWriting(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    // Replacing a file means making a new one beside it and renaming it, which takes write and
    // search rights on the folder, not on the old file.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// A key by name, not an open handle. If its section has gone from the file since it was opened,
// valueType gives None, the readers throw, and writeString makes the section again.
class FileKey : public RegistryKey
{
public:
    FileKey(RegistryRoot root, std::string path, bool writable)
        : m_root(root), m_path(std::move(path)), m_writable(writable)
    {
    }

    RegistryValueType valueType(const std::string& name) override
    {
        RegistryFile file = load(m_root);
        RegistryFile::Key* key = file.find(m_path);
        RegistryFile::Value* value = key ? RegistryFile::findValue(*key, name) : nullptr;
        return value ? value->type : RegistryValueType::None;
    }

    std::string readString(const std::string& name) override
    {
        const RegistryFile::Value v = value(name);
        // Expandable text is returned as stored, with its %names% still in it.
        if (v.type != RegistryValueType::String && v.type != RegistryValueType::ExpandString)
            throw RegistryError::wrongType(name);
        return v.text;
    }

    std::int32_t readInteger(const std::string& name) override
    {
        const RegistryFile::Value v = value(name);
        if (v.type != RegistryValueType::DWord)
            throw RegistryError::wrongType(name);
        return v.number;
    }

    void writeString(const std::string& name, const std::string& text) override
    {
        if (!m_writable)
            throw RegistryError("Sleutel is niet geopend om te schrijven");
        refuseUnstorable("Gegeven", name);
        refuseUnstorable("Waarde van gegeven '" + name + "'", text);
        // The file is read afresh just before the change, so that values written since this key
        // was opened are kept.
        RegistryFile file = load(m_root);
        RegistryFile::Key& key = file.ensure(m_path);
        RegistryFile::Value value;
        value.name = name;
        // The new value is a plain String whatever the old one was: writing over a dword or an
        // expandable text changes its type.
        value.type = RegistryValueType::String;
        value.text = text;
        if (RegistryFile::Value* existing = RegistryFile::findValue(key, name)) {
            value.name = existing->name; // the stored spelling stays
            *existing = value;
        } else {
            key.values.push_back(value);
        }
        try {
            writeFileAtomically(PosixRegistry::fileOf(m_root), file.serialise());
        } catch (const core::Exception& e) {
            throw RegistryError(e.what());
        }
    }

private:
    RegistryFile::Value value(const std::string& name)
    {
        RegistryFile file = load(m_root);
        RegistryFile::Key* key = file.find(m_path);
        RegistryFile::Value* value = key ? RegistryFile::findValue(*key, name) : nullptr;
        if (!value)
            throw RegistryError("Gegeven '" + name + "' bestaat niet");
        // A copy is returned, because the pointer leads into the local file object, which ends
        // here.
        return *value;
    }

    RegistryRoot m_root;
    std::string m_path;
    bool m_writable;
};

} // namespace

std::string PosixRegistry::folderOf(RegistryRoot root)
{
    std::string own = environment("QOR_REGISTRY");
    if (!own.empty())
        return own;
    if (root == RegistryRoot::LocalMachine)
        return "/etc/xdg/Qor/registry";
    std::string base = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one; with HOME=/root the result is then
    // /root/.config/Qor/registry.
    if (base.empty() || base.front() != '/')
        base = environment("HOME") + "/.config";
    return base + "/Qor/registry";
}

std::string PosixRegistry::fileOf(RegistryRoot root)
{
    return folderOf(root) + "/" + rootName(root) + ".reg";
}

bool PosixRegistry::keyExists(RegistryRoot root, const std::string& path, std::uint32_t)
{
    return load(root).exists(path);
}

std::unique_ptr<RegistryKey> PosixRegistry::openKey(RegistryRoot root, const std::string& path,
                                                    std::uint32_t access)
{
    // The root itself, an empty path, exists even when there is no file, so it can be opened on an
    // empty registry.
    if (!load(root).exists(path))
        return nullptr;
    const bool write = registry_access::asksWrite(access);
    // The folder is made only when writing is asked for; opening to read leaves the disk alone.
    if (write && !prepareFolderForWriting(folderOf(root)))
        return nullptr;
    return std::make_unique<FileKey>(root, normaliseKeyPath(path), write);
}

std::unique_ptr<RegistryKey> PosixRegistry::createKey(RegistryRoot root, const std::string& path,
                                                      std::uint32_t /*access*/)
{
    refuseUnstorable("Sleutel", path);
    // Loading comes before the folder is made, so a damaged file throws before anything on disk is
    // touched.
    RegistryFile file = load(root);
    if (!prepareFolderForWriting(folderOf(root)))
        return nullptr;
    const std::string p = normaliseKeyPath(path);
    // An existing key is returned without rewriting the file.
    if (!file.find(p)) {
        file.ensure(p);
        try {
            writeFileAtomically(fileOf(root), file.serialise());
        } catch (const core::Exception&) {
            return nullptr;
        }
    }
    return std::make_unique<FileKey>(root, p, true);
}

} // namespace posix

Registry& defaultRegistry()
{
    static posix::PosixRegistry registry;
    return registry;
}

} // namespace platform
