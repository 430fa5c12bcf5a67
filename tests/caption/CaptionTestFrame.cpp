/*
 * Stands in for the player's main frame so the caption can be tested against a real window. The
 * constructor creates the window hidden and attaches the caption, which then asks the frame to
 * paint through WM_CAPTIONPAINT. WindowProc logs every message before handling it. It answers
 * caption paints by drawing the background, the icon and the buttons, and keeps the widths the
 * drawing calls return. Count, Paints and All only read that log. ShowActive makes the frame the
 * application's main window and pumps pending messages, so the first caption paints are logged
 * before a test goes on.
 */
#include "CaptionTestFrame.h"

namespace captiontest {

int g_framesDestroyed = 0;

namespace {
// The application object: the caption sends its commands to its main window.
CWinApp g_app;

HICON ProgramIcon()
{
    // Static, so the icon is loaded from the running module once, on the first call, and every
    // frame's window class shares it.
    static HICON hIcon = (HICON)::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0,
                                             LR_DEFAULTSIZE);
    return hIcon;
}
} // namespace

TestFrame::TestFrame(DWORD style, DWORD exStyle)
{
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW),
                                     (HBRUSH)::GetStockObject(WHITE_BRUSH), ProgramIcon());
    // WS_VISIBLE is masked out so the frame stays hidden whatever style a test passes; ShowActive
    // shows it.
    CreateEx(exStyle, cls, "Caption test", style & ~WS_VISIBLE, 100, 100, 400, 200, NULL, NULL);
    // The caption is attached only when creation succeeded; a failed CreateEx leaves m_caption
    // unattached.
    if (m_hWnd)
        m_caption.AttachToFrame(this, WM_CAPTIONPAINT);
}

TestFrame::~TestFrame()
{
    ++g_framesDestroyed;
    // Clears the application's pointer so it does not keep naming a frame that is being destroyed.
    if (AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = NULL;
}

void* TestFrame::operator new(size_t size)
{
    // Each frame gets pages of its own, so the protection set in operator delete covers exactly
    // that frame's memory.
    return ::VirtualAlloc(NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void TestFrame::operator delete(void* p, size_t size)
{
    DWORD old;
    ::VirtualProtect(p, size, PAGE_NOACCESS, &old);
}

LRESULT TestFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Width and height stay 0 unless this is a caption paint that carries a request.
    Logged entry = {message, wParam, lParam, 0, 0};
    // A WM_CAPTIONPAINT can arrive with a null lParam; such paints are logged but draw nothing,
    // and Paints leaves them out.
    CaptionPaintRequest* pRequest = message == WM_CAPTIONPAINT ? (CaptionPaintRequest*)lParam : NULL;
    if (pRequest) {
        entry.width = pRequest->m_nWidth;
        entry.height = pRequest->m_nHeight;
    }
    m_log.push_back(entry);
    switch (message) {
    case WM_CAPTIONPAINT:
        if (pRequest) {
            // Draws in order: the background fill, then the icon, system buttons and caption
            // buttons on top. A nonzero wParam (active) selects kActiveFill.
            FillSolidBox(pRequest->m_pDC, 0, 0, pRequest->m_nWidth, pRequest->m_nHeight,
                         wParam ? kActiveFill : kInactiveFill);
            m_caption.DrawIcon(pRequest);
            m_nSystemWidth = m_caption.DrawSystemButtons(pRequest, &m_caption.m_btnClose, &m_caption.m_btnMaximize,
                                                         &m_caption.m_btnRestore, &m_caption.m_btnMinimize);
            m_nButtonsWidth = m_caption.DrawCaptionButtons(pRequest);
        }
        // Returns 0 whether or not a request came, so the message never reaches CFrameWnd.
        return 0;
    case WM_CAPTIONPREPAINT:
    case WM_PLAYER_BACKWARD:
    case WM_PLAYER_PLAY:
    case WM_PLAYER_PAUSE:
    case WM_PLAYER_STOP:
    case WM_PLAYER_FORWARD:
        // These are answered here, and so kept from the default handling, but they are still
        // logged, so Count can see them.
        return 0;
    case WM_GETMINMAXINFO:
        // Any size, so a test can make the frame narrower than its borders.
        ((MINMAXINFO*)lParam)->ptMinTrackSize.x = 1;
        ((MINMAXINFO*)lParam)->ptMinTrackSize.y = 1;
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void TestFrame::PostNcDestroy()
{
    // Only a frame created with new may set m_bDeleteSelf; a frame on the stack keeps it false.
    if (m_bDeleteSelf)
        delete this;
}

size_t TestFrame::Count(UINT message) const
{
    size_t n = 0;
    for (const Logged& m : m_log)
        n += m.message == message;
    return n;
}

std::vector<Logged> TestFrame::Paints() const
{
    std::vector<Logged> paints;
    for (const Logged& m : m_log)
        if (m.message == WM_CAPTIONPAINT && m.lParam)
            paints.push_back(m);
    return paints;
}

std::vector<Logged> TestFrame::All(UINT message) const
{
    std::vector<Logged> found;
    for (const Logged& m : m_log)
        if (m.message == message)
            found.push_back(m);
    return found;
}

CRect TestFrame::ButtonScreen(const CCaptionButton& button) const
{
    CRect window;
    GetWindowRect(&window);
    // m_rect is relative to the caption. Offsetting it by the window's screen origin and then by
    // the caption's place in the window gives screen coordinates. Example: window at (100, 100),
    // caption at (8, 8), button (300, 0, 320, 20) gives (408, 108, 428, 128).
    CRect r(button.m_rect);
    r.OffsetRect(window.TopLeft());
    r.OffsetRect(Caption().TopLeft());
    return r;
}

CPoint TestFrame::CenterClient(const CCaptionButton& button) const
{
    CPoint p = CenterScreen(button);
    // Converts the same screen centre that CenterScreen gives.
    ScreenToClient(&p);
    return p;
}

void ShowActive(TestFrame& frame)
{
    // The frame becomes the main window first, so the caption's commands reach it. It is then
    // shown, brought forward and activated, and UpdateWindow plus PumpPending let its paints run
    // before the call returns.
    AfxGetApp()->m_pMainWnd = &frame;
    frame.ShowWindow(SW_SHOW);
    frame.SetForegroundWindow();
    frame.SetActiveWindow();
    frame.UpdateWindow();
    winharness::PumpPending();
}

} // namespace captiontest
