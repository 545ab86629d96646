/*
 * Reads and writes registry values through keys that WinRegistry opens or creates and hands out as
 * WinRegistryKey objects, each owning one HKEY. Names and text are widened on the way in and
 * narrowed on the way out. Opening or creating a key reports failure as nullptr, while failed
 * value operations throw RegistryError with the system's message. Reads compare the stored type
 * with the one requested and do not convert between text and numbers.
 */
#include "platform/win32/WinRegistry.h"

#include "platform/win32/WinText.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace win32 {

namespace {

// Every root other than LocalMachine maps to HKEY_CURRENT_USER, so a new RegistryRoot member would
// need its own case here.
HKEY rootKey(RegistryRoot root)
{
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// One leading "\" names the same key; Windows itself refuses it.
std::wstring keyPath(const std::string& path)
{
    // Removes just one backslash: "\Software\X" becomes "Software\X", while a second leading
    // backslash would stay.
    return widen((!path.empty() && path.front() == '\\') ? path.substr(1) : path);
}

[[noreturn]] void fail(const std::string& what, LSTATUS status)
{
    throw RegistryError(what + ": " + systemMessage(static_cast<unsigned long>(status)));
}

// Takes ownership of an open key and closes it on destruction; copying is disabled because two
// owners would close the same handle twice.
class WinRegistryKey : public RegistryKey
{
public:
    explicit WinRegistryKey(HKEY key) : m_key(key) {}
    ~WinRegistryKey() override { RegCloseKey(m_key); }
    WinRegistryKey(const WinRegistryKey&) = delete;
    WinRegistryKey& operator=(const WinRegistryKey&) = delete;

    RegistryValueType valueType(const std::string& name) override
    {
        DWORD type = REG_NONE;
        // Passes no data buffer, so just the type is fetched and the value's size does not matter.
        const LSTATUS status =
            RegQueryValueExW(m_key, widen(name).c_str(), nullptr, &type, nullptr, nullptr);
        if (status == ERROR_FILE_NOT_FOUND)
            return RegistryValueType::None;
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
            fail("Kan gegeven '" + name + "' niet opvragen", status);
        switch (type) {
        case REG_SZ:
            return RegistryValueType::String;
        case REG_EXPAND_SZ:
            return RegistryValueType::ExpandString;
        case REG_DWORD:
            return RegistryValueType::DWord;
        default:
            return RegistryValueType::Other;
        }
    }

    std::string readString(const std::string& name) override
    {
        const std::wstring wideName = widen(name);
        // The value may change between asking its size and reading it: ask again then.
        for (;;) {
            DWORD type = REG_NONE;
            DWORD size = 0;
            LSTATUS status =
                RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type, nullptr, &size);
            // Must come before the type test: after a failed query the type is still REG_NONE, and
            // a missing value would be reported as one of the wrong type.
            check(name, status);
            if (type != REG_SZ && type != REG_EXPAND_SZ)
                throw RegistryError::wrongType(name);
            // The spare character keeps the buffer non-empty for a value of zero bytes. It is not
            // offered to the call below, which gets the size just measured, so a value that has
            // grown returns ERROR_MORE_DATA and the loop measures again.
            std::vector<BYTE> data(size + sizeof(wchar_t));
            DWORD got = size;
            status = RegQueryValueExW(m_key, wideName.c_str(), nullptr, &type, data.data(), &got);
            if (status == ERROR_MORE_DATA)
                continue;
            check(name, status);
            // The value may have been replaced by one of another type since the first query, so
            // the type is tested again.
            if (type != REG_SZ && type != REG_EXPAND_SZ)
                throw RegistryError::wrongType(name);
            // A stored string need not end with its terminating NUL; the text
            // ends at the first NUL or at the end of the data.
            std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), got / sizeof(wchar_t));
            const std::size_t end = text.find(L'\0');
            if (end != std::wstring::npos)
                text.resize(end);
            // A REG_EXPAND_SZ value comes back as stored, with references such as %PATH% left
            // unexpanded.
            return narrow(text);
        }
    }

    std::int32_t readInteger(const std::string& name) override
    {
        DWORD type = REG_NONE;
        DWORD number = 0;
        DWORD size = sizeof number;
        const LSTATUS status = RegQueryValueExW(m_key, widen(name).c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(&number), &size);
        // More than four bytes of data cannot be a double word, so this counts as a wrong type
        // rather than a read failure.
        if (status == ERROR_MORE_DATA)
            throw RegistryError::wrongType(name);
        check(name, status);
        // The size test also rejects a value marked REG_DWORD that holds fewer than four bytes.
        if (type != REG_DWORD || size != sizeof number)
            throw RegistryError::wrongType(name);
        // Keeps the bit pattern, so a stored 0xFFFFFFFF reads as -1.
        return static_cast<std::int32_t>(number);
    }

    void writeString(const std::string& name, const std::string& value) override
    {
        const std::wstring text = widen(value);
        // Counted in bytes with the terminating NUL: "abc" takes (3 + 1) * 2 = 8.
        const DWORD size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        // Writes REG_SZ whatever was there before, so an expandable string becomes a plain one.
        const LSTATUS status = RegSetValueExW(m_key, widen(name).c_str(), 0, REG_SZ,
                                              reinterpret_cast<const BYTE*>(text.c_str()), size);
        if (status != ERROR_SUCCESS)
            fail("Kan gegeven '" + name + "' niet schrijven", status);
    }

private:
    static void check(const std::string& name, LSTATUS status)
    {
        if (status == ERROR_FILE_NOT_FOUND)
            throw RegistryError("Gegeven '" + name + "' bestaat niet");
        if (status != ERROR_SUCCESS)
            fail("Kan gegeven '" + name + "' niet lezen", status);
    }

    HKEY m_key;
};

} // namespace

bool WinRegistry::keyExists(RegistryRoot root, const std::string& path, std::uint32_t access)
{
    // Opened with no rights beyond the view asked, so that a key the caller may
    // not read still counts as there.
    const REGSAM view = access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(rootKey(root), keyPath(path).c_str(), 0, view, &key);
    if (status == ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
        return false;
    // Windows refuses access to a key it has found, so the refusal itself answers the question.
    if (status == ERROR_ACCESS_DENIED)
        return true;
    fail(std::string("Kan sleutel ") + rootName(root) + "\\" + path + " niet opvragen", status);
}

std::unique_ptr<RegistryKey> WinRegistry::openKey(RegistryRoot root, const std::string& path,
                                                  std::uint32_t access)
{
    HKEY key = nullptr;
    // Every failure ends in nullptr, a refused access as well as a missing key; keyExists can tell
    // the two apart.
    if (RegOpenKeyExW(rootKey(root), keyPath(path).c_str(), 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<WinRegistryKey>(key);
}

std::unique_ptr<RegistryKey> WinRegistry::createKey(RegistryRoot root, const std::string& path,
                                                    std::uint32_t access)
{
    // RegCreateKeyExW makes the missing parents as well.
    HKEY key = nullptr;
    // An existing key is opened with its values kept, so callers need not check for it first.
    if (RegCreateKeyExW(rootKey(root), keyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        access, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<WinRegistryKey>(key);
}

} // namespace win32

Registry& defaultRegistry()
{
    static win32::WinRegistry registry;
    return registry;
}

} // namespace platform
