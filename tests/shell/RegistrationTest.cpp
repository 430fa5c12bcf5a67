// The document type's keys as the shell registration writes them, read back
// where Wine keeps the classes root (HKEY_LOCAL_MACHINE\Software\Classes);
// an extension that another type owns keeps its owner.
#include "ShellRegistration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Names of this process only: test processes run side by side in one prefix.
struct Names
{
    // For example, process id 4242 gives ".shtst4242" and "ShellTest4242.Document".
    std::string ext, type;
    Names()
    {
        std::string id = std::to_string(GetCurrentProcessId());
        ext = ".shtst" + id;
        type = "ShellTest" + id + ".Document";
    }
};

// Both the folder and the file name hold spaces, so the expected commands show the path in quotes.
const char kExe[] = "C:\\Program Files\\Corvane Test\\player test.exe";

class Registration : public testing::Test
{
protected:
    void TearDown() override
    {
        // Deletion goes through HKEY_CLASSES_ROOT while Value reads
        // HKEY_LOCAL_MACHINE\Software\Classes, so both must reach the same keys. Deleting after
        // every case keeps one case's keys from leaking into the next.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, n.ext.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, n.type.c_str());
    }

    // The value under HKEY_LOCAL_MACHINE\Software\Classes; "<none>" when missing.
    static std::string Value(const std::string& key, const char* name = NULL)
    {
        char value[1024];
        DWORD size = sizeof value;
        LONG result = RegGetValueA(HKEY_LOCAL_MACHINE, ("Software\\Classes\\" + key).c_str(), name, RRF_RT_REG_SZ,
                                   NULL, value, &size);
        return result == ERROR_SUCCESS ? std::string(value) : std::string("<none>");
    }

    static void SetExtensionOwner(const std::string& ext, const char* owner)
    {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, ext.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL,
                                                 &hKey, NULL));
        // The default value of the extension key names the type that owns it. The length counts
        // the terminating null, as REG_SZ data carries it.
        RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)owner, (DWORD)strlen(owner) + 1);
        RegCloseKey(hKey);
    }

    Names n;
};

TEST_F(Registration, WithoutAnOwnerTheExtensionGetsTheType)
{
    // The extension must be unowned before registering, or the case proves nothing.
    ASSERT_EQ("<none>", Value(n.ext));
    ASSERT_TRUE(AfxRegisterShellFileType(n.ext.c_str(), n.type.c_str(), "Shell Test Document", kExe, FALSE, "player test", TRUE));
    EXPECT_EQ(n.type, Value(n.ext));
    EXPECT_EQ("Shell Test Document", Value(n.type));
    // Both the program and %1 are quoted, so paths with spaces reach the program whole.
    EXPECT_EQ(std::string("\"") + kExe + "\" \"%1\"", Value(n.type + "\\shell\\open\\command"));
    EXPECT_EQ(std::string("\"") + kExe + "\" /p \"%1\"", Value(n.type + "\\shell\\print\\command"));
    EXPECT_EQ(std::string("\"") + kExe + "\" /pt \"%1\" \"%2\" \"%3\" \"%4\"",
              Value(n.type + "\\shell\\printto\\command"));
    // The program has no file there, so no second icon: the program's icon.
    EXPECT_EQ(std::string(kExe) + ",0", Value(n.type + "\\DefaultIcon"));
    // With the DDE argument FALSE, no ddeexec key is written.
    EXPECT_EQ("<none>", Value(n.type + "\\shell\\open\\ddeexec"));
}

TEST_F(Registration, WithDdeTheVerbsStartTheProgramForDdeAndCarryTheirCommands)
{
    ASSERT_TRUE(AfxRegisterShellFileType(n.ext.c_str(), n.type.c_str(), "Shell Test Document", kExe, TRUE, "player test", TRUE));
    // With DDE, each verb's command only starts the program with /dde. The file name travels in
    // the ddeexec string instead, sent to the application "player test" on topic "system".
    std::string start = std::string("\"") + kExe + "\" /dde";
    EXPECT_EQ(start, Value(n.type + "\\shell\\open\\command"));
    EXPECT_EQ("[open(\"%1\")]", Value(n.type + "\\shell\\open\\ddeexec"));
    EXPECT_EQ("player test", Value(n.type + "\\shell\\open\\ddeexec\\application"));
    EXPECT_EQ("system", Value(n.type + "\\shell\\open\\ddeexec\\topic"));
    EXPECT_EQ(start, Value(n.type + "\\shell\\print\\command"));
    EXPECT_EQ("[print(\"%1\")]", Value(n.type + "\\shell\\print\\ddeexec"));
    // printto passes all four placeholders: the file, then the printer, driver and port.
    EXPECT_EQ("[printto(\"%1\",\"%2\",\"%3\",\"%4\")]", Value(n.type + "\\shell\\printto\\ddeexec"));

    // Registered again without DDE: no stale DDE command stays behind.
    ASSERT_TRUE(AfxRegisterShellFileType(n.ext.c_str(), n.type.c_str(), "Shell Test Document", kExe, FALSE, "player test", TRUE));
    // Registering again without DDE removes the ddeexec written before and puts %1 back on the
    // command.
    EXPECT_EQ("<none>", Value(n.type + "\\shell\\open\\ddeexec"));
    EXPECT_EQ(std::string("\"") + kExe + "\" \"%1\"", Value(n.type + "\\shell\\open\\command"));
}

TEST_F(Registration, AnExtensionOwnedByAnotherTypeKeepsItsOwner)
{
    SetExtensionOwner(n.ext, "OtherPlayer.Song");
    ASSERT_TRUE(AfxRegisterShellFileType(n.ext.c_str(), n.type.c_str(), "Shell Test Document", kExe, TRUE, "player test", TRUE));
    // An extension whose default value names another type is left as it is, but our type key is
    // still written.
    EXPECT_EQ("OtherPlayer.Song", Value(n.ext));
    EXPECT_EQ("Shell Test Document", Value(n.type));
    // The other owner's type key is not created by our registration.
    EXPECT_EQ("<none>", Value("OtherPlayer.Song"));

    // Unregistering ours leaves the other's extension alone.
    ASSERT_TRUE(AfxUnregisterShellFileType(n.ext.c_str(), n.type.c_str()));
    // Only a default value naming our type is removed on unregistering.
    EXPECT_EQ("OtherPlayer.Song", Value(n.ext));
    EXPECT_EQ("<none>", Value(n.type));
}

TEST_F(Registration, AnExtensionWithAnEmptyTypeGetsOurs)
{
    // An empty default value counts as no owner at all.
    SetExtensionOwner(n.ext, "");
    // The last argument FALSE leaves out the print, printto and DefaultIcon keys.
    ASSERT_TRUE(AfxRegisterShellFileType(n.ext.c_str(), n.type.c_str(), "Shell Test Document", kExe, FALSE, "player test", FALSE));
    EXPECT_EQ(n.type, Value(n.ext));
    // Without the compatible keys: the open verb only.
    EXPECT_EQ("<none>", Value(n.type + "\\DefaultIcon"));
    EXPECT_EQ("<none>", Value(n.type + "\\shell\\print\\command"));
}

TEST_F(Registration, UnregisterRemovesTheTypeAndOurExtensionValue)
{
    ASSERT_TRUE(AfxRegisterShellFileType(n.ext.c_str(), n.type.c_str(), "Shell Test Document", kExe, TRUE, "player test", TRUE));
    ASSERT_TRUE(AfxUnregisterShellFileType(n.ext.c_str(), n.type.c_str()));
    EXPECT_EQ("<none>", Value(n.type));
    EXPECT_EQ("<none>", Value(n.type + "\\shell\\open\\command"));
    // The extension's default value named our type, so unregistering removes it.
    EXPECT_EQ("<none>", Value(n.ext));
}

TEST_F(Registration, WithoutExtensionOrTypeNothingIsRegistered)
{
    // An empty extension is refused.
    EXPECT_FALSE(AfxRegisterShellFileType("", n.type.c_str(), "Name", kExe, FALSE, "x", TRUE));
    // An empty type is refused.
    EXPECT_FALSE(AfxRegisterShellFileType(n.ext.c_str(), "", "Name", kExe, FALSE, "x", TRUE));
    // Skipping the first character drops the leading dot, for example "shtst4242", and that
    // extension is refused too.
    EXPECT_FALSE(AfxRegisterShellFileType(n.ext.c_str() + 1, n.type.c_str(), "Name", kExe, FALSE, "x", TRUE));
    // A refused call writes nothing under either name.
    EXPECT_EQ("<none>", Value(n.ext));
    EXPECT_EQ("<none>", Value(n.type));
}

} // namespace
