// The profile in the registry of the prefix, and the recent-file list kept there.
#include "Framework.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Registry key handed to SetRegistryKey; SetUp joins it with the test's name to form the path
// HKCU\Software\CorvaneFrameworkTest\<test name>.
const char* const kKey = "CorvaneFrameworkTest";

// Gives each test its own CWinApp and registry subtree, plus raw registry helpers that plant or
// inspect values without going through the profile functions under test.
class ProfileTest : public ::testing::Test
{
protected:
    // The tree is deleted before the test as well as after, so values left by an interrupted
    // earlier run cannot change the outcome.
    void SetUp() override
    {
        // One application name a test: the test processes share the prefix.
        m_strApp = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_pApp = new CWinApp(m_strApp.c_str());
        m_pApp->SetRegistryKey(kKey);
        // Builds the same path the profile functions are checked to use in
        // TheApplicationsTitleNamesItsProfileKey: Software\<registry key>\<application name>.
        m_strPath = std::string("Software\\") + kKey + "\\" + m_strApp;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_strPath.c_str());
    }
    void TearDown() override
    {
        // The application object goes first, so anything it writes while being destroyed is
        // removed by the tree deletion that follows.
        delete m_pApp;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_strPath.c_str());
    }
    // Writes a raw value under the application's key.
    void SetRaw(const char* section, const char* entry, DWORD type, const void* data, DWORD cb)
    {
        HKEY hKey;
        // A failed ASSERT inside a void helper only returns from the helper, so the calling test
        // carries on and must not rely on the value being present.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, (m_strPath + "\\" + section).c_str(), 0, NULL, 0,
                                    KEY_WRITE, NULL, &hKey, NULL),
                  ERROR_SUCCESS);
        ::RegSetValueExA(hKey, entry, 0, type, (const BYTE*)data, cb);
        ::RegCloseKey(hKey);
    }
    // RRF_RT_ANY applies no type filter, so pType reports the type exactly as stored; values
    // larger than the 1024-byte buffer, or absent values, make it return false.
    bool ReadRaw(const char* section, const char* entry, DWORD* pType, std::string* pData)
    {
        char buf[1024];
        DWORD cb = sizeof buf;
        if (::RegGetValueA(HKEY_CURRENT_USER, (m_strPath + "\\" + section).c_str(), entry, RRF_RT_ANY, pType, buf,
                           &cb) != ERROR_SUCCESS)
            return false;
        // cb is the byte count returned, so any stored terminator is kept in pData and the
        // comparisons below must include it.
        pData->assign(buf, cb);
        return true;
    }

    std::string m_strApp, m_strPath;
    CWinApp* m_pApp = NULL;
};

TEST_F(ProfileTest, ValuesAreWrittenWithTheirTypesUnderTheKeyAndReadBack)
{
    EXPECT_TRUE(m_pApp->WriteProfileInt("Settings", "Device", 3));
    EXPECT_TRUE(m_pApp->WriteProfileString("Settings", "Name", "a value"));
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadRaw("Settings", "Device", &type, &data));
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    // A REG_DWORD is four little-endian bytes, so 3 is stored as 03 00 00 00.
    EXPECT_EQ(data, std::string("\3\0\0\0", 4));
    ASSERT_TRUE(ReadRaw("Settings", "Name", &type, &data));
    EXPECT_EQ(type, (DWORD)REG_SZ);
    // The string is stored with its terminator: 7 characters plus the NUL give 8 bytes.
    EXPECT_EQ(data, std::string("a value\0", 8));

    EXPECT_EQ(m_pApp->GetProfileInt("Settings", "Device", 0), 3u);
    EXPECT_EQ(m_pApp->GetProfileString("Settings", "Name", "default"), "a value");
    // -1 is stored as the DWORD 0xFFFFFFFF; GetProfileInt returns an unsigned value, which the
    // cast turns back into -1.
    EXPECT_TRUE(m_pApp->WriteProfileInt("Settings", "Device", -1));
    EXPECT_EQ((int)m_pApp->GetProfileInt("Settings", "Device", 0), -1);
}

TEST_F(ProfileTest, MissingAndWronglyTypedValuesReadAsTheDefault)
{
    EXPECT_EQ(m_pApp->GetProfileInt("Settings", "Missing", 8), 8u);
    EXPECT_EQ(m_pApp->GetProfileString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(m_pApp->GetProfileString("No Section", "Missing"), "");
    // Size 3 covers "12" plus its NUL.
    SetRaw("Settings", "IntAsString", REG_SZ, "12", 3);
    SetRaw("Settings", "StringAsInt", REG_DWORD, "\5\0\0\0", 4);
    SetRaw("Settings", "ShortBinary", REG_BINARY, "\1\2", 2);
    SetRaw("Settings", "QWord", REG_QWORD, "\1\0\0\0\0\0\0\0", 8);
    // Digits in a REG_SZ are not parsed: a type mismatch yields the default, 8.
    EXPECT_EQ(m_pApp->GetProfileInt("Settings", "IntAsString", 8), 8u);
    EXPECT_EQ(m_pApp->GetProfileString("Settings", "StringAsInt", "dflt"), "dflt");
    // Two bytes of REG_BINARY are too short for an int, so the default 9 comes back.
    EXPECT_EQ(m_pApp->GetProfileInt("Settings", "ShortBinary", 9), 9u);
    // A REG_QWORD is rejected even though its value, 1, would fit in an int.
    EXPECT_EQ(m_pApp->GetProfileInt("Settings", "QWord", 7), 7u);
    EXPECT_EQ(m_pApp->GetProfileString("Settings", "QWord", "q"), "q");
}

TEST_F(ProfileTest, AStringLongerThanAnyBufferIsReadWhole)
{
    std::string big(100000, 'x');
    // Every 97th character varies, so a read that dropped or repeated a chunk of the string would
    // no longer compare equal.
    for (size_t i = 0; i < big.size(); i += 97)
        big[i] = (char)('a' + i % 26);
    ASSERT_TRUE(m_pApp->WriteProfileString("Settings", "Big", big.c_str()));
    CString back = m_pApp->GetProfileString("Settings", "Big");
    EXPECT_EQ(back.GetLength(), (int)big.size());
    EXPECT_TRUE(back == big.c_str());
    // Around the size of the first read's buffer, with and without a terminator.
    for (size_t length : {MAX_PATH - 2u, MAX_PATH - 1u, MAX_PATH + 0u, MAX_PATH + 1u}) {
        const std::string text(length, 'k');
        SetRaw("Settings", "Edge", REG_SZ, text.c_str(), (DWORD)length + 1);
        EXPECT_TRUE(m_pApp->GetProfileString("Settings", "Edge") == text.c_str()) << length;
        SetRaw("Settings", "Edge", REG_SZ, text.c_str(), (DWORD)length);
        EXPECT_TRUE(m_pApp->GetProfileString("Settings", "Edge") == text.c_str()) << length << " unterminated";
    }
    // Data without its terminator is taken to its end and no further.
    SetRaw("Settings", "Unterminated", REG_SZ, "abc", 3);
    EXPECT_EQ(m_pApp->GetProfileString("Settings", "Unterminated"), "abc");
}

TEST_F(ProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection)
{
    m_pApp->WriteProfileString("S", "A", "1");
    m_pApp->WriteProfileString("S", "B", "2");
    // A NULL value removes only entry A; entry B in the same section stays readable.
    EXPECT_TRUE(m_pApp->WriteProfileString("S", "A", NULL));
    EXPECT_EQ(m_pApp->GetProfileString("S", "A", "gone"), "gone");
    EXPECT_EQ(m_pApp->GetProfileString("S", "B"), "2");
    // A NULL entry removes the whole section S, including B.
    EXPECT_TRUE(m_pApp->WriteProfileString("S", NULL, NULL));
    EXPECT_EQ(m_pApp->GetProfileString("S", "B", "gone"), "gone");
}

TEST_F(ProfileTest, WithoutARegistryKeyNothingIsWrittenAndDefaultsAreRead)
{
    // No SetRegistryKey call here, so this application has no registry key: writes return FALSE
    // and reads fall back to the defaults given.
    CWinApp other("NoKey");
    EXPECT_FALSE(other.WriteProfileInt("Settings", "X", 1));
    EXPECT_EQ(other.GetProfileInt("Settings", "X", 5), 5u);
    EXPECT_EQ(other.GetProfileString("Settings", "X", "d"), "d");
}

TEST_F(ProfileTest, TheRecentListKeepsOrderShiftsAndDropsTheOldest)
{
    // Capacity is 3; Add puts the newest path at index 0 and shifts the others down.
    CRecentFileList list("Recent File List", "File%d", 3);
    list.Add("C:\\a.mid");
    list.Add("C:\\b.mid");
    list.Add("C:\\c.mid");
    EXPECT_EQ(list[0], "C:\\c.mid");
    EXPECT_EQ(list[1], "C:\\b.mid");
    EXPECT_EQ(list[2], "C:\\a.mid");
    // With all 3 slots full, a.mid at index 2 is dropped.
    list.Add("C:\\d.mid"); // the oldest falls off
    EXPECT_EQ(list[0], "C:\\d.mid");
    EXPECT_EQ(list[2], "C:\\b.mid");
    // Paths match without regard to case, so this one replaces C:\b.mid at index 2 and moves to
    // the top with its new spelling; d.mid and c.mid each shift down one.
    list.Add("c:\\B.MID"); // the same path moves up; nothing falls off
    EXPECT_EQ(list[0], "c:\\B.MID");
    EXPECT_EQ(list[1], "C:\\d.mid");
    EXPECT_EQ(list[2], "C:\\c.mid");
    // An existing entry at index 1 moves to 0 and only the entry above it shifts down.
    list.Add("C:\\d.mid");
    EXPECT_EQ(list[0], "C:\\d.mid");
    EXPECT_EQ(list[1], "c:\\B.MID");
    EXPECT_EQ(list[2], "C:\\c.mid");
    // Later entries move up one slot and the freed last slot reads as an empty string.
    list.Remove(0);
    EXPECT_EQ(list[0], "c:\\B.MID");
    EXPECT_EQ(list[2], "");
}

TEST_F(ProfileTest, TheRecentListIsReadAndWrittenAsFileNValuesNewestFirst)
{
    m_pApp->WriteProfileString("Recent File List", "File1", "C:\\one.mid");
    m_pApp->WriteProfileString("Recent File List", "File2", "C:\\two.mid");
    // File5 lies beyond the capacity of 4 passed below, so loading ignores it.
    m_pApp->WriteProfileString("Recent File List", "File5", "C:\\beyond.mid");
    m_pApp->LoadStdProfileSettings(4);
    ASSERT_NE(m_pApp->m_pRecentFileList, (CRecentFileList*)NULL);
    CRecentFileList& list = *m_pApp->m_pRecentFileList;
    // GetSize reports the capacity, 4, not the 2 filled slots.
    EXPECT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[0], "C:\\one.mid");
    EXPECT_EQ(list[1], "C:\\two.mid");
    EXPECT_EQ(list[2], "");
    m_pApp->AddToRecentFileList("C:\\three.mid");
    // Saving writes newest first: three.mid becomes File1 and the loaded entries shift to File2
    // and File3; the checks below show that the stale File5 does not survive the save either.
    m_pApp->ExitInstance();
    EXPECT_EQ(m_pApp->GetProfileString("Recent File List", "File1"), "C:\\three.mid");
    EXPECT_EQ(m_pApp->GetProfileString("Recent File List", "File2"), "C:\\one.mid");
    EXPECT_EQ(m_pApp->GetProfileString("Recent File List", "File3"), "C:\\two.mid");
    EXPECT_EQ(m_pApp->GetProfileString("Recent File List", "File4", "none"), "none");
    EXPECT_EQ(m_pApp->GetProfileString("Recent File List", "File5", "none"), "none");
}

TEST_F(ProfileTest, TheApplicationsTitleNamesItsProfileKey)
{
    // The profile name is the application name given to the CWinApp constructor.
    EXPECT_STREQ(m_pApp->m_pszProfileName, m_strApp.c_str());
    // The returned key is open and the caller closes it; the raw open that follows confirms it
    // lies on the path built in SetUp.
    HKEY hKey = m_pApp->GetSectionKey("Settings");
    ASSERT_NE(hKey, (HKEY)NULL);
    ::RegCloseKey(hKey);
    HKEY hOpen;
    EXPECT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, (m_strPath + "\\Settings").c_str(), 0, KEY_READ, &hOpen),
              ERROR_SUCCESS);
    ::RegCloseKey(hOpen);
}

} // namespace
