// Drives the real CorvanePlayer.exe from another process: starts it, finds its
// main window (by process and window class) and the view (pane 0xE900), reads
// the view's boxes with WM_GETTEXT, sends commands and messages, asks the hook
// DLL inside the player for what does not cross processes (the device log,
// notifications, drops, list and combo items), and ends the program.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Channel;

// One entry of the virtual device's log, as the hook reports it.
struct DeviceEvent
{
    std::string kind; // "OutOpen", "OutShort", "OutReset", "OutClose", ...
    UINT device = 0;
    DWORD msg = 0;
    DWORD ms = 0;
};
std::vector<DeviceEvent> ParseLog(const std::string& text);
size_t CountKind(const std::vector<DeviceEvent>& log, const char* kind);
// Short messages whose status is a note-on with a velocity.
size_t CountNoteOns(const std::vector<DeviceEvent>& log);
std::string Describe(const std::vector<DeviceEvent>& log);
// A window handle as the hook's requests write it.
std::string HandleText(HWND hwnd);
// The first visible top-level window of that class in the process, other than except.
HWND FindTopWindow(DWORD processId, const char* className, HWND except = NULL);
// Visible main windows of every running player.
int CountPlayerWindows();

// Folders with a trailing backslash.
std::string ProgramDir();
std::string TempDir();
// Waits until done() holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

class Player
{
public:
    Player() = default;
    ~Player(); // ends a player still running
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Starts "CorvanePlayer.exe" args in the folder cwd (empty: this one); true
    // once its main window shows. False when the program ended first or no
    // window came within the time (Ended() tells which).
    bool Start(const std::string& args, const std::string& cwd = "");
    // Starts the program without waiting for a window.
    bool Launch(const std::string& args, const std::string& cwd = "");
    // Starts a whole command line (a shell verb's command, say).
    bool LaunchCommandLine(std::string commandLine, const std::string& cwd = "");
    // The show state the next start passes (as a shortcut's "Run" choice does);
    // -1, the default, passes none.
    void ShowAs(int nCmdShow) { m_nCmdShow = nCmdShow; }
    // The visible main window of the process, or NULL.
    HWND FindMain() const;
    bool WaitForMain(DWORD timeoutMs = 20000);

    DWORD ProcessId() const { return m_pi.dwProcessId; }
    HWND Main() const { return m_main; }
    HWND View() const;
    HWND Control(int id) const; // a control of the view
    HWND DeviceCombo() const;   // the device bar's list
    std::string Text(HWND hwnd) const;
    std::string Box(int id) const { return Text(Control(id)); }
    std::string Title() const { return Text(m_main); }

    // WM_COMMAND posted to the main window (a command may open a modal box).
    void Command(UINT id) const;
    // A click of a view button (WM_COMMAND with BN_CLICKED from the button).
    void Click(int id) const;
    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // A request to the hook inside the process; its answer ("" when none came).
    std::string Ask(const std::string& request);
    std::vector<DeviceEvent> Log() { return ParseLog(Ask("log")); }
    // The log as the hook writes it when the process ends (call Keep first).
    void Keep();
    std::vector<DeviceEvent> KeptLog() const;

    // A visible dialog box of the process (message box, file dialog, About) other
    // than except, or NULL.
    HWND Dialog(HWND except = NULL) const;
    HWND WaitForDialog(DWORD timeoutMs = 10000) const;
    // The message text of a message box.
    static std::string MessageText(HWND box);

    // WM_CLOSE to the main window; the exit code once the process ended, or
    // STILL_ACTIVE.
    DWORD Close(DWORD timeoutMs = 20000);
    // Waits for the end of the process: its exit code, or STILL_ACTIVE.
    DWORD Wait(DWORD timeoutMs);
    bool Ended() const;

private:
    bool InstallHook();

    PROCESS_INFORMATION m_pi = {};
    HWND m_main = NULL;
    HHOOK m_hook = NULL;
    HANDLE m_section = NULL, m_done = NULL;
    Channel* m_channel = NULL;
    std::string m_keptPath;
    int m_nCmdShow = -1;
};

} // namespace e2e
