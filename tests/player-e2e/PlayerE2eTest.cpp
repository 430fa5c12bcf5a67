// The real CorvanePlayer.exe, driven from this process as a user drives it:
// started without and with a file, the recent list, the transport, leaving,
// and inputs it cannot play. The player runs on the virtual device; what it
// sent there is read by the hook DLL inside its process.
#include "MidiImage.h"
#include "PlayerDriver.h"
#include "Shortcut.h"
#include "WinHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

using namespace e2e;
using namespace midi_test;

namespace {

const char kProfileKey[] = "Software\\Quistral Software\\Corvane Player - Program";
const char kAppKey[] = "Software\\Quistral Software\\Corvane Player - Program\\CorvanePlayer";

// View boxes and commands.
const int kFileBox = 1001, kElapsedBox = 1012, kTotalBox = 1018, kStateBox = 1019;
const int kPlay = 1011, kStop = 1013, kPause = 1015, kBackward = 1022, kForward = 1023;
const int kPosition = 1020, kSpeed = 1021, kChannels = 1055;
const UINT kRecentFile1 = 32783, kPlayAndLoop = 32799, kPlayRecentList = 32800, kFileOpen = 57601,
           kAppAbout = 57664, kHelpAbout = 32782;
const UINT kPlayerBackward = WM_USER + 102, kPlayerPlay = WM_USER + 103, kPlayerPause = WM_USER + 104,
           kPlayerStop = WM_USER + 105, kPlayerForward = WM_USER + 106;

// A piece of quarter notes on channel 0 at 120 beats a minute (half a second each).
Bytes Piece(int quarters)
{
    Bytes events = Cat({Tempo(0, 500000), Bytes{0, 0xC0, 0}});
    for (int i = 0; i < quarters; i++)
        events = Cat({events, NoteOn(0, 0, 60, 100), NoteOff(96, 0, 60, 0)});
    return SmfImage(96, {Cat({events, EndOfTrack(48)})}); // a quarter of a second of silence at the end
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// "hh:mm:ss" in seconds; -1 for any other text.
int Seconds(const std::string& text)
{
    unsigned h, m, s;
    char end;
    if (sscanf(text.c_str(), "%u:%u:%u%c", &h, &m, &s, &end) != 3)
        return -1;
    return (int)(h * 3600 + m * 60 + s);
}

// The end of playback as the device sees it: after the last note (or after
// the first `from` entries of the log), All Sound Off and Reset All Controllers
// on each of the 16 channels, then a reset and the close.
testing::AssertionResult SilencedAndClosed(const std::vector<DeviceEvent>& log, size_t from = 0)
{
    size_t close = log.size();
    while (close > 0 && log[close - 1].kind != "OutClose")
        close--;
    if (close < 2 || log[close - 2].kind != "OutReset")
        return testing::AssertionFailure() << "no reset and close at the end:\n" << Describe(log);
    for (size_t i = from; i < close; i++)
        if (log[i].kind == "OutShort" && (log[i].msg & 0xF0) == 0x90)
            from = i;
    for (DWORD channel = 0; channel < 16; channel++)
        for (DWORD controller : {0x78u, 0x79u}) {
            bool sent = false;
            for (size_t i = from; i < close && !sent; i++)
                sent = log[i].kind == "OutShort" && log[i].msg == (0xB0 | channel | controller << 8);
            if (!sent)
                return testing::AssertionFailure() << "controller " << controller << " not sent on channel " << channel
                                                   << ":\n" << Describe(log);
        }
    return testing::AssertionSuccess();
}

DWORD ProfileInt(const char* section, const char* value, DWORD missing = 0xFFFFFFFF)
{
    DWORD number = 0, size = sizeof number;
    std::string key = std::string(kAppKey) + "\\" + section;
    if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, NULL, &number, &size) != ERROR_SUCCESS)
        return missing;
    return number;
}

void SetProfileInt(const char* section, const char* value, DWORD number)
{
    std::string key = std::string(kAppKey) + "\\" + section;
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), value, REG_DWORD, &number, sizeof number));
}

std::string RegDefault(const std::string& path)
{
    char text[2048] = "";
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_CLASSES_ROOT, path.c_str(), NULL, RRF_RT_REG_SZ, NULL, text, &size) != ERROR_SUCCESS)
        return "<missing>";
    return text;
}

std::string ProfileString(const char* section, const char* value)
{
    char text[4096] = "";
    DWORD size = sizeof text;
    std::string key = std::string(kAppKey) + "\\" + section;
    if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, NULL, text, &size) != ERROR_SUCCESS)
        return "<missing>";
    return text;
}

void SetProfileString(const char* section, const char* value, const std::string& text)
{
    std::string key = std::string(kAppKey) + "\\" + section;
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), value, REG_SZ, text.c_str(),
                                             (DWORD)text.size() + 1));
}

bool KeyExists(HKEY root, const char* path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class PlayerE2e : public testing::Test
{
protected:
    void SetUp() override
    {
        // The players this case starts get the driver's default devices, whatever an earlier case chose.
        SetEnvironmentVariableA("VIRTMIDI_OUT", NULL);
        SetEnvironmentVariableA("VIRTMIDI_OUT_UNREADABLE", NULL);
        RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
        m_hadMidKey = KeyExists(HKEY_CLASSES_ROOT, ".mid");
        m_hadTypeKey = KeyExists(HKEY_CLASSES_ROOT, "CorvanePlayer.Document");
        m_dir = TempDir() + "corvane e2e " + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_dir.c_str(), NULL);
        m_long = File("long piece.mid", Piece(360)); // three minutes
        m_player.reset(new Player);
    }

    void TearDown() override
    {
        m_player.reset();
        RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
        if (!m_hadMidKey)
            RegDeleteTreeA(HKEY_CLASSES_ROOT, ".mid");
        if (!m_hadTypeKey)
            RegDeleteTreeA(HKEY_CLASSES_ROOT, "CorvanePlayer.Document");
        for (const std::string& path : m_files)
            DeleteFileA(path.c_str());
        RemoveDirectoryA(m_dir.c_str());
    }

    // A file of the scratch folder with these bytes; its full path.
    std::string File(const std::string& name, const Bytes& bytes)
    {
        std::string path = m_dir + "\\" + name;
        WriteBytes(path, bytes);
        m_files.push_back(path);
        return path;
    }

    Player& P() { return *m_player; }

    bool WaitForState(const char* state, DWORD timeoutMs = 5000)
    {
        return WaitUntil([&] { return P().Box(kStateBox) == state; }, timeoutMs);
    }
    bool WaitForNotes(size_t atLeast, DWORD timeoutMs = 5000)
    {
        return WaitUntil([&] { return CountNoteOns(P().Log()) >= atLeast; }, timeoutMs);
    }
    int Elapsed() { return Seconds(P().Box(kElapsedBox)); }

    std::string m_dir, m_long;
    std::vector<std::string> m_files;
    std::unique_ptr<Player> m_player;
    bool m_hadMidKey = false, m_hadTypeKey = false;
};

TEST_F(PlayerE2e, WithoutArgumentsShowsNoFileAndSendsNothing)
{
    ASSERT_TRUE(P().Start(""));
    EXPECT_EQ("No File", P().Box(kFileBox));
    // Timer 10 runs only for a path: two of its periods later the boxes are still empty.
    Sleep(1200);
    EXPECT_EQ("", P().Box(kStateBox));
    EXPECT_EQ("", P().Box(kElapsedBox));
    std::vector<DeviceEvent> log = P().Log();
    EXPECT_EQ(0u, CountKind(log, "OutOpen")) << Describe(log);
    EXPECT_EQ(0u, CountKind(log, "OutShort")) << Describe(log);
    EXPECT_EQ(0u, P().Close());
}

// How the command line names the file.
struct CommandLineCase
{
    const char* name;
    enum { Full, Short, Relative } form;
};
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class PlayerCommandLine : public PlayerE2e, public testing::WithParamInterface<CommandLineCase>
{
};

TEST_P(PlayerCommandLine, PlaysTheFileAndRemembersItAtExit)
{
    std::string args, cwd, path = m_long; // the document's path: the one given, made full
    switch (GetParam().form) {
    case CommandLineCase::Full:
        args = Quoted(m_long);
        break;
    case CommandLineCase::Short: {
        char shortPath[MAX_PATH] = "";
        ASSERT_NE(0u, GetShortPathNameA(m_long.c_str(), shortPath, MAX_PATH));
        ASSERT_EQ(nullptr, strchr(shortPath, ' ')) << shortPath;
        args = path = shortPath;
        break;
    }
    case CommandLineCase::Relative:
        args = Quoted("long piece.mid");
        cwd = m_dir;
        break;
    }
    ASSERT_TRUE(P().Start(args, cwd));
    EXPECT_EQ(path, P().Box(kFileBox));
    std::string name = path.substr(path.rfind('\\') + 1);
    EXPECT_EQ(name + " - CorvanePlayer", P().Title());
    EXPECT_TRUE(WaitForState("Playing")) << P().Box(kStateBox);
    EXPECT_TRUE(WaitForNotes(2)) << Describe(P().Log());
    EXPECT_EQ(0u, P().Close());
    EXPECT_EQ(path.substr(0, path.rfind('\\')), ProfileString("Settings", "Default Directory"));
    EXPECT_EQ(path, ProfileString("Recent File List", "File1"));
}

INSTANTIATE_TEST_SUITE_P(Forms, PlayerCommandLine,
                         testing::Values(CommandLineCase{"FullPath", CommandLineCase::Full},
                                         CommandLineCase{"ShortPath", CommandLineCase::Short},
                                         CommandLineCase{"RelativePath", CommandLineCase::Relative}),
                         [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

// The view's transport, through its buttons or through the caption's messages
// to the main frame.
struct TransportCase
{
    const char* name;
    bool caption;
};
void PrintTo(const TransportCase& c, std::ostream* out) { *out << c.name; }

class PlayerTransport : public PlayerE2e, public testing::WithParamInterface<TransportCase>
{
protected:
    void Do(int button, UINT message)
    {
        if (GetParam().caption)
            P().Send(P().Main(), message);
        else
            P().Click(button);
    }
};

TEST_P(PlayerTransport, PausesResumesSeeksStopsAndPlaysAgain)
{
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    ASSERT_TRUE(WaitForState("Playing"));
    ASSERT_TRUE(WaitForNotes(2));

    Do(kPause, kPlayerPause);
    ASSERT_TRUE(WaitForState("Paused"));
    std::vector<DeviceEvent> paused = P().Log();
    Sleep(1200); // two notes' time: nothing more is sent while paused
    std::vector<DeviceEvent> later = P().Log();
    EXPECT_EQ(CountNoteOns(paused), CountNoteOns(later)) << Describe(later);
    EXPECT_TRUE(SilencedAndClosed(later));

    Do(kPause, kPlayerPause); // again: resumes
    ASSERT_TRUE(WaitForState("Playing"));
    EXPECT_TRUE(WaitForNotes(CountNoteOns(later) + 2)) << Describe(P().Log());

    int before = Elapsed();
    Do(kForward, kPlayerForward);
    EXPECT_TRUE(WaitUntil([&] { return Elapsed() >= before + 30; })) << P().Box(kElapsedBox);
    before = Elapsed();
    Do(kBackward, kPlayerBackward);
    EXPECT_TRUE(WaitUntil([&] { return Elapsed() >= 0 && Elapsed() <= before - 28; })) << P().Box(kElapsedBox);

    // The stop silences the device itself: a seek's All Sound Off before it does not count.
    const size_t beforeStop = P().Log().size();
    Do(kStop, kPlayerStop);
    ASSERT_TRUE(WaitForState("Stopped"));
    size_t stopped = CountNoteOns(P().Log());
    EXPECT_TRUE(SilencedAndClosed(P().Log(), beforeStop));
    Sleep(1200);
    EXPECT_EQ(stopped, CountNoteOns(P().Log()));

    Do(kPlay, kPlayerPlay); // from the start of the document's file
    EXPECT_TRUE(WaitForState("Playing"));
    EXPECT_TRUE(WaitForNotes(stopped + 1));
    EXPECT_LE(Elapsed(), 5);
    EXPECT_EQ(0u, P().Close());
}

INSTANTIATE_TEST_SUITE_P(Controls, PlayerTransport,
                         testing::Values(TransportCase{"Buttons", false}, TransportCase{"CaptionMessages", true}),
                         [](const testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

TEST_F(PlayerE2e, ClosingWhilePlayingSilencesAndClosesTheDeviceAndWritesTheRecentList)
{
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    ASSERT_TRUE(WaitForNotes(2));
    P().Keep();
    EXPECT_EQ(0u, P().Close());
    std::vector<DeviceEvent> log = P().KeptLog();
    EXPECT_EQ(1u, CountKind(log, "OutOpen")) << Describe(log);
    EXPECT_EQ(1u, CountKind(log, "OutClose")) << Describe(log);
    EXPECT_TRUE(SilencedAndClosed(log));
    EXPECT_EQ(m_long, ProfileString("Recent File List", "File1"));
}

// The recent list preset in the profile: File1 to File16 name pieces of the
// scratch folder, but File5 is empty and File7 names a file that is not there.
struct RecentCase
{
    const char* name;
    int n; // command 32782 + n
    enum { Plays, Nothing } outcome;
};
void PrintTo(const RecentCase& c, std::ostream* out) { *out << c.name; }

class PlayerRecentList : public PlayerE2e, public testing::WithParamInterface<RecentCase>
{
protected:
    void SetUp() override
    {
        PlayerE2e::SetUp();
        for (int n = 1; n <= 16; n++) {
            char name[32];
            snprintf(name, sizeof name, "recent %02d.mid", n);
            std::string path = n == 7 ? m_dir + "\\gone.mid" : n == 5 ? "" : File(name, Piece(8));
            m_recent.push_back(path);
            SetProfileString("Recent File List", ("File" + std::to_string(n)).c_str(), path);
        }
    }
    std::vector<std::string> m_recent; // entry n - 1 for File n
};

TEST_P(PlayerRecentList, TheCommandOpensTheEntryOrLeavesThePlayerAsItWas)
{
    const RecentCase& c = GetParam();
    ASSERT_TRUE(P().Start(""));
    std::string title = P().Title();
    P().Command(kRecentFile1 + c.n - 1);
    if (c.outcome == RecentCase::Plays) {
        std::string path = m_recent[c.n - 1];
        EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == path; })) << P().Box(kFileBox);
        EXPECT_EQ(path.substr(path.rfind('\\') + 1) + " - CorvanePlayer", P().Title());
        EXPECT_TRUE(WaitForNotes(1)) << Describe(P().Log());
        EXPECT_EQ(0u, P().Close());
        EXPECT_EQ(path, ProfileString("Recent File List", "File1"));
        return;
    }
    // A missing file may be reported: the box is dismissed.
    if (HWND box = P().WaitForDialog(2000))
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    Sleep(1000);
    EXPECT_EQ("No File", P().Box(kFileBox));
    EXPECT_EQ(title, P().Title());
    EXPECT_EQ(0u, CountKind(P().Log(), "OutOpen"));
    EXPECT_EQ(0u, P().Close());
    EXPECT_EQ(m_recent[0], ProfileString("Recent File List", "File1"));
    EXPECT_EQ(m_recent[6], ProfileString("Recent File List", "File7"));
}

INSTANTIATE_TEST_SUITE_P(Entries, PlayerRecentList,
                         testing::Values(RecentCase{"First", 1, RecentCase::Plays},
                                         RecentCase{"Sixteenth", 16, RecentCase::Plays},
                                         RecentCase{"Empty", 5, RecentCase::Nothing},
                                         RecentCase{"Missing", 7, RecentCase::Nothing}),
                         [](const testing::TestParamInfo<RecentCase>& info) { return info.param.name; });

// Files on the command line that open but hold little or nothing to play.
struct BadFileCase
{
    const char* name;
    Bytes bytes;
    const char* state;         // what the player shows once its display has run
    std::vector<DWORD> played; // the short messages of one play of the file; none: nothing plays
};
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

class PlayerBadFile : public PlayerE2e, public testing::WithParamInterface<BadFileCase>
{
};

// The short messages the device received, in order.
std::vector<DWORD> ShortMessages(const std::vector<DeviceEvent>& log)
{
    std::vector<DWORD> messages;
    for (const DeviceEvent& e : log)
        if (e.kind == "OutShort")
            messages.push_back(e.msg);
    return messages;
}

TEST_P(PlayerBadFile, OpensAndPlaysWhatStandsBeforeTheDamageOrNothing)
{
    const BadFileCase& c = GetParam();
    std::string path = File(std::string(c.name) + ".mid", c.bytes);
    ASSERT_TRUE(P().Start(Quoted(path)));
    EXPECT_EQ(path, P().Box(kFileBox));
    // The display's timer has run once the state box says something.
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kStateBox) != ""; })) << "the state box stayed empty";
    if (!c.played.empty()) {
        // The piece plays again and again ("Play Loop" is on by default): two plays in a row.
        std::vector<DWORD> twice = c.played;
        twice.insert(twice.end(), c.played.begin(), c.played.end());
        EXPECT_TRUE(WaitUntil([&] { return ShortMessages(P().Log()).size() >= twice.size(); }, 20000))
            << Describe(P().Log());
        std::vector<DeviceEvent> log = P().Log();
        std::vector<DWORD> received = ShortMessages(log);
        received.resize(std::min(received.size(), twice.size()));
        EXPECT_EQ(twice, received) << Describe(log);
        EXPECT_EQ(1u, CountKind(log, "OutOpen")) << Describe(log);
        EXPECT_EQ(0u, CountKind(log, "OutClose")) << Describe(log);
    } else {
        std::vector<DeviceEvent> log = P().Log();
        EXPECT_EQ(0u, CountNoteOns(log)) << Describe(log);
        EXPECT_EQ(CountKind(log, "OutOpen"), CountKind(log, "OutClose")) << Describe(log);
    }
    EXPECT_EQ(c.state, P().Box(kStateBox));
    // And it still answers.
    P().Click(kPlay);
    P().Click(kForward);
    EXPECT_EQ(path, P().Box(kFileBox));
    EXPECT_EQ(0u, P().Close());
}

// Two whole notes, then the track is cut inside the third note-on (its two data
// bytes are missing) and its length names more bytes than the file has.
Bytes Damaged()
{
    Bytes image = Piece(8);
    image.resize(image.size() / 2);
    image[20] = 0xFF;
    return image;
}

INSTANTIATE_TEST_SUITE_P(Inputs, PlayerBadFile,
                         // The chunk is read up to the end of the file: the cut note-on plays
                         // with its missing bytes as 0 (note 0, velocity 0).
                         testing::Values(BadFileCase{"Damaged", Damaged(), "Playing",
                                                     {0xC0, 0x643C90, 0x3C80, 0x643C90, 0x3C80, 0x90}},
                                         BadFileCase{"Empty", Bytes(), "Stopped", {}},
                                         BadFileCase{"NotMidi", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "Stopped", {}}),
                         [](const testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

// Arguments the framework cannot open as a document.
struct UnopenableCase
{
    const char* name;
    enum { Missing, Directory, Long } input;
};
void PrintTo(const UnopenableCase& c, std::ostream* out) { *out << c.name; }

class PlayerUnopenable : public PlayerE2e, public testing::WithParamInterface<UnopenableCase>
{
};

TEST_P(PlayerUnopenable, IsReportedAndTheProgramEndsWithoutAWindow)
{
    std::string input = GetParam().input == UnopenableCase::Missing     ? m_dir + "\\not there.mid"
                        : GetParam().input == UnopenableCase::Directory ? m_dir
                                                                        : m_dir + "\\" + std::string(2000, 'x') + ".mid";
    ASSERT_TRUE(P().Launch(Quoted(input)));
    HWND box = P().WaitForDialog();
    ASSERT_NE(nullptr, box) << "no message box";
    EXPECT_NE("", Player::MessageText(box));
    EXPECT_EQ(nullptr, P().FindMain());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0u, P().Wait(10000));
    EXPECT_EQ(nullptr, P().FindMain());
}

INSTANTIATE_TEST_SUITE_P(Arguments, PlayerUnopenable,
                         testing::Values(UnopenableCase{"MissingFile", UnopenableCase::Missing},
                                         UnopenableCase{"Directory", UnopenableCase::Directory},
                                         UnopenableCase{"PathOf2000Characters", UnopenableCase::Long}),
                         [](const testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

// File > Open: the framework's dialog filled in and confirmed.
struct OpenCase
{
    const char* name;
    enum { Existing, Directory, Missing } input;
    bool reported; // a message box over the dialog tells the user
};
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class PlayerFileOpen : public PlayerE2e, public testing::WithParamInterface<OpenCase>
{
};

TEST_P(PlayerFileOpen, TheDialogOpensTheFileOrTheErrorIsDismissedAndThePlayerGoesOn)
{
    std::string input;
    switch (GetParam().input) {
    case OpenCase::Existing: input = m_long; break;
    case OpenCase::Directory: input = m_dir; break;
    case OpenCase::Missing: input = m_dir + "\\missing.mid"; break;
    }
    ASSERT_TRUE(P().Start(""));
    P().Command(kFileOpen);
    HWND dialog = P().WaitForDialog();
    ASSERT_NE(nullptr, dialog) << "no open dialog";
    // The file name box of the dialog (a combo box with its edit).
    HWND name = GetDlgItem(dialog, 0x47C);
    ASSERT_NE(nullptr, name);
    SendMessageA(name, WM_SETTEXT, 0, (LPARAM)input.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    if (GetParam().input == OpenCase::Existing) {
        EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == m_long; })) << P().Box(kFileBox);
        EXPECT_TRUE(WaitForNotes(1));
    } else {
        // The dialog's answer first: a message box over it, or the dialog stays.
        HWND box = NULL;
        WaitUntil([&] { return (box = P().Dialog(dialog)) != NULL; }, 3000);
        EXPECT_EQ(GetParam().reported, box != NULL) << (box ? Player::MessageText(box) : "");
        if (box) {
            printf("%s\n", Player::MessageText(box).c_str());
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        }
        EXPECT_TRUE(IsWindowVisible(dialog));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
        EXPECT_EQ("No File", P().Box(kFileBox));
        EXPECT_EQ(0u, CountKind(P().Log(), "OutOpen"));
    }
    EXPECT_EQ(nullptr, P().Dialog());
    EXPECT_EQ(0u, P().Close());
}

INSTANTIATE_TEST_SUITE_P(Inputs, PlayerFileOpen,
                         testing::Values(OpenCase{"ExistingFile", OpenCase::Existing, false},
                                         OpenCase{"Directory", OpenCase::Directory, false},
                                         OpenCase{"MissingFile", OpenCase::Missing, true}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

TEST_F(PlayerE2e, TheShellVerbWrittenAtStartPlaysTheFileInANewProcess)
{
    ASSERT_TRUE(P().Start(""));
    std::string type = RegDefault(".mid");
    ASSERT_EQ("CorvanePlayer.Document", type);
    EXPECT_EQ("Play using Corv&anePlayer", RegDefault(type + "\\shell\\corvplay"));
    std::string command = RegDefault(type + "\\shell\\corvplay\\command");
    EXPECT_EQ("\"" + ProgramDir() + "CorvanePlayer.exe\" \"%1\"", command);
    size_t arg = command.find("%1");
    ASSERT_NE(std::string::npos, arg);
    command.replace(arg, 2, m_long);

    Player second;
    ASSERT_TRUE(second.LaunchCommandLine(command));
    ASSERT_TRUE(second.WaitForMain());
    EXPECT_NE(P().ProcessId(), second.ProcessId());
    EXPECT_EQ(m_long, second.Box(kFileBox));
    EXPECT_TRUE(WaitUntil([&] { return CountNoteOns(second.Log()) >= 1; }));
    EXPECT_EQ(0u, second.Close());
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, ShellOpenWhileThePlayerRunsPlaysInThatProcess)
{
    ASSERT_TRUE(P().Start(""));
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = m_long.c_str();
    info.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExA(&info)) << GetLastError();
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == m_long; })) << P().Box(kFileBox);
    EXPECT_TRUE(WaitForNotes(1));
    EXPECT_EQ(1, CountPlayerWindows());
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, TheFirstDroppedFilePlays)
{
    std::string other = File("other.mid", Piece(8));
    ASSERT_TRUE(P().Start(""));
    EXPECT_EQ("posted", P().Ask("drop\t" + HandleText(P().Main()) + "\t" + m_long + "\t" + other));
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == m_long; })) << P().Box(kFileBox);
    EXPECT_TRUE(WaitForNotes(1));
    EXPECT_EQ(0u, P().Close());
    EXPECT_EQ(m_long, ProfileString("Recent File List", "File1"));
}

TEST_F(PlayerE2e, StartedMinimizedItShowsMinimizedAndTheNextOpenShowsItNormally)
{
    P().ShowAs(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    EXPECT_TRUE(IsIconic(P().Main()));
    EXPECT_TRUE(WaitForNotes(1));
    std::string other = File("other.mid", Piece(8));
    EXPECT_EQ("posted", P().Ask("drop\t" + HandleText(P().Main()) + "\t" + other));
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == other; })) << P().Box(kFileBox);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(P().Main()); }));
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, ADroppedShortcutPlaysItsTargetAndTheListsKeepTheTarget)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(NULL)));
    std::string link = File("shortcut to the long piece.lnk", Bytes());
    ASSERT_TRUE(MakeShortcut(link, m_long));
    CoUninitialize();
    ASSERT_TRUE(P().Start(""));
    EXPECT_EQ("posted", P().Ask("drop\t" + HandleText(P().Main()) + "\t" + link));
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == m_long; })) << P().Box(kFileBox);
    EXPECT_TRUE(WaitForNotes(1));
    EXPECT_NE(std::string::npos, P().Title().find("long piece.mid")) << P().Title();
    EXPECT_EQ(0u, P().Close());
    EXPECT_EQ(m_long, ProfileString("Recent File List", "File1"));
}

TEST_F(PlayerE2e, ReleasingThePositionSliderSeeksToItsSecond)
{
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    ASSERT_TRUE(WaitForState("Playing"));
    EXPECT_EQ("00:03:00", P().Box(kTotalBox));
    EXPECT_EQ("90", P().Ask("release\t" + HandleText(P().Control(kPosition)) + "\t90"));
    EXPECT_TRUE(WaitUntil([&] { return Elapsed() >= 90 && Elapsed() < 95; })) << P().Box(kElapsedBox);
    EXPECT_EQ(0u, P().Close());
}

// Milliseconds between the note-ons of a log, the median.
DWORD MedianNoteSpacing(const std::vector<DeviceEvent>& log, size_t from)
{
    std::vector<DWORD> times, gaps;
    for (size_t i = from; i < log.size(); i++)
        if (log[i].kind == "OutShort" && (log[i].msg & 0xF0) == 0x90)
            times.push_back(log[i].ms);
    for (size_t i = 1; i < times.size(); i++)
        gaps.push_back(times[i] - times[i - 1]);
    if (gaps.empty())
        return 0;
    std::sort(gaps.begin(), gaps.end());
    return gaps[gaps.size() / 2];
}

TEST_F(PlayerE2e, ReleasingTheSpeedSliderAtItsTopHalvesTheSpacingOfTheNotes)
{
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    ASSERT_TRUE(WaitForNotes(4, 8000));
    DWORD normal = MedianNoteSpacing(P().Log(), 0);
    size_t from = P().Log().size();
    EXPECT_EQ("100", P().Ask("release\t" + HandleText(P().Control(kSpeed)) + "\t100"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<DeviceEvent> log = P().Log();
            return CountNoteOns(std::vector<DeviceEvent>(log.begin() + (std::ptrdiff_t)from, log.end())) >= 8;
        },
        8000));
    DWORD fast = MedianNoteSpacing(P().Log(), from);
    EXPECT_NEAR(500.0, normal, 60.0);
    EXPECT_NEAR(normal / 2.0, fast, 60.0) << Describe(P().Log());
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, TheOptionsToggleTheirProfileValues)
{
    ASSERT_TRUE(P().Start(""));
    struct Option
    {
        UINT command;
        const char* value;
        DWORD first, second;
    };
    for (Option o : {Option{kPlayAndLoop, "Play Loop", 0, 8}, Option{kPlayRecentList, "Play Recent", 8, 0}}) {
        P().Command(o.command);
        EXPECT_TRUE(WaitUntil([&] { return ProfileInt("Settings", o.value) == o.first; })) << o.value;
        P().Command(o.command);
        EXPECT_TRUE(WaitUntil([&] { return ProfileInt("Settings", o.value) == o.second; })) << o.value;
    }
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, WithPlayAndLoopAPieceStartsAgainAtItsEnd)
{
    std::string piece = File("short.mid", Piece(2)); // a second long
    ASSERT_TRUE(P().Start(Quoted(piece)));
    EXPECT_TRUE(WaitForNotes(6, 8000)) << Describe(P().Log());
    EXPECT_EQ(1u, CountKind(P().Log(), "OutOpen"));
    EXPECT_EQ(piece, P().Box(kFileBox));
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, WithPlayRecentListTheNextEntryPlaysAndAnEmptyOneEndsTheList)
{
    std::string first = File("first.mid", Piece(2)), second = File("second.mid", Piece(2));
    SetProfileString("Recent File List", "File1", first);
    SetProfileString("Recent File List", "File2", second);
    SetProfileInt("Settings", "Play Recent", 8);
    SetProfileInt("Settings", "Play Loop", 0);
    ASSERT_TRUE(P().Start(Quoted(first)));
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == second; }, 8000)) << P().Box(kFileBox);
    EXPECT_TRUE(WaitUntil([&] { return P().Box(kFileBox) == "No File"; }, 8000)) << P().Box(kFileBox);
    // The list plays in the view: the document and its title stay the first file's.
    EXPECT_EQ("first.mid - CorvanePlayer", P().Title());
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, TheDisplayShowsTimesStateAndTheChannels)
{
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    ASSERT_TRUE(WaitForState("Playing"));
    EXPECT_EQ("00:03:00", P().Box(kTotalBox));
    EXPECT_TRUE(WaitUntil([&] { return Elapsed() >= 2; })) << P().Box(kElapsedBox);
    EXPECT_LE(Elapsed(), 6);
    std::string list = P().Ask("list\t" + HandleText(P().Control(kChannels)));
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = list.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(list.substr(at, end - at));
    ASSERT_EQ(16u, rows.size()) << list;
    EXPECT_EQ("Acoustic Grand Piano", rows[0].substr(rows[0].find('\t') + 1)) << rows[0];
    for (size_t i = 0; i < rows.size(); i++) {
        int image = atoi(rows[i].c_str());
        EXPECT_TRUE(image >= 2 && image <= 10) << i << ": " << rows[i];
        if (i > 0) {
            EXPECT_EQ("2\t", rows[i]) << "a silent channel without an instrument";
        }
    }
    EXPECT_EQ(0u, P().Close());
}

TEST_F(PlayerE2e, TheDeviceListNamesEveryOutputAndTheChoiceIsUsedByTheNextPlay)
{
    SetEnvironmentVariableA("VIRTMIDI_OUT", "Port A:port|Broken:port|Synth C:fmsynth|Soft D:swsynth");
    SetEnvironmentVariableA("VIRTMIDI_OUT_UNREADABLE", "1");
    ASSERT_TRUE(P().Start(Quoted(m_long)));
    HWND combo = P().DeviceCombo();
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ("0\nNo Output Device Selected\nPort A (MIDI hardware port)\nDevice 1 (Unknown)\n"
              "Synth C (FM synthesizer)\nSoft D (Unknown)\n",
              P().Ask("combo\t" + HandleText(combo)));
    // The library's automatic choice gives up at the device it cannot read.
    EXPECT_TRUE(WaitForState("Stopped"));
    EXPECT_EQ(0u, CountKind(P().Log(), "OutOpen"));

    // The user picks "Synth C": the list tells its bar, which passes it to the frame.
    P().Send(combo, CB_SETCURSEL, 3);
    P().Send(GetParent(combo), WM_COMMAND, MAKEWPARAM(1000, CBN_SELENDOK), (LPARAM)combo);
    EXPECT_EQ(3u, ProfileInt("Settings", "Device"));
    P().Click(kPlay);
    EXPECT_TRUE(WaitUntil([&] { return CountKind(P().Log(), "OutOpen") == 1; })) << Describe(P().Log());
    EXPECT_TRUE(WaitForNotes(1));
    std::vector<DeviceEvent> log = P().Log();
    auto open = std::find_if(log.rbegin(), log.rend(), [](const DeviceEvent& e) { return e.kind == "OutOpen"; });
    ASSERT_NE(log.rend(), open);
    EXPECT_EQ(2u, open->device) << Describe(log);
    EXPECT_EQ(0u, P().Close());
}

// The About box from both of its commands, closed with OK.
class PlayerAbout : public PlayerE2e, public testing::WithParamInterface<UINT>
{
};

TEST_P(PlayerAbout, ShowsTheBoxAndClosesItWithOk)
{
    ASSERT_TRUE(P().Start(""));
    P().Command(GetParam());
    HWND box = P().WaitForDialog();
    ASSERT_NE(nullptr, box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return P().Dialog() == NULL; }));
    EXPECT_EQ("No File", P().Box(kFileBox));
    EXPECT_EQ(0u, P().Close());
}

INSTANTIATE_TEST_SUITE_P(Commands, PlayerAbout, testing::Values(kAppAbout, kHelpAbout));

// A fault inside the player, made by the hook: the frame's caption paint
// message with its request at an unreadable address, which the frame's handler
// reads when the message loop dispatches it. The player ends with its crash
// report, in TEMP or, without TEMP, beside the program, naming the player's own
// functions with their source lines (the program's debug information lives in
// its .debug file), and the program file stays as it was.
struct CrashCase
{
    const char* name;
    bool temp; // TEMP names a folder of the case's own; else TEMP is not set
};
void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class PlayerCrash : public PlayerE2e, public testing::WithParamInterface<CrashCase>
{
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The report files of a folder: "*CorvanePlayer.err".
std::vector<std::string> PlayerReports(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*CorvanePlayer.err").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// "YYYYMMDD_HHMM_CorvanePlayer.err" for every minute from one time to another.
std::vector<std::string> ReportNamesBetween(SYSTEMTIME from, SYSTEMTIME to)
{
    std::vector<std::string> names;
    FILETIME f, t;
    SystemTimeToFileTime(&from, &f);
    SystemTimeToFileTime(&to, &t);
    const ULONGLONG minute = 60ULL * 10000000ULL;
    ULONGLONG at = (ULONGLONG(f.dwHighDateTime) << 32 | f.dwLowDateTime) / minute * minute;
    const ULONGLONG end = ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime;
    for (; at <= end; at += minute) {
        FILETIME ft = {DWORD(at), DWORD(at >> 32)};
        SYSTEMTIME st;
        FileTimeToSystemTime(&ft, &st);
        char name[64];
        snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d_CorvanePlayer.err", st.wYear, st.wMonth, st.wDay,
                 st.wHour, st.wMinute);
        names.push_back(name);
    }
    return names;
}

// Whether a frame line ends with a source file ending in file and its line number.
bool EndsWithLine(const std::string& frame, const std::string& file)
{
    const size_t at = frame.rfind(file + " line ");
    if (at == std::string::npos || frame.find('\t') > at)
        return false;
    const std::string number = frame.substr(at + file.size() + 6);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

TEST_P(PlayerCrash, AFaultInsideWritesThePlayersReportAndTheProgramStays)
{
    const std::string program = ProgramDir() + "CorvanePlayer.exe";
    const std::string original = ReadAll(program);
    ASSERT_FALSE(original.empty());
    const std::string folder = GetParam().temp ? m_dir + "\\reports" : ProgramDir().substr(0, ProgramDir().size() - 1);
    CreateDirectoryA(folder.c_str(), NULL);
    for (const std::string& name : PlayerReports(folder))
        DeleteFileA((folder + "\\" + name).c_str());

    // The player takes this process's environment as it is when it starts.
    char temp[MAX_PATH] = "";
    GetEnvironmentVariableA("TEMP", temp, sizeof temp);
    SetEnvironmentVariableA("TEMP", GetParam().temp ? folder.c_str() : NULL);
    SYSTEMTIME started, ended;
    GetLocalTime(&started);
    const bool shown = P().Start("");
    SetEnvironmentVariableA("TEMP", temp);
    ASSERT_TRUE(shown);
    EXPECT_EQ(P().Ask("fault\t" + HandleText(P().Main())), "posted");
    const DWORD code = P().Wait(60000);
    GetLocalTime(&ended);
    EXPECT_NE(code, (DWORD)STILL_ACTIVE) << "the player did not end";

    const std::vector<std::string> reports = PlayerReports(folder);
    ASSERT_EQ(reports.size(), 1u);
    if (GetParam().temp)
        EXPECT_THAT(ReportNamesBetween(started, ended), testing::Contains(reports[0]));
    else
        EXPECT_EQ(reports[0], "CorvanePlayer.err");
    const std::string report = ReadAll(folder + "\\" + reports[0]);
    DeleteFileA((folder + "\\" + reports[0]).c_str());
    if (GetParam().temp)
        RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(ReadAll(program), original) << "the program file was changed";

    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    ASSERT_GE(lines.size(), 3u) << report;
    EXPECT_EQ(lines[0], "**** Exception Handler Report");
    EXPECT_EQ(lines[1], "Exception code: C0000005 ACCESS_VIOLATION");
    EXPECT_THAT(lines[2], testing::EndsWith("\\CorvanePlayer.exe")) << "the fault is not in the player's code";
    // The faulting frame is the handler of the player's frame, with its line.
    auto stack = std::find(lines.begin(), lines.end(), "**** Call stack:");
    ASSERT_TRUE(stack != lines.end() && lines.end() - stack > 3) << report;
    EXPECT_THAT(stack[2], testing::HasSubstr("OnPaintCaption+")) << report;
    EXPECT_TRUE(EndsWithLine(stack[2], "\\player\\MainFrame.cpp")) << report;
    // Its callers in the player: the framework's dispatch of the message, with their lines.
    int named = 0;
    for (auto line = stack + 3; line != lines.end() && !line->empty(); ++line)
        named += line->find("\\framework\\") != std::string::npos && EndsWithLine(*line, ".cpp");
    EXPECT_GE(named, 2) << report;
    EXPECT_EQ(lines.back(), "**** End Of Report");
}

INSTANTIATE_TEST_SUITE_P(Reports, PlayerCrash,
                         testing::Values(CrashCase{"InTemp", true}, CrashCase{"BesideTheProgram", false}),
                         [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// Start-up switches: after registration or printing there is nothing more to
// do and the program ends; started for OLE it waits as a server, windowless.
struct SwitchCase
{
    const char* name;
    const char* args; // %s: a piece
    bool reports;     // a box tells the user (no printer), which the test dismisses
    bool serves;      // stays running without a window
};
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class PlayerSwitch : public PlayerE2e, public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(PlayerSwitch, EndsOrServesWithoutAWindowAndWithoutHanging)
{
    std::string args = GetParam().args;
    size_t at = args.find("%s");
    if (at != std::string::npos)
        args.replace(at, 2, Quoted(m_long));
    ASSERT_TRUE(P().Launch(args));
    if (GetParam().serves) {
        EXPECT_EQ((DWORD)STILL_ACTIVE, P().Wait(2000));
        EXPECT_EQ(nullptr, P().FindMain());
        EXPECT_EQ(nullptr, P().Dialog());
        return; // the driver ends the server
    }
    DWORD code = STILL_ACTIVE;
    int boxes = 0;
    for (int i = 0; i < 20 && code == STILL_ACTIVE; i++) {
        if (HWND box = P().Dialog()) {
            if (!boxes++) {
                // A box that Wine draws, caption buttons and all: a picture to look at.
                Sleep(300);
                RECT rect;
                GetWindowRect(box, &rect);
                HDC screen = GetDC(NULL);
                winharness::SaveScreenshot(winharness::CaptureDC(screen, rect.left, rect.top, rect.right - rect.left,
                                                                 rect.bottom - rect.top),
                                           std::string("player-box-") + GetParam().name);
                ReleaseDC(NULL, screen);
            }
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        }
        EXPECT_EQ(nullptr, P().FindMain());
        code = P().Wait(1000);
    }
    EXPECT_EQ(0u, code);
    EXPECT_EQ(GetParam().reports, boxes > 0);
}

// The caption buttons of the boxes and dialogs that Wine draws itself (message
// boxes, the file and print dialogs) are characters of its symbol font; without
// that font a letter stands there. The close button's cross is the same mirrored
// left to right and top to bottom, a letter is not.
TEST(WineCaptionButtons, CloseButtonIsACross)
{
    const int size = 4 * GetSystemMetrics(SM_CYSIZE);
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect = {0, 0, size, size};
    EXPECT_TRUE(DrawFrameControl(dc, &rect, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    const winharness::Pixels button = winharness::CaptureDC(dc, 0, 0, size, size);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The glyph: dark pixels inside the button's edges.
    auto dark = [&](int x, int y) {
        COLORREF c = button.At(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96;
    };
    const int edge = 3;
    int left = size, right = -1, top = size, bottom = -1, count = 0;
    for (int y = edge; y < size - edge; y++)
        for (int x = edge; x < size - edge; x++)
            if (dark(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                count++;
            }
    ASSERT_GT(count, 0) << "no glyph in the close button";
    int unlike = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            unlike += dark(x, y) != dark(left + right - x, y) || dark(x, y) != dark(x, top + bottom - y);
    EXPECT_LE(unlike, count / 10) << "the close button shows no cross (" << unlike << " of " << count
                                  << " glyph pixels unmatched): are Wine's fonts installed and in the prefix's font path?";
}

INSTANTIATE_TEST_SUITE_P(Switches, PlayerSwitch,
                         testing::Values(SwitchCase{"Regserver", "/Regserver", false, false},
                                         SwitchCase{"Unregserver", "-Unregserver", false, false},
                                         SwitchCase{"PrintWithoutPrinter", "/p %s", true, false},
                                         SwitchCase{"Embedding", "/Embedding", false, true},
                                         SwitchCase{"Automation", "-Automation", false, true}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

} // namespace
