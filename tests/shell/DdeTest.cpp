// The shell's DDE open reaching a running program of the framework from
// another process: through ShellExecuteEx with the "open" verb, while the
// program runs and when the shell has to start it, and by a raw DDE client.
#include "ShellRegistration.h"

#include "ShellTestUtil.h"
#include "StartProcess.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

#include <dde.h>
#include <shellapi.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The DDE application name: it is registered with the file type and sent in the raw client's
// WM_DDE_INITIATE.
const char kApp[] = "shell_dde_app";

class Dde : public testing::Test
{
protected:
    // The process id goes into the extension, type and log names so that concurrent runs do not
    // collide in HKEY_CLASSES_ROOT or the temp directory. Any old log is deleted so that WaitFor
    // cannot match lines from an earlier run. The log path is passed through an environment
    // variable, which processes started from here inherit.
    void SetUp() override
    {
        std::string id = std::to_string(GetCurrentProcessId());
        ext = ".ddetst" + id;
        type = "DdeTest" + id + ".Document";
        exe = ProgramDir() + "shell_dde_app.exe";
        log = TempDir() + "shell_dde_" + id + ".log";
        DeleteFileA(log.c_str());
        SetEnvironmentVariableA("SHELL_DDE_LOG", log.c_str());
        ASSERT_TRUE(AfxRegisterShellFileType(ext.c_str(), type.c_str(), "Dde Test Document", exe.c_str(), TRUE, kApp, TRUE));
        song = TempDir() + "song " + id + ext;
        // A real file with the registered extension is created; its name holds a space.
        std::ofstream(song) << "MThd";
    }

    void TearDown() override
    {
        // Every process that logged "started " is killed, whether this test launched it or the
        // shell did, and each is waited on for up to 5 s so that its files are no longer in use
        // when they are deleted below.
        for (DWORD pid : Started()) {
            if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                TerminateProcess(h, 0);
                WaitForSingleObject(h, 5000);
                CloseHandle(h);
            }
        }
        AfxUnregisterShellFileType(ext.c_str(), type.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ext.c_str());
        DeleteFileA(song.c_str());
        DeleteFileA(log.c_str());
    }

    // The whole log is read on every call; if the file does not exist yet, the result is empty.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Waits until the log holds a line that begins with prefix.
    bool WaitFor(const std::string& prefix)
    {
        // The log is polled up to 1000 times at 10 ms intervals, which is about 10 s before the
        // wait gives up.
        for (int i = 0; i < 1000; i++) {
            for (const std::string& line : Lines())
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return true;
            Sleep(10);
        }
        return false;
    }

    std::vector<DWORD> Started()
    {
        std::vector<DWORD> pids;
        for (const std::string& line : Lines())
            if (line.compare(0, 8, "started ") == 0)
                pids.push_back(strtoul(line.c_str() + 8, NULL, 10));
        return pids;
    }

    void StartProgram()
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi;
        // The program is started directly, with its quoted path and no arguments; both handles are
        // closed at once because only the process id is needed afterwards.
        ASSERT_TRUE(midi_test::StartProcess(NULL, "\"" + exe + "\"", FALSE, NULL, NULL, &si, &pi)) << GetLastError();
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ASSERT_TRUE(WaitFor("started "));
        // The program answers DDE once its message loop runs: its window shows
        // just before, and then it answers a message sent to that window.
        HWND main = NULL;
        for (int i = 0; i < 1000 && !main; i++) {
            main = winharness::FindTopWindowOf(pi.dwProcessId, [](HWND) { return true; });
            if (!main)
                Sleep(10);
        }
        ASSERT_TRUE(main) << "the program showed no window";
        DWORD_PTR unused;
        // SendMessageTimeoutA with WM_NULL returns only once the window's thread is taking
        // messages, with a limit of 10 s.
        ASSERT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &unused)) << "it does not answer";
    }

    BOOL ShellOpen(const std::string& file)
    {
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof info;
        // SEE_MASK_FLAG_DDEWAIT makes the call wait for the DDE conversation to finish before it
        // returns, and SEE_MASK_FLAG_NO_UI stops error dialogs from blocking an unattended run.
        info.fMask = SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = "open";
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        return midi_test::ShellExecuteStart(&info);
    }

    std::string ext, type, exe, log, song;
};

TEST_F(Dde, ShellOpenReachesTheRunningProgram)
{
    StartProgram();
    ASSERT_TRUE(ShellOpen(song));
    ASSERT_TRUE(WaitFor("open "));
    std::vector<std::string> lines = Lines();
    // Exactly one start line and one open line are expected, and the single started process shows
    // that the shell talked to the running program instead of launching a second one.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("open " + song, lines[1]);
    EXPECT_EQ(1u, Started().size());
}

TEST_F(Dde, ShellOpenStartsTheProgramForDdeAndOpens)
{
    // No program is running here, so the shell has to launch it first and then send the open
    // command over DDE.
    ASSERT_TRUE(ShellOpen(song));
    ASSERT_TRUE(WaitFor("open "));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(2u, lines.size());
    // Started with "/dde" (command 4), then the file through DDE.
    EXPECT_EQ(" 4", lines[0].substr(lines[0].size() - 2));
    EXPECT_EQ("open " + song, lines[1]);
}

// A raw DDE client: WM_DDE_INITIATE to every window, WM_DDE_EXECUTE to the one
// that answered, the answer's status read back.
struct Client
{
    // server is the window that answered WM_DDE_INITIATE. acks counts answers to executes, and
    // status keeps the low word of the last answer.
    HWND hwnd = NULL, server = NULL;
    int acks = 0;
    WORD status = 0;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The user data is zero until the constructor stores this, so messages that arrive before
        // that fall through to DefWindowProcA.
        Client* self = (Client*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
        if (message == WM_DDE_ACK && self) {
            // The first ACK is the reply to the initiate; its lParam carries the two atoms, which
            // the client must delete. Later ACKs carry a packed pair whose low part is the status
            // and whose high part is the command handle posted by Execute, which is freed here.
            if (!self->server) {
                self->server = (HWND)wParam;
                GlobalDeleteAtom(LOWORD(lParam));
                GlobalDeleteAtom(HIWORD(lParam));
            } else {
                UINT_PTR lo = 0, hi = 0;
                UnpackDDElParam(WM_DDE_ACK, lParam, &lo, &hi);
                FreeDDElParam(WM_DDE_ACK, lParam);
                self->status = (WORD)lo;
                GlobalFree((HGLOBAL)hi);
                self->acks++;
            }
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    Client()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "DdeTestClient";
        RegisterClassA(&wc);
        hwnd = CreateWindowA("DdeTestClient", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)this);
        ATOM app = GlobalAddAtomA(kApp), topic = GlobalAddAtomA("System");
        // The broadcast is sent, not posted, so a server's ACK arrives while this call is running
        // and server is already set when the constructor returns; the atoms are needed only during
        // the call.
        SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, (WPARAM)hwnd, MAKELPARAM(app, topic));
        GlobalDeleteAtom(app);
        GlobalDeleteAtom(topic);
    }

    ~Client()
    {
        // The server is told that the conversation has ended before the window it talks to is
        // destroyed.
        if (server)
            PostMessageA(server, WM_DDE_TERMINATE, (WPARAM)hwnd, 0);
        DestroyWindow(hwnd);
    }

    // Sends one execute and waits for its answer; the status word.
    WORD Execute(const char* command)
    {
        // The command text goes into moveable, shared global memory, and Proc frees it when the
        // ACK returns the handle.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, strlen(command) + 1);
        strcpy((char*)GlobalLock(h), command);
        GlobalUnlock(h);
        int before = acks;
        PostMessageA(server, WM_DDE_EXECUTE, (WPARAM)hwnd, (LPARAM)h);
        // The ACK comes back as a posted message, so this thread pumps its own queue for up to 500
        // × 10 ms, about 5 s. If no ACK arrives, it returns 0xFFFF, which no test expects.
        for (int i = 0; i < 500 && acks == before; i++) {
            MSG msg;
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(10);
        }
        return acks > before ? status : 0xFFFF;
    }
};

TEST_F(Dde, ARawClientsCommandsAreAnsweredAndRelativePathsMadeFull)
{
    StartProgram();
    Client client;
    ASSERT_TRUE(client.server);
    // 0x8000 is the fAck bit of the DDE status word, meaning the server carried out the command.
    EXPECT_EQ(0x8000, client.Execute(("[open(\"" + song + "\")]").c_str()));
    // The program's own current directory makes the path full.
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    EXPECT_EQ(0x8000, client.Execute("[open(\"sub\\..\\relative.mid\")]"));
    // A file the program cannot open, an unknown command and bad syntax: not done.
    EXPECT_EQ(0, client.Execute("[open(\"missing.mid\")]"));
    EXPECT_EQ(0, client.Execute("[frobnicate(\"x\")]"));
    EXPECT_EQ(0, client.Execute("open(x)"));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("open " + song, lines[1]);
    // The relative path is resolved against the program's directory, which is the same as the
    // test's: for a directory "C:\t" the expected line is "open C:\t\relative.mid", with a
    // backslash added only if the directory does not already end with one.
    EXPECT_EQ(std::string("open ") + cwd + (cwd[strlen(cwd) - 1] == '\\' ? "" : "\\") + "relative.mid", lines[2]);
}

} // namespace
