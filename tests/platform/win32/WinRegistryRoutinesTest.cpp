// The registry routines' codes and texts against the system's registry.
#include "WinTestSupport.h"

#include "config/RegistryRoutines.h"
#include "core/Errors.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

namespace {

using namespace config;
using platform::win32::widen;

// Fixture that gives a test its own key under Software\GrWinRoutinesTest, in both views of
// HKEY_LOCAL_MACHINE and in HKEY_CURRENT_USER. Tests prepare that key with the Windows API and
// then call the routines, so a mistake shared by reading and writing in the routines cannot hide
// itself.
class WinRegistryRoutines : public testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name ends the path, for instance
        // Software\GrWinRoutinesTest\MissingKeyIs11, so tests of this fixture do not meet each
        // other's values.
        m_key = std::string("Software\\GrWinRoutinesTest\\") +
                testing::UnitTest::GetInstance()->current_test_info()->name();
        // A run that was broken off can leave keys behind; the tests for missing keys need them
        // gone before they start.
        TearDown();
    }
    void TearDown() override
    {
        // The access lists come first: a key that still refuses reading or writing to everyone
        // would also resist the deletion below. Everyone (WD) gets full access (KA) back.
        protect(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"D:(A;;KA;;;WD)");
        protect(HKEY_CURRENT_USER, 0, m_key, L"D:(A;;KA;;;WD)");
        wintest::deleteLocalMachine32Tree(m_key);
        // Without a view flag this works on the program's own view, which is the 64-bit one in a
        // 64-bit program. The 64-bit view test leaves a key there that the line above does not
        // reach.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, widen(m_key).c_str());
        wintest::deleteCurrentUserTree(m_key);
    }

    // Values put in place with the Windows API itself.
    static void putString(HKEY root, REGSAM view, const std::string& key, const wchar_t* name,
                          const std::wstring& text)
    {
        HKEY h = nullptr;
        // A failing ASSERT leaves this helper, not the test that called it; the test then runs on
        // without the value.
        ASSERT_EQ(RegCreateKeyExW(root, widen(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view,
                                  nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminating NUL: "x" gives (1 + 1) * 2 = 4.
        RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    static void putNumber(HKEY root, REGSAM view, const std::string& key, const wchar_t* name,
                          DWORD number)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, widen(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view,
                                  nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                       sizeof number);
        RegCloseKey(h);
    }

    // Gives an existing key the access list of the text (a missing key is left alone).
    static void protect(HKEY root, REGSAM view, const std::string& key, const wchar_t* sddl)
    {
        HKEY h = nullptr;
        // Asks for WRITE_DAC and no more, because the lists noReading and noWriting still grant
        // that right. Opening with full access would fail on a key protected that way, and
        // TearDown could not restore it.
        if (RegOpenKeyExW(root, widen(key).c_str(), 0, WRITE_DAC | view, &h) != ERROR_SUCCESS)
            return;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                                 nullptr)) {
            // Replaces the access list alone; the owner and the other parts of the key's security
            // stay as they were.
            RegSetKeySecurity(h, DACL_SECURITY_INFORMATION, descriptor);
            // The conversion allocates the descriptor and leaves it to the caller to release with
            // LocalFree.
            LocalFree(descriptor);
        }
        RegCloseKey(h);
    }

    std::string m_key;
    // Both texts start non-empty, so a later comparison with "" shows that the routine cleared
    // them and did not merely leave them untouched.
    std::string m_value = "oud";
    std::string m_error = "oud";
};

TEST_F(WinRegistryRoutines, MissingKeyIs11)
{
    // SetUp has removed the key and nothing creates it here, so the routine must report the key
    // itself, not the value.
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegKeyMissing);
    EXPECT_EQ(m_error, "In het Windows Register is een verwachte sleutel niet aangetroffen.\r\n"
                       "Sleutel: HKEY_LOCAL_MACHINE\\" +
                           m_key);
    EXPECT_EQ(m_value, "");
    std::int32_t number = 0;
    // number starts at 0 and the default is 17: finding 17 afterwards shows that the default is
    // handed out together with the failure code.
    EXPECT_EQ(RegCU_ReadIntegerDef(m_key, "Left", 17, number, m_error), RegKeyMissing);
    EXPECT_EQ(number, 17);
    EXPECT_EQ(m_error, "In het Windows Register is een verwachte sleutel niet aangetroffen.\r\n"
                       "Sleutel: HKEY_CURRENT_USER\\" +
                           m_key);
}

TEST_F(WinRegistryRoutines, KeyOnlyInThe64BitViewIsMissingForLM32)
{
    // The first half stores the value in the 64-bit view alone. The second adds one with another
    // text to the 32-bit view, so "C:\Cfg32" tells which of the two was read.
    putString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, m_key, L"ConfigIniMap", L"C:\\Cfg");
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegKeyMissing);
    putString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"ConfigIniMap", L"C:\\Cfg32");
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegOk) << m_error;
    EXPECT_EQ(m_value, "C:\\Cfg32");
}

TEST_F(WinRegistryRoutines, MissingValueIs12)
{
    // An unrelated value makes the key exist, which separates this case from the missing key of
    // MissingKeyIs11.
    putString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"Ander", L"x");
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegValueMissing);
    EXPECT_EQ(m_error, "In het Windows Register is een verwacht gegeven niet aangetroffen.\r\n"
                       "Sleutel: HKEY_LOCAL_MACHINE\\" +
                           m_key + "\r\nGegeven: ConfigIniMap");
    EXPECT_EQ(m_value, "");
}

TEST_F(WinRegistryRoutines, ValueOfAnotherTypeIs1WithTheRegistrysMessage)
{
    // A number stands where a text is expected. The routine catches the registry layer's failure
    // and passes its message on unchanged, which is why the expected text comes from wrongType
    // itself.
    putNumber(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"ConfigIniMap", 42);
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegFailed);
    EXPECT_EQ(m_error, platform::RegistryError::wrongType("ConfigIniMap").what());
    EXPECT_EQ(m_value, "");

    // The reverse case: the text "12" is not converted to the number 12. The caller gets the
    // failure code and the default, -5.
    putString(HKEY_CURRENT_USER, 0, m_key, L"Left", L"12");
    std::int32_t number = 0;
    EXPECT_EQ(RegCU_ReadIntegerDef(m_key, "Left", -5, number, m_error), RegFailed);
    EXPECT_EQ(m_error, platform::RegistryError::wrongType("Left").what());
    EXPECT_EQ(number, -5);
    // The raising variant does not fall back on its default, 3, for a value of the wrong type.
    EXPECT_THROW(RegCU_ReadIntegerDefOrRaise(m_key, "Left", 3), core::Exception);
}

// Everyone is refused reading (or writing), but may still change the access list.
const wchar_t* const noReading = L"D:(D;;KR;;;WD)(A;;KA;;;WD)";
// (Not KW: that holds READ_CONTROL, which reading needs as well.)
const wchar_t* const noWriting =
    L"D:(D;;0x6;;;WD)(A;;KA;;;WD)"; // KEY_SET_VALUE, KEY_CREATE_SUB_KEY

TEST_F(WinRegistryRoutines, KeyThatCannotBeReadIs21)
{
    putString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"ConfigIniMap", L"D:\\Cfg");
    // Protect after storing the value, since putString opens the key with full access and would be
    // refused. In the list the refusal stands before the grant, and Windows weighs the entries in
    // that order.
    protect(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, noReading);
    // The key exists here, so a refused opening has to give a code other than the one for a
    // missing key.
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegUnreadable);
    EXPECT_EQ(m_error,
              "In het Windows Register is het niet gelukt om een sleutel te openen voor lezen.\r\n"
              "Sleutel: HKEY_LOCAL_MACHINE\\" +
                  m_key);
    EXPECT_EQ(m_value, "");
    // The conditional write reads first, and stops there.
    EXPECT_EQ(RegLM32_WriteStringIfChanged(m_key, "ConfigIniMap", "E:\\Cfg", m_error),
              RegUnreadable);
}

TEST_F(WinRegistryRoutines, ReadIntegerDefOrRaiseRaisesForAKeyThatCannotBeRead)
{
    putNumber(HKEY_CURRENT_USER, 0, m_key, L"Left", 10);
    protect(HKEY_CURRENT_USER, 0, m_key, noReading);
    try {
        // The default of 0 must not mask a refused key: this variant returns it for a missing
        // value, but raises here.
        RegCU_ReadIntegerDefOrRaise(m_key, "Left", 0);
        FAIL() << "no failure";
    } catch (const core::Exception& e) {
        // rfind with start position 0 can match at the beginning alone, so this tests a prefix.
        // The key name that follows in the message is not compared.
        EXPECT_EQ(std::string(e.what()).rfind("In het Windows Register is het niet gelukt om een "
                                              "sleutel te openen voor lezen.",
                                              0),
                  0u)
            << e.what();
    }
}

TEST_F(WinRegistryRoutines, KeyThatCannotBeWrittenIs22)
{
    putString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"ConfigIniMap", L"D:\\Cfg");
    protect(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, noWriting);
    // The list refuses setting values and creating subkeys but leaves reading open, so the failure
    // can come from the writing side alone.
    EXPECT_EQ(RegLM32_WriteString(m_key, "ConfigIniMap", "E:\\Cfg", m_error), RegUnwritable);
    // The text for a failed write also carries the name and the value that could not be stored,
    // unlike the text for a failed read.
    EXPECT_EQ(m_error, "In het Windows Register is het niet gelukt om een sleutel te openen voor "
                       "schrijven.\r\nSleutel: HKEY_LOCAL_MACHINE\\" +
                           m_key + "\r\nNaam: ConfigIniMap\r\nWaarde: E:\\Cfg");
    // Nor below it: the missing key cannot be created there.
    EXPECT_EQ(RegLM32_WriteString(m_key + "\\Onder", "ConfigIniMap", "E:\\Cfg", m_error),
              RegUnwritable);
    // Reading is still granted, and it shows that the refused write left the old value in place.
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegOk);
    EXPECT_EQ(m_value, "D:\\Cfg");
}

TEST_F(WinRegistryRoutines, CurrentUserReadsStringsAndIntegers)
{
    putString(HKEY_CURRENT_USER, 0, m_key + "\\NewWindowInfo", L"Naam", L"\u20ac 1");
    // The registry holds an unsigned number: -40 is stored as 4294967256 (0xFFFFFFD8) and has to
    // come back as -40.
    putNumber(HKEY_CURRENT_USER, 0, m_key + "\\NewWindowInfo", L"Left", static_cast<DWORD>(-40));
    EXPECT_EQ(RegCU_ReadString(m_key + "\\NewWindowInfo", "Naam", m_value, m_error), RegOk);
    // Stored as UTF-16 and returned as UTF-8: the euro sign becomes the three bytes E2 82 AC.
    EXPECT_EQ(m_value, "\xE2\x82\xAC 1");
    EXPECT_EQ(m_error, "");
    std::int32_t number = 0;
    // A backslash in front of the path is accepted and leads to the same key as the path without
    // it.
    EXPECT_EQ(RegCU_ReadIntegerDef("\\" + m_key + "\\NewWindowInfo", "Left", 0, number, m_error),
              RegOk);
    EXPECT_EQ(number, -40);
    // "Top" was not stored. A missing value in a readable key is no reason to raise, so the
    // default 99 is returned.
    EXPECT_EQ(RegCU_ReadIntegerDefOrRaise(m_key + "\\NewWindowInfo", "Top", 99), 99);
}

TEST_F(WinRegistryRoutines, WriteCreatesKeyWithItsParentsInThe32BitView)
{
    // Two levels below a key that does not exist either, so one write has to create the whole
    // chain.
    const std::string key = m_key + "\\T2017\\Onder";
    EXPECT_EQ(RegLM32_WriteString(key, "ConfigIniMap", "D:\\Cfg \xC3\xA9", m_error), RegOk);
    EXPECT_EQ(m_error, "");
    wchar_t buffer[64];
    DWORD size = sizeof buffer;
    // Reads past the routines, with the 32-bit view named outright, to establish where the value
    // landed. The size goes in as bytes, and RegGetValueW ends the text with a NUL, so the buffer
    // can be compared as a string.
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, widen(key).c_str(), L"ConfigIniMap",
                           RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, buffer, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(buffer), L"D:\\Cfg \u00e9");
    EXPECT_EQ(RegLM32_ReadString(key, "ConfigIniMap", m_value, m_error), RegOk);
    EXPECT_EQ(m_value, "D:\\Cfg \xC3\xA9");
}

// Whether a call changed a value of the key, told by the registry's own change notice.
class ChangeWatch
{
public:
    // The key has to exist before it is watched, and writes made before this point do not count.
    // The notice is given once per registration, so a test that wants to check a second call needs
    // a new watch.
    explicit ChangeWatch(const std::string& key)
    {
        // A manual-reset event that starts unset: asking changed() does not reset it.
        m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(key).c_str(), 0, KEY_NOTIFY | KEY_WOW64_32KEY,
                          &m_key) != ERROR_SUCCESS ||
            RegNotifyChangeKeyValue(m_key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, m_event, TRUE) !=
                ERROR_SUCCESS)
            throw std::runtime_error("cannot watch " + key);
    }
    // The key goes first: closing it also signals the event, whose handle must still be open then.
    ~ChangeWatch()
    {
        RegCloseKey(m_key);
        CloseHandle(m_event);
    }
    // A timeout of 0 asks for the state at this moment and does not wait.
    bool changed() const { return WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0; }

private:
    HKEY m_key = nullptr;
    HANDLE m_event = nullptr;
};

TEST_F(WinRegistryRoutines, WriteIfChangedLeavesAnEqualValueAlone)
{
    putString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"ConfigIniMap", L"D:\\Cfg");
    {
        // Made after putString, whose own write would otherwise count as a change. Comparing
        // values afterwards could not tell a skipped write from one that stored the same text
        // again.
        ChangeWatch watch(m_key);
        EXPECT_EQ(RegLM32_WriteStringIfChanged(m_key, "ConfigIniMap", "D:\\Cfg", m_error), RegOk);
        EXPECT_EQ(m_error, "");
        EXPECT_FALSE(watch.changed());
    }
    {
        // Only the letter case differs: that is a change.
        ChangeWatch watch(m_key);
        EXPECT_EQ(RegLM32_WriteStringIfChanged(m_key, "ConfigIniMap", "d:\\cfg", m_error), RegOk);
        EXPECT_TRUE(watch.changed());
    }
    EXPECT_EQ(RegLM32_ReadString(m_key, "ConfigIniMap", m_value, m_error), RegOk);
    EXPECT_EQ(m_value, "d:\\cfg");
}

TEST_F(WinRegistryRoutines, WriteIfChangedCreatesAMissingKey)
{
    // For the conditional write a missing key is not a failure, while an unreadable key and a
    // value of another type are: it goes on to create the key.
    EXPECT_EQ(RegLM32_WriteStringIfChanged(m_key + "\\T2017", "ConfigIniMap", "D:\\Cfg", m_error),
              RegOk);
    EXPECT_EQ(m_error, "");
    EXPECT_EQ(RegLM32_ReadString(m_key + "\\T2017", "ConfigIniMap", m_value, m_error), RegOk);
    EXPECT_EQ(m_value, "D:\\Cfg");
}

TEST_F(WinRegistryRoutines, WriteIfChangedOverAnotherTypeGives1WithoutWriting)
{
    putNumber(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_key, L"ConfigIniMap", 7);
    ChangeWatch watch(m_key);
    // The comparison needs the old text, and the number 7 is not one. The routine stops there, so
    // the number is not replaced by a text.
    EXPECT_EQ(RegLM32_WriteStringIfChanged(m_key, "ConfigIniMap", "D:\\Cfg", m_error), RegFailed);
    EXPECT_EQ(m_error, platform::RegistryError::wrongType("ConfigIniMap").what());
    EXPECT_FALSE(watch.changed());
}

} // namespace
