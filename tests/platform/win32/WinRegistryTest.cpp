// The registry backend on the system's registry: views, value types and key creation.
#include "WinTestSupport.h"

#include "platform/Registry.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using platform::RegistryRoot;
using platform::RegistryValueType;
using platform::win32::widen;
namespace access = platform::registry_access;

constexpr std::uint32_t lm32Read = access::Read | access::Wow64_32Key;
// Full access, because a test also reads back through the key it writes with. Both constants name
// the 32-bit view; a key created in one view would not be found by looking in the other.
constexpr std::uint32_t lm32Write = access::AllAccess | access::Wow64_32Key;

// Fixture for the layer below the registry routines, with a key of its own for a test. Values are
// stored through the layer and checked with the Windows API, or the other way round, so that the
// two sides do not confirm each other's mistakes.
class WinRegistry : public testing::Test
{
protected:
    void SetUp() override
    {
        m_base = std::string("Software\\GrWinRegistryTest\\") +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what a broken-off run left, since CreatesKeyWithParentsInThe32BitView begins by
        // expecting no key.
        TearDown();
    }
    void TearDown() override
    {
        wintest::deleteLocalMachine32Tree(m_base);
        // Clears the program's own view as well, where a key would end up if the 32-bit flag were
        // lost on the way.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, widen(m_base).c_str());
        wintest::deleteCurrentUserTree(m_base);
    }

    platform::Registry& registry = platform::defaultRegistry();
    std::string m_base;
};

TEST_F(WinRegistry, CreatesKeyWithParentsInThe32BitView)
{
    const std::string path = m_base + "\\A\\B";
    EXPECT_FALSE(registry.keyExists(RegistryRoot::LocalMachine, path, lm32Read));
    // A missing key gives a null pointer, not an exception, so callers have to test the result
    // before using it.
    EXPECT_EQ(registry.openKey(RegistryRoot::LocalMachine, path, lm32Read), nullptr);
    {
        // The block ends the key object's life before the lookups below, which then depend on what
        // the registry holds.
        auto key = registry.createKey(RegistryRoot::LocalMachine, path, lm32Write);
        ASSERT_NE(key, nullptr);
        key->writeString("Naam", "waarde");
    }
    EXPECT_TRUE(registry.keyExists(RegistryRoot::LocalMachine, m_base + "\\A", lm32Read));
    // A leading backslash is allowed and names the same key.
    EXPECT_TRUE(registry.keyExists(RegistryRoot::LocalMachine, "\\" + path, lm32Read));
    // The 64-bit view does not hold it: the 32-bit flag was handed on. (Asked
    // for that view by name: a 32-bit program without a flag sees its own.)
    HKEY in64 = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(path).c_str(), 0, KEY_READ | KEY_WOW64_64KEY,
                            &in64),
              ERROR_SUCCESS);
    // Reached with a handle when the check above has failed; the handle must not stay open, as it
    // would get in the way of the clean-up.
    if (in64)
        RegCloseKey(in64);
    wchar_t buffer[64];
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, widen(path).c_str(), L"Naam",
                           RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, buffer, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(buffer), L"waarde");
}

TEST_F(WinRegistry, ReadsValueTypesAsStored)
{
    HKEY raw = nullptr;
    // The API is used directly because the test needs types and a damaged ending that writeString
    // does not produce.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, widen(m_base).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &raw, nullptr),
              ERROR_SUCCESS);
    const std::wstring expand = L"%SystemRoot%\\x";
    RegSetValueExW(raw, L"Uitbreidbaar", 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(expand.c_str()),
                   static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t)));
    // Stored without its terminating NUL.
    const std::wstring bare = L"kaal \u00e9";
    // The size leaves out the usual + 1: six characters, 12 bytes. A reader that blindly drops the
    // last character would lose the final letter.
    RegSetValueExW(raw, L"Kaal", 0, REG_SZ, reinterpret_cast<const BYTE*>(bare.c_str()),
                   static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    // As a signed 32-bit number this is -2, the value expected from readInteger below.
    const DWORD number = 0xFFFFFFFE;
    RegSetValueExW(raw, L"Getal", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    const BYTE bytes[3] = {1, 2, 3};
    RegSetValueExW(raw, L"Bytes", 0, REG_BINARY, bytes, sizeof bytes);
    RegCloseKey(raw);

    auto key = registry.openKey(RegistryRoot::CurrentUser, m_base, access::Read);
    ASSERT_NE(key, nullptr);
    // Stored as "Uitbreidbaar": value names are found regardless of letter case.
    EXPECT_EQ(key->valueType("uitbreidbaar"), RegistryValueType::ExpandString);
    EXPECT_EQ(key->valueType("Kaal"), RegistryValueType::String);
    EXPECT_EQ(key->valueType("Getal"), RegistryValueType::DWord);
    EXPECT_EQ(key->valueType("Bytes"), RegistryValueType::Other);
    // Asking the type of an absent value gives None, while reading that value throws. Callers can
    // therefore ask first.
    EXPECT_EQ(key->valueType("Geen"), RegistryValueType::None);
    // The variable comes back as written; the layer does not expand %SystemRoot%.
    EXPECT_EQ(key->readString("Uitbreidbaar"), "%SystemRoot%\\x");
    EXPECT_EQ(key->readString("Kaal"), "kaal \xC3\xA9");
    EXPECT_EQ(key->readInteger("Getal"), -2);
    EXPECT_THROW(key->readString("Getal"), platform::RegistryError);
    EXPECT_THROW(key->readInteger("Kaal"), platform::RegistryError);
    EXPECT_THROW(key->readInteger("Bytes"), platform::RegistryError);
    EXPECT_THROW(key->readString("Geen"), platform::RegistryError);
    // Opened for reading only: Windows refuses the write, and the layer says so.
    EXPECT_THROW(key->writeString("Nieuw", "x"), platform::RegistryError);
}

TEST_F(WinRegistry, WriteReplacesValueOfAnyType)
{
    auto key = registry.createKey(RegistryRoot::LocalMachine, m_base, lm32Write);
    ASSERT_NE(key, nullptr);
    key->writeString("Waarde", "een");
    // Another spelling of the same name, so this overwrites "een" and does not add a second value.
    // The read below uses a third spelling.
    key->writeString("WAARDE", "twee \xE2\x82\xAC");
    EXPECT_EQ(key->readString("waarde"), "twee \xE2\x82\xAC");
    EXPECT_EQ(key->valueType("Waarde"), RegistryValueType::String);
}

} // namespace
