// Test harness for windows under Wine + Xvfb: pumping messages, a window that
// logs what it receives, reading back pixels, colour checks, screenshots and
// the process's GDI object count.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace winharness {

// Dispatches every message waiting in this thread's queue.
void PumpPending();

// Dispatches messages until done() holds or timeoutMs has passed; returns done()'s
// last answer. done() is asked before the first wait, so a condition that already
// holds returns at once.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Dispatches messages for the given time (for "nothing more arrives" checks).
void PumpFor(DWORD ms);

struct LoggedMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // For WM_NOTIFY: the header's code and id (the pointer itself is gone later).
    UINT notifyCode;
    UINT_PTR notifyId;
};

// A window that records every message it receives, from the first one of its
// creation to WM_NCDESTROY. It paints its client area in one colour. An optional
// handler answers messages before the default procedure: return true and set
// *result to answer.
class LogWindow
{
public:
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;

    // A top-level window (no parent) or a child of parent; visible unless style says not.
    explicit LogWindow(RECT rect = {50, 50, 250, 200}, DWORD style = WS_POPUP | WS_VISIBLE,
                       HWND parent = NULL, DWORD exStyle = 0);
    ~LogWindow();
    LogWindow(const LogWindow&) = delete;
    LogWindow& operator=(const LogWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    operator HWND() const { return m_hwnd; }

    const std::vector<LoggedMessage>& Log() const { return m_log; }
    void Clear() { m_log.clear(); }
    size_t Count(UINT message) const;
    bool Received(UINT message) const { return Count(message) != 0; }
    // The first logged message of that kind, or NULL.
    const LoggedMessage* Find(UINT message) const;
    // The logged messages of one kind, oldest first.
    std::vector<LoggedMessage> All(UINT message) const;

    void SetFillColor(COLORREF color);
    COLORREF FillColor() const { return m_fill; }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }

    static const char* ClassName();

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);

    HWND m_hwnd = NULL;
    COLORREF m_fill = RGB(255, 255, 255);
    Handler m_handler;
    std::vector<LoggedMessage> m_log;
};

// A 32-bit top-down picture: pixel (x, y) is bits[y * width + x] as 0x00RRGGBB.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;

    COLORREF At(int x, int y) const;
};

// Copies a rectangle of a DC (BitBlt into a 32-bit DIB section).
Pixels CaptureDC(HDC hdc, int x, int y, int width, int height);

// The push-button frame as the system draws it (DrawFrameControl) into a box
// of that size, up or pushed.
Pixels PushButtonFrame(SIZE size, bool pushed);

// What a window shows right now: redrawn synchronously, frame included, then
// read back from its window DC (whole window) or its client DC (client area only).
Pixels CaptureWindow(HWND hwnd);
Pixels CaptureClient(HWND hwnd);
// What the whole window shows as its last paints left it: read back from its
// window DC without redrawing anything (for what an interaction itself drew).
Pixels ShownWindow(HWND hwnd);

// Colours within tolerance per channel; the failure names both colours.
::testing::AssertionResult ColorNear(COLORREF actual, COLORREF expected, int tolerance = 3);
::testing::AssertionResult PixelNear(const Pixels& pixels, int x, int y, COLORREF expected,
                                     int tolerance = 3);
// Every pixel of rect (in picture coordinates, right/bottom exclusive) near expected;
// the failure gives the first differing pixel and how many differ.
::testing::AssertionResult RectNear(const Pixels& pixels, RECT rect, COLORREF expected,
                                    int tolerance = 3);

// "RGB(r,g,b)".
std::string ColorText(COLORREF color);

// The picture as an RGB PNG file; false if the file cannot be written.
bool WritePng(const Pixels& pixels, const std::string& path);

// Folder for screenshots in the build tree (made if missing).
std::string ScreenshotDir();
// Writes <ScreenshotDir>/<name>.png, prints its path, returns it ("" on failure).
std::string SaveScreenshot(const Pixels& pixels, const std::string& name);

// GDI objects this process holds now.
DWORD GdiObjectCount();

// The first visible top-level window of the process that match accepts, or NULL.
HWND FindTopWindowOf(DWORD processId, const std::function<bool(HWND)>& match);

// A visible dialog box (class "#32770") of the process, NULL when none shows;
// tests of other processes run beside, so boxes of other processes do not count.
HWND FindDialogOf(DWORD processId = GetCurrentProcessId());
// The visible popup menu window (class "#32768") of this thread's menu, NULL when
// none shows: a menu tracked by another test program beside must not count.
HWND OpenPopupMenu();
// For as long as it lives, a window of a thread of its own holds the
// foreground, so this thread is not the foreground thread: a window it then
// shows without activating it (SW_SHOWNA) and makes active with
// SetActiveWindow stays its active window while other programs take the
// foreground, which only changes the foreground thread's active window.
class ForegroundElsewhere
{
public:
    ForegroundElsewhere();
    ~ForegroundElsewhere();
    ForegroundElsewhere(const ForegroundElsewhere&) = delete;
    ForegroundElsewhere& operator=(const ForegroundElsewhere&) = delete;

private:
    HANDLE m_thread = NULL;
    DWORD m_threadId = 0;
};

// Ends a program started by a test: WM_QUIT to its main thread first, so a
// COM server revokes its class (Wine's COM service keeps the class of a killed
// server, and later activations of it fail), killed after timeoutMs.
void EndProgram(const PROCESS_INFORMATION& program, DWORD timeoutMs = 5000);

// Waits up to timeoutMs for a dialog box of this process and presses its OK
// button; returns the box, NULL when none showed. Run it on a thread of its own
// while the code under test shows the box.
HWND PressOkOnDialog(DWORD timeoutMs = 5000);

}  // namespace winharness
