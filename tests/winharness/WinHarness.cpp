/*
 * Helpers for GUI tests: message pumps that dispatch until a condition or a timeout, a logging
 * window, pixel capture with colour assertions, an uncompressed PNG writer for screenshots, a GDI
 * object count, window finders, a thread that holds the foreground, and program shutdown.
 * LogWindow objects are tied to their windows by the class procedure: during creation it takes the
 * object from the thread-local t_creating pointer, and afterwards from GWLP_USERDATA. Each message
 * is logged first, then offered to the optional handler, then to the window's own painting and
 * DefWindowProcA. Captures all pass through CaptureDC into a top-down 32-bit Pixels buffer, which
 * the colour checks and WritePng read.
 */
#include "WinHarness.h"

#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winharness {

// Translates and dispatches every message queued for this thread, for any window. It returns as
// soon as the queue is empty and never waits.
void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        PumpPending();
        if (done())
            return true;
        // Unsigned subtraction gives the right elapsed time even across a wrap of GetTickCount.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return done();
        // Wake on any input, and at least every 10 ms for conditions set by other threads.
        DWORD wait = timeoutMs - elapsed;
        // For example, a 5000 ms timeout at 4995 ms elapsed waits 5 ms; earlier on, each wait is
        // capped at 10 ms.
        if (wait > 10)
            wait = 10;
        MsgWaitForMultipleObjects(0, NULL, FALSE, wait, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    // The condition never holds, so this pumps for the full ms before returning.
    PumpUntil([] { return false; }, ms);
}

// ---- LogWindow ----

namespace {
// The window being created on this thread: messages before WM_NCCREATE have no
// user data yet.
thread_local LogWindow* t_creating = nullptr;
}  // namespace

const char* LogWindow::ClassName() { return "WinHarnessLogWindow"; }

LogWindow::LogWindow(RECT rect, DWORD style, HWND parent, DWORD exStyle)
{
    // The function-local static registers the class once per process, on the first construction. A
    // failed registration shows up as CreateWindowExA returning NULL.
    static const ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &LogWindow::WndProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
        wc.lpszClassName = LogWindow::ClassName();
        return RegisterClassA(&wc);
    }();
    (void)atom;
    // t_creating is set only around CreateWindowExA, so WndProc can claim the messages sent during
    // creation for this object. Clearing it afterwards keeps other windows of the class from being
    // claimed.
    t_creating = this;
    m_hwnd = CreateWindowExA(exStyle, ClassName(), "winharness", style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent, NULL,
                             GetModuleHandleA(NULL), this);
    t_creating = nullptr;
    // UpdateWindow sends WM_PAINT at once, so the fill colour is already drawn when the
    // constructor returns.
    if (m_hwnd && (style & WS_VISIBLE))
        UpdateWindow(m_hwnd);
}

LogWindow::~LogWindow()
{
    // m_hwnd is NULL after WM_NCDESTROY, so a window that was already destroyed is not destroyed a
    // second time.
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

size_t LogWindow::Count(UINT message) const
{
    size_t n = 0;
    // The comparison adds 1 for each match and 0 otherwise.
    for (const LoggedMessage& m : m_log)
        n += m.message == message;
    return n;
}

// The pointer goes into m_log and becomes invalid when the log grows or is cleared.
const LoggedMessage* LogWindow::Find(UINT message) const
{
    for (const LoggedMessage& m : m_log)
        if (m.message == message)
            return &m;
    return nullptr;
}

std::vector<LoggedMessage> LogWindow::All(UINT message) const
{
    std::vector<LoggedMessage> found;
    for (const LoggedMessage& m : m_log)
        if (m.message == message)
            found.push_back(m);
    return found;
}

void LogWindow::SetFillColor(COLORREF color)
{
    m_fill = color;
    // Invalidating with erase queues a repaint in the new colour; nothing is drawn until messages
    // are pumped.
    if (m_hwnd)
        InvalidateRect(m_hwnd, NULL, TRUE);
}

LRESULT CALLBACK LogWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first messages of a new window arrive before its user data is set. The object is then
    // taken from t_creating, and its m_hwnd is filled in before the constructor's CreateWindowExA
    // returns.
    LogWindow* self = reinterpret_cast<LogWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self && t_creating)
    {
        self = t_creating;
        self->m_hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // A window of this class created without a LogWindow gets default handling and logs nothing.
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);

    LoggedMessage entry = {message, wParam, lParam, 0, 0};
    // The code and id are copied now because the NMHDR pointer is valid only during this call.
    if (message == WM_NOTIFY && lParam)
    {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        entry.notifyCode = header->code;
        entry.notifyId = header->idFrom;
    }
    self->m_log.push_back(entry);

    // WM_NCDESTROY is the last message a window receives. Detaching here leaves nothing pointing
    // at the object, and the handler is not consulted for it.
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = NULL;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    // The handler runs after logging, so messages it answers are logged too; returning false falls
    // through to the painting below and to DefWindowProcA.
    if (self->m_handler && self->m_handler(hwnd, message, wParam, lParam, &result))
        return result;
    switch (message)
    {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills everything
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // The brush is created and deleted within each paint, so no GDI object is held between
        // paints.
        HBRUSH brush = CreateSolidBrush(self->m_fill);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- Pixels ----

COLORREF Pixels::At(int x, int y) const
{
    // There is no bounds check here, so callers keep x and y inside the picture. The channels are
    // unpacked from 0x00RRGGBB into COLORREF order.
    const uint32_t p = bits[static_cast<size_t>(y) * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Pixels CaptureDC(HDC hdc, int x, int y, int width, int height)
{
    Pixels pixels;
    // A zero or negative size returns an empty Pixels, which WritePng refuses.
    if (width <= 0 || height <= 0)
        return pixels;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height requests a top-down DIB, so row 0 is the top row, matching bits[y * width
    // + x].
    bmi.bmiHeader.biHeight = -height;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!dib)
        return pixels;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, width, height, hdc, x, y, SRCCOPY);
    // Makes sure the BitBlt has finished writing the DIB memory before it is read.
    GdiFlush();
    pixels.width = width;
    pixels.height = height;
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    pixels.bits.assign(p, p + static_cast<size_t>(width) * height);
    // Clears the top byte so that only the colour remains in each value.
    for (uint32_t& v : pixels.bits)
        v &= 0x00FFFFFF;
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
    return pixels;
}

Pixels PushButtonFrame(SIZE size, bool pushed)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    // The frame is drawn into a memory bitmap, so no window is needed; the objects are freed in
    // reverse order after the capture.
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT box = {0, 0, size.cx, size.cy};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    Pixels frame = CaptureDC(dc, 0, 0, size.cx, size.cy);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return frame;
}

// Redraws synchronously, frame included, unless told not to, then reads back
// the window DC (the whole window) or the client DC.
static Pixels Capture(HWND hwnd, bool whole, bool redraw = true)
{
    if (redraw)
        RedrawWindow(hwnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rect;
    if (whole)
        GetWindowRect(hwnd, &rect);
    else
        GetClientRect(hwnd, &rect);
    // The window DC's origin is the window's top-left corner, so capture point (0,0) is the frame
    // corner; a client DC starts at the client area.
    HDC hdc = whole ? GetWindowDC(hwnd) : GetDC(hwnd);
    Pixels pixels = CaptureDC(hdc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ReleaseDC(hwnd, hdc);
    return pixels;
}

Pixels CaptureWindow(HWND hwnd) { return Capture(hwnd, true); }
Pixels CaptureClient(HWND hwnd) { return Capture(hwnd, false); }
Pixels ShownWindow(HWND hwnd) { return Capture(hwnd, true, false); }

// ---- colour checks ----

std::string ColorText(COLORREF color)
{
    char text[32];
    // The longest text, "RGB(255,255,255)", is 16 characters, well inside the 32-byte buffer.
    snprintf(text, sizeof text, "RGB(%d,%d,%d)", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

static bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each channel is compared on its own, with the bytes promoted to int so the difference can go
    // negative. With tolerance 3, a red of 250 against 253 passes, but 249 against 253 fails.
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

::testing::AssertionResult ColorNear(COLORREF actual, COLORREF expected, int tolerance)
{
    if (Near(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour is " << ColorText(actual) << ", expected "
                                         << ColorText(expected) << " +-" << tolerance;
}

::testing::AssertionResult PixelNear(const Pixels& pixels, int x, int y, COLORREF expected, int tolerance)
{
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is outside the "
                                             << pixels.width << "x" << pixels.height << " picture";
    const COLORREF actual = pixels.At(x, y);
    if (Near(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << ColorText(actual)
                                         << ", expected " << ColorText(expected) << " +-" << tolerance;
}

::testing::AssertionResult RectNear(const Pixels& pixels, RECT rect, COLORREF expected, int tolerance)
{
    // Rejects a rectangle that lies outside the picture or is empty, so a passing result always
    // checked at least one pixel.
    if (rect.left < 0 || rect.top < 0 || rect.right > pixels.width || rect.bottom > pixels.height ||
        rect.left >= rect.right || rect.top >= rect.bottom)
        return ::testing::AssertionFailure() << "rectangle (" << rect.left << "," << rect.top << ")-("
                                             << rect.right << "," << rect.bottom << ") does not fit the "
                                             << pixels.width << "x" << pixels.height << " picture";
    long differing = 0;
    int fx = 0, fy = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (!Near(pixels.At(x, y), expected, tolerance) && differing++ == 0)
                fx = x, fy = y;
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels of (" << rect.left << "," << rect.top << ")-("
                                         << rect.right << "," << rect.bottom << ") differ from "
                                         << ColorText(expected) << " +-" << tolerance << "; the first, (" << fx
                                         << "," << fy << "), is " << ColorText(pixels.At(fx, fy));
}

// ---- PNG ----

namespace {

// Computes the CRC that PNG chunks carry, from a 256-entry table built on the first call.
// Inverting on entry and exit lets a previous result passed as crc continue over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data)
    {
        // Reducing modulo 65521 after every byte keeps a and b small, so neither can overflow.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    // Writes the value big-endian, most significant byte first, as PNG requires.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    // The chunk length counts only the data, while the CRC covers the type and the data; start
    // therefore marks the type, just after the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool WritePng(const Pixels& pixels, const std::string& path)
{
    if (pixels.width <= 0 || pixels.height <= 0)
        return false;
    // Raw scan lines: filter type 0, then R, G, B.
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus three bytes per pixel. For example, 200x150 gives 150 × 601
    // = 90150 bytes.
    raw.reserve(static_cast<size_t>(pixels.height) * (1 + 3 * pixels.width));
    for (int y = 0; y < pixels.height; ++y)
    {
        raw.push_back(0);
        for (int x = 0; x < pixels.width; ++x)
        {
            const uint32_t p = pixels.bits[static_cast<size_t>(y) * pixels.width + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    // A zlib stream of stored (uncompressed) deflate blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do
    {
        // A stored block holds at most 65535 bytes. The 90150 bytes of the example become a block
        // of 65535 followed by a final block of 24615.
        const size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        const bool last = pos + len == raw.size();
        // 1 marks the final block; both values mean a stored, uncompressed block.
        z.push_back(last ? 1 : 0);
        // LEN is written little-endian, followed by its ones' complement NLEN.
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    } while (pos < raw.size());
    // The Adler-32 of the uncompressed bytes, written big-endian, ends the zlib stream.
    PutBig32(z, Adler32(raw));

    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(pixels.width));
    PutBig32(header, static_cast<uint32_t>(pixels.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", z);
    PutChunk(file, "IEND", {});

    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    // The result of fclose is checked as well, so a failed flush at close also returns false.
    return fclose(f) == 0 && ok;
}

std::string ScreenshotDir()
{
    const std::string dir = CORVANE_SCREENSHOT_DIR;
    // CreateDirectoryA's failure when the folder already exists is ignored; it makes only the last
    // folder level.
    CreateDirectoryA(dir.c_str(), NULL);
    return dir;
}

std::string SaveScreenshot(const Pixels& pixels, const std::string& name)
{
    const std::string path = ScreenshotDir() + "\\" + name + ".png";
    if (!WritePng(pixels, path))
    {
        printf("screenshot: could not write %s\n", path.c_str());
        return "";
    }
    printf("screenshot: %s\n", path.c_str());
    // Flushes stdout so the path appears in order with the test runner's output.
    fflush(stdout);
    return path;
}

// Wine 8 answers GetGuiResources with 0. It does keep the process's GDI handle
// table where Windows does (the PEB's GdiSharedHandleTable): 65536 entries of 24
// bytes, the low word of a handle its index, byte 14 the object's type, 0 once
// the object is deleted (measured; the harness's own test checks the count).
static DWORD CountGdiHandleTable()
{
    PROCESS_BASIC_INFORMATION info = {};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, NULL) != 0)
        return 0;
    const BYTE* peb = reinterpret_cast<const BYTE*>(info.PebBaseAddress);
#ifdef _WIN64
    const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0xF8);
#else
    const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0x94);
#endif
    // A NULL table gives 0, the same answer as a failed query.
    if (!table)
        return 0;
    DWORD count = 0;
    for (size_t i = 0; i < 0x10000; ++i)
        count += table[24 * i + 14] != 0;
    return count;
}

DWORD GdiObjectCount()
{
    const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // A count of 0 from GetGuiResources is taken as unsupported, and the handle table is counted
    // instead.
    return count ? count : CountGdiHandleTable();
}

namespace {
struct TopWindowSearch
{
    DWORD processId;
    // match is held by reference, so a search must not outlive the FindTopWindowOf call that made
    // it.
    const std::function<bool(HWND)>& match;
    HWND found;
};

BOOL CALLBACK FindTopWindowProc(HWND hwnd, LPARAM lParam)
{
    TopWindowSearch* search = (TopWindowSearch*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->processId && IsWindowVisible(hwnd) && search->match(hwnd)) {
        search->found = hwnd;
        // Returning FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND FindTopWindowOf(DWORD processId, const std::function<bool(HWND)>& match)
{
    TopWindowSearch search = {processId, match, NULL};
    // EnumWindows returns FALSE once the callback stops it, so the answer is read from
    // search.found, which stays NULL when nothing matched.
    EnumWindows(FindTopWindowProc, (LPARAM)&search);
    return search.found;
}

HWND FindDialogOf(DWORD processId)
{
    return FindTopWindowOf(processId, [](HWND hwnd) {
        char cls[32];
        return GetClassNameA(hwnd, cls, sizeof cls) && strcmp(cls, "#32770") == 0;
    });
}

HWND OpenPopupMenu()
{
    return FindTopWindowOf(GetCurrentProcessId(), [](HWND hwnd) {
        char cls[32];
        // The thread check keeps out popup menus tracked by other threads of this process.
        return GetWindowThreadProcessId(hwnd, NULL) == GetCurrentThreadId() &&
               GetClassNameA(hwnd, cls, sizeof cls) && strcmp(cls, "#32768") == 0;
    });
}

namespace {
DWORD WINAPI HoldForeground(void* ready)
{
    // Runs on its own thread: it creates a visible popup and takes the foreground before
    // signalling ready, then pumps until GetMessageA returns 0 for WM_QUIT or -1 on error.
    HWND hwnd = CreateWindowA("STATIC", "foreground", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    SetForegroundWindow(hwnd);
    SetEvent((HANDLE)ready);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0)
        DispatchMessageA(&msg);
    DestroyWindow(hwnd);
    return 0;
}
} // namespace

ForegroundElsewhere::ForegroundElsewhere()
{
    // The manual-reset event is waited on for at most 5 s.
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    m_thread = CreateThread(NULL, 0, HoldForeground, ready, 0, &m_threadId);
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
    // The deactivation of this thread's active window was sent here: taken now,
    // it cannot undo the active window the caller sets next.
    PumpPending();
}

ForegroundElsewhere::~ForegroundElsewhere()
{
    // Its message queue exists: it made a window before it said it was ready.
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_thread, 5000);
    CloseHandle(m_thread);
}

void EndProgram(const PROCESS_INFORMATION& program, DWORD timeoutMs)
{
    // A program that has already exited is left alone.
    if (WaitForSingleObject(program.hProcess, 0) == WAIT_OBJECT_0)
        return;
    // The thread id comes from the PROCESS_INFORMATION of CreateProcess. If the program does not
    // exit within timeoutMs, it is killed with exit code 99.
    PostThreadMessageA(program.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(program.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(program.hProcess, 99);
        // Waits for the kill to complete before returning.
        WaitForSingleObject(program.hProcess, 5000);
    }
}

HWND PressOkOnDialog(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    do {
        // Polls every 10 ms. The body runs at least once, even with a timeout of 0.
        if (HWND hBox = FindDialogOf()) {
            // The OK command is posted rather than sent, so this thread never blocks on the
            // dialog's thread.
            PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            return hBox;
        }
        Sleep(10);
    } while (GetTickCount() - start < timeoutMs);
    return NULL;
}

}  // namespace winharness
