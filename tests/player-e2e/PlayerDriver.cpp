/*
 * Drives a running player from the test process. Start launches it and waits until a top-level
 * window of the main frame's class appears. InstallHook then creates the shared section and the
 * done event, both named after the player's process id, and hooks that window's thread with
 * E2eHook.dll. Ask writes a request into the section, posts the request message to the thread, and
 * waits for the hook to signal. Ask therefore only works after WaitForMain has found the window
 * and installed the hook. ParseLog and the counting helpers turn the hook's log text into
 * DeviceEvent records.
 */
#include "PlayerDriver.h"
#include "E2eChannel.h"
#include "StartProcess.h"
#include "WinHarness.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

// The hook procedure of E2eHook.dll, linked through its import library.
extern "C" __declspec(dllimport) LRESULT CALLBACK E2eGetMessageHook(int code, WPARAM wParam, LPARAM lParam);

namespace e2e {

namespace {

const UINT kViewPane = 0xE900;

// A class name matches only when it starts with "CorvaneFrame:" and ends with ":128". A name
// shorter than the prefix already fails the first compare, and the size check keeps s.size() - 4
// from wrapping around.
bool IsMainFrameClass(HWND hwnd)
{
    char name[128] = "";
    GetClassNameA(hwnd, name, sizeof name);
    std::string s = name;
    return s.compare(0, 13, "CorvaneFrame:") == 0 && s.size() > 4 && s.compare(s.size() - 4, 4, ":128") == 0;
}

// Carries the wanted control id and class into EnumChildWindows through lParam and brings back the
// match; found stays NULL when no child matches.
struct ChildSearch
{
    int id;
    const char* className;
    HWND found;
};

// Returning FALSE stops the enumeration at the first child whose id and class both match; the
// class is compared case-insensitively.
BOOL CALLBACK FindChildProc(HWND hwnd, LPARAM lParam)
{
    auto* search = (ChildSearch*)lParam;
    char name[64] = "";
    GetClassNameA(hwnd, name, sizeof name);
    if (GetDlgCtrlID(hwnd) == search->id && lstrcmpiA(name, search->className) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}


} // namespace

// Each line reads "kind device msg ms", with msg in hexadecimal and the others in decimal. For
// example, "OutShort 0 643c90 1500" gives msg 0x643C90. Lines that do not yield all four words are
// skipped.
std::vector<DeviceEvent> ParseLog(const std::string& text)
{
    std::vector<DeviceEvent> log;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        DeviceEvent e;
        std::string msg;
        if (words >> e.kind >> e.device >> msg >> e.ms) {
            e.msg = strtoul(msg.c_str(), NULL, 16);
            log.push_back(e);
        }
    }
    return log;
}

size_t CountKind(const std::vector<DeviceEvent>& log, const char* kind)
{
    size_t n = 0;
    for (const DeviceEvent& e : log)
        n += e.kind == kind;
    return n;
}

size_t CountNoteOns(const std::vector<DeviceEvent>& log)
{
    size_t n = 0;
    // The status nibble must be 0x90 and the velocity, in bits 16 to 22, must not be zero. So
    // 0x643C90 counts (velocity 0x64), while 0x3C90 is a note-on with velocity 0 and does not.
    for (const DeviceEvent& e : log)
        n += e.kind == "OutShort" && (e.msg & 0xF0) == 0x90 && ((e.msg >> 16) & 0x7F) != 0;
    return n;
}

std::string Describe(const std::vector<DeviceEvent>& log)
{
    std::ostringstream out;
    size_t shown = 0;
    for (const DeviceEvent& e : log) {
        // Lists at most 60 entries, then one line with the total count.
        if (++shown > 60) {
            out << "... " << log.size() << " in all\n";
            break;
        }
        char line[96];
        snprintf(line, sizeof line, "  %s %u %06lx at %lu\n", e.kind.c_str(), e.device, (unsigned long)e.msg,
                 (unsigned long)e.ms);
        out << line;
    }
    return out.str();
}

std::string HandleText(HWND hwnd)
{
    char text[32];
    snprintf(text, sizeof text, "%llx", (unsigned long long)(UINT_PTR)hwnd);
    return text;
}

static BOOL CALLBACK CountMainProc(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd) && IsMainFrameClass(hwnd))
        ++*(int*)lParam;
    return TRUE;
}

int CountPlayerWindows()
{
    int count = 0;
    EnumWindows(CountMainProc, (LPARAM)&count);
    return count;
}

std::string ProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string dir = path;
    // Keeps the trailing backslash; if the path has no backslash, npos + 1 wraps to 0 and the
    // result is empty.
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::string TempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return dir;
}

// The condition is tested before the deadline, so one that holds at the last poll still counts.
// The unsigned subtraction stays correct when GetTickCount wraps around. Polls every 20 ms.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}

Player::~Player()
{
    // Ends the program while m_pi's handles are still open, and unhooks only after that; the kept
    // log file is deleted last.
    if (m_pi.hProcess)
        winharness::EndProgram(m_pi);
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    if (m_channel)
        UnmapViewOfFile(m_channel);
    if (m_section)
        CloseHandle(m_section);
    if (m_done)
        CloseHandle(m_done);
    if (m_pi.hThread)
        CloseHandle(m_pi.hThread);
    if (m_pi.hProcess)
        CloseHandle(m_pi.hProcess);
    if (!m_keptPath.empty())
        DeleteFileA(m_keptPath.c_str());
}

bool Player::Launch(const std::string& args, const std::string& cwd)
{
    return LaunchCommandLine("\"" + ProgramDir() + "CorvanePlayer.exe\"" + (args.empty() ? "" : " " + args), cwd);
}

bool Player::LaunchCommandLine(std::string commandLine, const std::string& cwd)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (m_nCmdShow >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = (WORD)m_nCmdShow;
    }
    return midi_test::StartProcess(NULL, commandLine, FALSE, NULL, cwd.empty() ? NULL : cwd.c_str(), &si, &m_pi) !=
           FALSE;
}

bool Player::Start(const std::string& args, const std::string& cwd)
{
    return Launch(args, cwd) && WaitForMain();
}

HWND Player::FindMain() const
{
    return winharness::FindTopWindowOf(m_pi.dwProcessId, IsMainFrameClass);
}

bool Player::WaitForMain(DWORD timeoutMs)
{
    // The lambda stores each FindMain result in m_main, and Ended() ends the wait early if the
    // player exits. The hook is installed only when a window was found.
    WaitUntil([&] { return (m_main = FindMain()) != NULL || Ended(); }, timeoutMs);
    return m_main && InstallHook();
}

bool Player::InstallHook()
{
    std::string name = SectionName(m_pi.dwProcessId);
    // Created before the hook, because the hook opens both objects by name on every request. The
    // event is auto-reset.
    m_section = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(Channel), name.c_str());
    m_done = CreateEventA(NULL, FALSE, FALSE, DoneEventName(m_pi.dwProcessId).c_str());
    if (!m_section || !m_done)
        return false;
    m_channel = (Channel*)MapViewOfFile(m_section, FILE_MAP_WRITE, 0, 0, sizeof(Channel));
    HMODULE module = NULL;
    // Takes the module of E2eHook.dll from the address of its imported hook procedure. The hook
    // covers only the main window's thread.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)(void*)E2eGetMessageHook, &module);
    DWORD thread = GetWindowThreadProcessId(m_main, NULL);
    m_hook = SetWindowsHookExA(WH_GETMESSAGE, E2eGetMessageHook, module, thread);
    return m_channel && m_hook;
}

HWND Player::View() const { return m_main ? GetDlgItem(m_main, kViewPane) : NULL; }

HWND Player::Control(int id) const { return GetDlgItem(View(), id); }

HWND Player::DeviceCombo() const
{
    ChildSearch search = {1000, "ComboBox", NULL};
    EnumChildWindows(m_main, FindChildProc, (LPARAM)&search);
    return search.found;
}

std::string Player::Text(HWND hwnd) const
{
    char text[4096] = "";
    DWORD_PTR result = 0;
    // A NULL window, a hung window or no answer within 5 s gives "<no answer>", which a test can
    // tell apart from an empty box.
    if (!hwnd || !SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &result))
        return "<no answer>";
    return text;
}

void Player::Command(UINT id) const { PostMessageA(m_main, WM_COMMAND, id, 0); }

// Sends the same WM_COMMAND that a clicked button sends to its parent, with the button's id,
// BN_CLICKED and its handle.
void Player::Click(int id) const { PostMessageA(View(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }

LRESULT Player::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const
{
    DWORD_PTR result = 0;
    // result stays 0 when the call times out or the window hangs.
    SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result);
    return (LRESULT)result;
}

std::string Player::Ask(const std::string& request)
{
    if (!m_channel || Ended())
        return "";
    // The request is cut to kRequestSize - 1 characters.
    lstrcpynA(m_channel->request, request.c_str(), kRequestSize);
    // The reply is cleared and the event reset before the post, so an old reply or signal is not
    // taken for this answer. The thread message carries no window, which is what the hook checks
    // for.
    m_channel->reply[0] = '\0';
    ResetEvent(m_done);
    PostThreadMessageA(GetWindowThreadProcessId(m_main, NULL), RequestMessage(), 0, 0);
    HANDLE handles[2] = {m_done, m_pi.hProcess};
    // Anything but the done event within 15 s, including the end of the process, returns "".
    if (WaitForMultipleObjects(2, handles, FALSE, 15000) != WAIT_OBJECT_0)
        return "";
    return m_channel->reply;
}

void Player::Keep()
{
    // The path holds the process id. Any older file is deleted so that KeptLog reads only what
    // this process writes when it ends.
    m_keptPath = TempDir() + "corvane_e2e_log_" + std::to_string(m_pi.dwProcessId) + ".txt";
    DeleteFileA(m_keptPath.c_str());
    Ask("keep\t" + m_keptPath);
}

std::vector<DeviceEvent> Player::KeptLog() const
{
    // A file that is missing or not yet written yields an empty log.
    std::ifstream in(m_keptPath);
    std::stringstream text;
    text << in.rdbuf();
    return ParseLog(text.str());
}

HWND FindTopWindow(DWORD processId, const char* className, HWND except)
{
    return winharness::FindTopWindowOf(processId, [&](HWND hwnd) {
        char name[64] = "";
        GetClassNameA(hwnd, name, sizeof name);
        // The class must match exactly, case included.
        return hwnd != except && strcmp(name, className) == 0;
    });
}

// "#32770" is the system class of dialog boxes.
HWND Player::Dialog(HWND except) const { return FindTopWindow(m_pi.dwProcessId, "#32770", except); }

HWND Player::WaitForDialog(DWORD timeoutMs) const
{
    HWND box = NULL;
    WaitUntil([&] { return (box = Dialog()) != NULL || Ended(); }, timeoutMs);
    return box;
}

std::string Player::MessageText(HWND box)
{
    // The message is the static text that is not the icon: id 0xFFFF with a text.
    for (HWND h = FindWindowExA(box, NULL, "Static", NULL); h; h = FindWindowExA(box, h, "Static", NULL)) {
        char text[2048] = "";
        GetWindowTextA(h, text, sizeof text);
        if (text[0])
            return text;
    }
    return "";
}

DWORD Player::Close(DWORD timeoutMs)
{
    PostMessageA(m_main, WM_CLOSE, 0, 0);
    return Wait(timeoutMs);
}

DWORD Player::Wait(DWORD timeoutMs)
{
    DWORD code = STILL_ACTIVE;
    // Returns STILL_ACTIVE when the process is still running after timeoutMs.
    if (WaitForSingleObject(m_pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(m_pi.hProcess, &code);
    return code;
}

bool Player::Ended() const { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }

} // namespace e2e
