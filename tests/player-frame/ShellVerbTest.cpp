// The shell verb that every start of the player writes under the file type of
// .mid files. The classes root is shared by the whole session, so these run alone.
#include "PlayerFrameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kClasses[] = "Software\\Classes\\";

bool KeyExists(const std::string& path)
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

std::string DefaultValue(const std::string& path)
{
    char value[4096] = "";
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, path.c_str(), value, &size) != ERROR_SUCCESS)
        return "(none)";
    return value;
}

class ShellVerb : public PlayerFrameFixture
{
protected:
    void SetUp() override
    {
        PlayerFrameFixture::SetUp();
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kClasses) + ".mid").c_str());
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kClasses) + ".mid").c_str());
        PlayerFrameFixture::TearDown();
    }
    // .mid registered to the type (a null type: no default value).
    static void SetType(const char* type)
    {
        HKEY hKey;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kClasses) + ".mid").c_str(), 0, NULL, 0,
                                  KEY_SET_VALUE, NULL, &hKey, NULL),
                  ERROR_SUCCESS);
        if (type)
            RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)type, (DWORD)strlen(type) + 1);
        RegCloseKey(hKey);
    }
    static std::string Program()
    {
        char path[MAX_PATH];
        GetModuleFileNameA(NULL, path, sizeof path);
        return path;
    }
};

TEST_F(ShellVerb, StartWritesTheVerbUnderTheType)
{
    const std::string type = "CorvaneTest.Midi" + std::to_string(GetCurrentProcessId());
    SetType(type.c_str());
    ASSERT_TRUE(Open());
    EXPECT_EQ(DefaultValue(type + "\\shell\\corvplay"), "Play using Corv&anePlayer");
    EXPECT_EQ(DefaultValue(type + "\\shell\\corvplay\\command"), "\"" + Program() + "\" \"%1\"");
    // A second start finds the keys and writes the same.
    ASSERT_TRUE(Open());
    EXPECT_EQ(DefaultValue(type + "\\shell\\corvplay\\command"), "\"" + Program() + "\" \"%1\"");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (kClasses + type).c_str());
}

TEST_F(ShellVerb, NoVerbForTypesThatCannotHoldIt)
{
    // Each start must write nothing: no .mid key; a key without a type; an
    // empty type (the verb would land at the root); a type too long for a key
    // name; one with a backslash (the verb would land under another key).
    const std::string tag = std::to_string(GetCurrentProcessId());
    const std::string overlong = "CorvaneLong" + tag + std::string(1100, 'x');
    const std::string nested = "CorvaneOuter" + tag + "\\Inner";
    const struct { bool key; const char* type; std::string written; } cases[] = {
        {false, NULL, ""},
        {true, NULL, ""},
        {true, "", "shell\\corvplay"},
        {true, overlong.c_str(), overlong.substr(0, 255) + "\\shell\\corvplay"},
        {true, nested.c_str(), nested + "\\shell\\corvplay"},
    };
    for (const auto& c : cases) {
        if (c.key)
            SetType(c.type);
        if (!c.written.empty()) {
            // Any part that exists already must not stand in for the write.
            ASSERT_FALSE(KeyExists(c.written)) << c.written;
        }
        CMainFrame frame; // what a start does before its window
        if (!c.written.empty()) {
            EXPECT_FALSE(KeyExists(c.written)) << c.written;
            EXPECT_FALSE(KeyExists(c.written + "\\command")) << c.written;
        }
        EXPECT_FALSE(KeyExists("shell\\corvplay"));
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kClasses) + ".mid").c_str());
    }
    EXPECT_FALSE(KeyExists("CorvaneOuter" + tag));
}

} // namespace
