// The command line as the framework reads it: the switches after "/" or "-"
// in any case, the file made full, the printer of "pt"; and the shell's DDE
// command strings.
#include "CommandLineInfo.h"
#include "DdeServer.h"
#include "Document.h"
#include "WinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ParseCommandLine is a member function, so Parse needs an application object; this single one is
// shared by every test for the whole run.
CWinApp theApp;

// Expected results for one command line: a NULL file, printer, driver or port means the parsed
// field must be empty, and command is compared with m_nShellCommand as an int.
struct Case
{
    std::vector<const char*> args;
    int command;
    const char* file; // relative to the current directory; NULL for none
    const char* printer;
    const char* driver;
    const char* port;
    BOOL embedded, automated;
};

// A backslash is added unless one is already there (a drive root such as "C:\" ends with one), so
// that appending a relative name gives the full path the parser should produce.
std::string CurrentDirectory()
{
    char dir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, dir);
    std::string result = dir;
    if (result.back() != '\\')
        result += '\\';
    return result;
}

// ParseCommandLine reads the process-wide __argc and __argv, so those are swapped for a made-up
// argument list and then restored. The list starts with a program name and ends in NULL, so for
// {"/p", "song.mid"} argv has four entries and __argc is 3.
CCommandLineInfo Parse(const std::vector<const char*>& args)
{
    std::vector<char*> argv = {(char*)"program.exe"};
    for (const char* arg : args)
        argv.push_back((char*)arg);
    argv.push_back(NULL);
    int savedArgc = __argc;
    char** savedArgv = __argv;
    __argc = (int)argv.size() - 1;
    __argv = argv.data();
    CCommandLineInfo info;
    theApp.ParseCommandLine(info);
    __argc = savedArgc;
    __argv = savedArgv;
    return info;
}

// The fixture is empty; it exists only so that TEST_P can draw each Case from the table below.
class CommandLine : public testing::TestWithParam<Case>
{
};

TEST_P(CommandLine, Parses)
{
    const Case& c = GetParam();
    CCommandLineInfo info = Parse(c.args);
    EXPECT_EQ(c.command, (int)info.m_nShellCommand);
    // The expected file is built from the test's current directory, because the parser turns every
    // relative name into a full path.
    EXPECT_EQ(c.file ? CurrentDirectory() + c.file : std::string(), std::string(info.m_strFileName));
    EXPECT_STREQ(c.printer ? c.printer : "", info.m_strPrinterName);
    EXPECT_STREQ(c.driver ? c.driver : "", info.m_strDriverName);
    EXPECT_STREQ(c.port ? c.port : "", info.m_strPortName);
    EXPECT_EQ(c.embedded, info.m_bRunEmbedded);
    EXPECT_EQ(c.automated, info.m_bRunAutomated);
}

// Short aliases for the shell commands keep each row of the table on one or two lines.
const int New = CCommandLineInfo::FileNew, Open = CCommandLineInfo::FileOpen,
          Print = CCommandLineInfo::FilePrint, PrintTo = CCommandLineInfo::FilePrintTo,
          Dde = CCommandLineInfo::FileDDE, Reg = CCommandLineInfo::AppRegister,
          Unreg = CCommandLineInfo::AppUnregister;

// Switches match with either "/" or "-" and in any letter case. Only the first file is kept, and
// "." segments are removed. "/p" applies even after the file. "/pt" takes up to three names after
// the file and leaves the missing ones empty. An unknown switch is ignored. "/Embedding" with a
// file still opens it and keeps its flag set.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLine,
    testing::Values(Case{{}, New, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"song.mid"}, Open, "song.mid", NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"a.mid", "b.mid"}, Open, "a.mid", NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"sub\\.\\song.mid"}, Open, "sub\\song.mid", NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"/p", "song.mid"}, Print, "song.mid", NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"song.mid", "-P"}, Print, "song.mid", NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"/pt", "song.mid", "Printer One", "winspool", "LPT1:"}, PrintTo, "song.mid",
                         "Printer One", "winspool", "LPT1:", FALSE, FALSE},
                    Case{{"-PT", "song.mid", "Printer One"}, PrintTo, "song.mid", "Printer One", NULL, NULL,
                         FALSE, FALSE},
                    Case{{"/dde"}, Dde, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"-DDE"}, Dde, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"-Embedding"}, New, NULL, NULL, NULL, NULL, TRUE, FALSE},
                    Case{{"/embedding"}, New, NULL, NULL, NULL, NULL, TRUE, FALSE},
                    Case{{"/Automation"}, New, NULL, NULL, NULL, NULL, FALSE, TRUE},
                    Case{{"-AUTOMATION"}, New, NULL, NULL, NULL, NULL, FALSE, TRUE},
                    Case{{"/Register"}, Reg, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"-regserver"}, Reg, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"/Unregister"}, Unreg, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"-UNREGSERVER"}, Unreg, NULL, NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"/unknown", "song.mid"}, Open, "song.mid", NULL, NULL, NULL, FALSE, FALSE},
                    Case{{"/Embedding", "song.mid"}, Open, "song.mid", NULL, NULL, NULL, TRUE, FALSE}));

TEST(CommandLineFile, ADotDotPathIsMadeFull)
{
    std::string dir = CurrentDirectory();
    // The search starts one character before the trailing backslash, so for "C:\a\b\" it finds the
    // one before "b" and parent becomes "C:\a\".
    std::string parent = dir.substr(0, dir.find_last_of('\\', dir.size() - 2) + 1);
    CCommandLineInfo info = Parse({"..\\up\\song.mid"});
    EXPECT_EQ(parent + "up\\song.mid", std::string(info.m_strFileName));
}

TEST(CommandLineFile, AnAbsolutePathStaysAsItIs)
{
    CCommandLineInfo info = Parse({"D:\\Music\\Song.mid"});
    // An absolute path is returned with its letter case unchanged and still counts as FileOpen.
    EXPECT_STREQ("D:\\Music\\Song.mid", info.m_strFileName);
    EXPECT_EQ(Open, (int)info.m_nShellCommand);
}

TEST(CommandLineFile, APathLongerThanMaxPathIsKeptWhole)
{
    std::string relative;
    // The names "folder0\" to "folder9\" are 8 characters each and "folder10\" to "folder29\" are
    // 9 each, which gives 80 + 180 = 260; adding "song.mid" makes 268, more than MAX_PATH.
    for (int i = 0; i < 30; i++)
        relative += "folder" + std::to_string(i) + "\\";
    relative += "song.mid";
    ASSERT_GT(relative.size(), (size_t)MAX_PATH);
    CCommandLineInfo info = Parse({relative.c_str()});
    EXPECT_EQ(CurrentDirectory() + relative, std::string(info.m_strFileName));
    // AfxFullPath is checked on its own too, since the parser and this function must give the same
    // full path when it is longer than MAX_PATH.
    EXPECT_EQ(CurrentDirectory() + relative, std::string(AfxFullPath(relative.c_str())));
}

// ok is what AfxParseDdeCommands must return; commands is used only when ok is TRUE.
struct DdeCase
{
    const char* text;
    BOOL ok;
    std::vector<std::vector<std::string>> commands; // verb, then its arguments
};

class DdeCommands : public testing::TestWithParam<DdeCase>
{
};

TEST_P(DdeCommands, Parse)
{
    const DdeCase& c = GetParam();
    std::vector<CDdeCommand> commands;
    EXPECT_EQ(c.ok, AfxParseDdeCommands(c.text, commands));
    // When parsing fails, whatever was left in commands is not checked.
    if (!c.ok)
        return;
    ASSERT_EQ(c.commands.size(), commands.size());
    for (size_t i = 0; i < commands.size(); i++) {
        std::vector<std::string> seen = {std::string(commands[i].strVerb)};
        for (const CString& arg : commands[i].args)
            seen.push_back(std::string(arg));
        EXPECT_EQ(c.commands[i], seen);
    }
}

// Arguments may be quoted or bare, and the verb keeps its case. Several bracketed commands are
// read in order, and spaces around tokens are ignored. Inside quotes, a doubled quote gives one
// quote character, while a comma or ")" is kept as text. "[close]" and "[close()]" parse the same.
// A missing "[" or ")", an unterminated quote, a missing "]", an empty "[]" or "", and any
// trailing text all fail.
INSTANTIATE_TEST_SUITE_P(
    Shell, DdeCommands,
    testing::Values(DdeCase{"[open(\"C:\\My Music\\a b.mid\")]", TRUE, {{"open", "C:\\My Music\\a b.mid"}}},
                    DdeCase{"[open(C:\\a.mid)]", TRUE, {{"open", "C:\\a.mid"}}},
                    DdeCase{"[Open(\"x\")]", TRUE, {{"Open", "x"}}},
                    DdeCase{"[printto(\"a.mid\",\"Printer One\",\"winspool\",\"LPT1:\")]",
                            TRUE,
                            {{"printto", "a.mid", "Printer One", "winspool", "LPT1:"}}},
                    DdeCase{"[open(\"a\")][print(\"b\")]", TRUE, {{"open", "a"}, {"print", "b"}}},
                    DdeCase{" [ open ( \"a\" , b ) ] ", TRUE, {{"open", "a", "b"}}},
                    DdeCase{"[open(\"say \"\"hi\"\".mid\")]", TRUE, {{"open", "say \"hi\".mid"}}},
                    DdeCase{"[open(\"a,b).mid\")]", TRUE, {{"open", "a,b).mid"}}},
                    DdeCase{"[close]", TRUE, {{"close"}}},
                    DdeCase{"[close()]", TRUE, {{"close"}}},
                    DdeCase{"open(\"a\")", FALSE, {}},
                    DdeCase{"[open(\"a\"]", FALSE, {}},
                    DdeCase{"[open(\"a)]", FALSE, {}},
                    DdeCase{"[open(\"a\")", FALSE, {}},
                    DdeCase{"[]", FALSE, {}},
                    DdeCase{"", FALSE, {}},
                    DdeCase{"[open(\"a\")] junk", FALSE, {}}));

} // namespace
