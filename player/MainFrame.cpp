/*
 * The main window: it builds the toolbar, device bar, rebar and status bar, paints its own caption
 * when the caption helper sends WM_CAPTIONPAINT, forwards the caption's transport messages to the
 * view, opens recent-list entries and toggles the two play options in the profile. The constructor
 * loads GradientFill from msimg32 when it can, makes the stored folder current and writes a shell
 * verb for MIDI files. Caption fonts are made at the first paint and dropped when a NULL request
 * reports a settings change.
 */
#include "MainFrame.h"

#include <mmsystem.h>

#include <string>

#include "CorvanePlayer.h"
#include "DeviceList.h"
#include "TopCaption.h"
#include "PlayerProfile.h"
#include "Resource.h"
#include "ShellRegistration.h"
#include "Skin.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_CAPTIONPAINT, OnPaintCaption)
    ON_MESSAGE(WM_CAPTIONPREPAINT, OnCaptionPrePaint)
    ON_COMMAND(ID_VIEW_DEVICEBAR, OnViewDeviceBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DEVICEBAR, OnUpdateViewDeviceBar)
    ON_MESSAGE(WM_PLAYER_BACKWARD, OnCaptionBackward)
    ON_MESSAGE(WM_PLAYER_PLAY, OnCaptionPlay)
    ON_MESSAGE(WM_PLAYER_PAUSE, OnCaptionPause)
    ON_MESSAGE(WM_PLAYER_STOP, OnCaptionStop)
    ON_MESSAGE(WM_PLAYER_FORWARD, OnCaptionForward)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_COMMAND_RANGE(ID_RECENT_FILE_1, ID_RECENT_FILE_16, OnRecentFile)
    ON_WM_INITMENU()
    ON_COMMAND(ID_PLAY_AND_LOOP, OnPlayAndLoop)
    ON_UPDATE_COMMAND_UI(ID_PLAY_AND_LOOP, OnUpdatePlayAndLoop)
    ON_COMMAND(ID_PLAY_RECENT_LIST, OnPlayRecentList)
    ON_UPDATE_COMMAND_UI(ID_PLAY_RECENT_LIST, OnUpdatePlayRecentList)
    ON_CBN_SELENDOK(IDC_DEVICE_COMBO, OnSelEndOkDevice)
END_MESSAGE_MAP()

namespace {

// Status bar panes: the message pane, then Caps, Num and Scroll lock.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The program's only application object is a CCorvanePlayerApp, so the cast holds.
CCorvanePlayerApp* App() { return static_cast<CCorvanePlayerApp*>(AfxGetApp()); }

} // namespace

CMainFrame::CMainFrame()
{
    // By its full path: a copy in the program's folder must not take its place.
    char system[MAX_PATH];
    // GetSystemDirectoryA returns 0 on failure and the needed size when the buffer is too small,
    // so both checks come before building the path.
    const UINT length = GetSystemDirectoryA(system, sizeof system);
    if (length && length < sizeof system)
        m_hImageLibrary = LoadLibraryA((std::string(system) + "\\msimg32.dll").c_str());
    // Without the library or the export, m_pfnGradientFill stays null and PaintGradient draws its
    // columns itself.
    if (m_hImageLibrary)
        m_pfnGradientFill = (GRADIENTFILLPROC)(void*)GetProcAddress(m_hImageLibrary, "GradientFill");

    const CString strDirectory = AfxGetApp()->GetProfileString(PROFILE_SETTINGS, PROFILE_DEFAULT_DIRECTORY);
    SetCurrentDirectoryA(strDirectory); // an empty or missing folder leaves the current one
    // Written on every frame construction.
    WriteShellVerb();
}

CMainFrame::~CMainFrame()
{
    if (m_hImageLibrary)
        FreeLibrary(m_hImageLibrary);
}

void CMainFrame::WriteShellVerb()
{
    // The verb goes under the class that .mid's default value names, so the shell's menu for MIDI
    // files offers this program.
    const CString type = AfxGetClassesDefault(".mid");
    // A key name holds no backslash and at most 255 characters; an empty type
    // would put the verb at the root of the classes.
    if (type.IsEmpty() || type.GetLength() > 255 || type.Find('\\') >= 0)
        return;
    const CString program = AfxGetModuleFileName(NULL);
    if (program.IsEmpty())
        return;
    AfxSetClassesDefault(type + "\\shell\\corvplay", "Play using Corv&anePlayer");
    // Program path and %1 are each quoted, so paths with spaces arrive as one argument each.
    AfxSetClassesDefault(type + "\\shell\\corvplay\\command", "\"" + program + "\" \"%1\"");
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Any failure below returns -1, which ends the window's creation.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // From here on, the helper asks this frame to paint the caption through WM_CAPTIONPAINT.
    m_caption.AttachToFrame(this, WM_CAPTIONPAINT);
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndDeviceBar.Create(this, IDD_DEVICEBAR, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR))
        return -1;
    if (!m_wndReBar.Create(this, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                           AFX_IDW_REBAR) ||
        !m_wndReBar.AddBar(&m_wndToolBar, NULL, NULL, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP) ||
        !m_wndReBar.AddBar(&m_wndDeviceBar, NULL, NULL, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndDeviceBar.SetBarStyle(m_wndDeviceBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    // The list is filled only after the device bar exists.
    FillDeviceList();
    SetupOwnerDrawMainMenu();
    return 0;
}

void CMainFrame::FillDeviceList()
{
    ::FillDeviceList(::GetDlgItem(m_wndDeviceBar.m_hWnd, IDC_DEVICE_COMBO));
}

void CMainFrame::OnSelEndOkDevice()
{
    StoreDeviceChoice(::GetDlgItem(m_wndDeviceBar.m_hWnd, IDC_DEVICE_COMBO));
}

void CMainFrame::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

BOOL CMainFrame::OnEraseBkgnd(CDC* pDC)
{
    return SkinEraseBackground(this, pDC) ? TRUE : CFrameWnd::OnEraseBkgnd(pDC);
}

HBRUSH CMainFrame::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return SkinOrBase(CFrameWnd::OnCtlColor(pDC, pWnd, nCtlColor), pDC, pWnd, nCtlColor);
}

void CMainFrame::OnContextMenu(CWnd*, CPoint point)
{
    TrackClientContextMenu(this, point);
}

LRESULT CMainFrame::OnPaintCaption(WPARAM wParam, LPARAM lParam)
{
    // wParam is nonzero for an active caption; lParam points to a request carrying the DC and the
    // caption's size.
    auto* pRequest = (CaptionPaintRequest*)lParam;
    if (!pRequest) {
        // The system's settings changed: the fonts are made again at the next paint.
        m_fontCaption.DeleteObject();
        m_fontTitle.DeleteObject();
        return 0;
    }
    CDC* pDC = pRequest->m_pDC;
    const int cx = pRequest->m_nWidth;
    const int cy = pRequest->m_nHeight;
    const BOOL bActive = (BOOL)wParam;
    const COLORREF crBase = ::GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF crGradient = ::GetSysColor(bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // A gradient colour of 0 counts as none; then an inactive caption is solid and an active one
    // gets the shading below.
    if (crGradient != 0) {
        PaintGradient(pDC, crBase, crGradient, CRect(0, 0, cx, cy));
    } else if (!bActive) {
        FillSolidBox(pDC, 0, 0, cx, cy, crBase);
    } else {
        // Black at the left edge, rising to the caption colour at five sixths of the width.
        const int n = (5 * cx) / 6;
        FillSolidBox(pDC, n, 0, cx - n, cy, crBase);
        const long long r = GetRValue(crBase), g = GetGValue(crBase), b = GetBValue(crBase);
        const long long nn = (long long)n * n;
        for (int x = n - 1; x >= 0; --x) {
            const long long d = (long long)(n - x) * (n - x);
            FillSolidBox(pDC, x, 0, 1, cy, RGB(r - d * r / nn, g - d * g / nn, b - d * b / nn));
        }
    }

    // The icon and button widths come back from the helper and bound the text rectangle.
    const int nIcon = m_caption.DrawIcon(pRequest);
    const int nButtons = m_caption.DrawCaptionButtons(pRequest);
    // The fonts are absent at the first paint and after a settings change.
    if (!m_fontCaption.m_hObject)
        CreateCaptionFonts();
    CRect rectText(nIcon + 2, 0, cx - nButtons, cy);
    pDC->SetBkMode(TRANSPARENT);

    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    // The title goes first in the title font, then the document title starts where it ends; the
    // trailing space separates the two.
    const CString strTitle = GetTitle() + " ";
    const HGDIOBJ hOldFont = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
    pDC->SelectObject(&m_fontTitle);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->DrawText(strTitle, &rectText, nFormat);
    rectText.left += pDC->GetTextExtent(strTitle).cx;
    // The document title is drawn only if room remains.
    if (rectText.left < rectText.right) {
        COLORREF crText = ::GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        if (bActive && ColorLightness(crText) < 90)
            crText = RGB(255, 255, 255); // dark text is lost on the shading's dark end
        pDC->SetTextColor(crText);
        pDC->SelectObject(&m_fontCaption);
        pDC->DrawText(GetDocumentTitle(), &rectText, nFormat);
    }
    // The DC's previous font is put back, so it is not left holding this frame's fonts.
    pDC->SelectObject(hOldFont);
    return 0;
}

LRESULT CMainFrame::OnCaptionPrePaint(WPARAM, LPARAM)
{
    return 0;
}

void CMainFrame::PaintGradient(CDC* pDC, COLORREF crFrom, COLORREF crTo, const CRect& rect)
{
    // TRIVERTEX colours are 16-bit, so each 8-bit channel is shifted left by 8: 0x80 becomes
    // 0x8000. The fill runs horizontally from crFrom to crTo.
    if (m_pfnGradientFill) {
        TRIVERTEX vertices[2] = {
            {rect.left, rect.top, (COLOR16)(GetRValue(crFrom) << 8), (COLOR16)(GetGValue(crFrom) << 8),
             (COLOR16)(GetBValue(crFrom) << 8), 0},
            {rect.right, rect.bottom, (COLOR16)(GetRValue(crTo) << 8), (COLOR16)(GetGValue(crTo) << 8),
             (COLOR16)(GetBValue(crTo) << 8), 0},
        };
        GRADIENT_RECT mesh = {0, 1};
        m_pfnGradientFill(pDC->m_hDC, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
        return;
    }
    // Without GradientFill: one-pixel columns, each channel stepping by (to - from) / w and
    // truncated; 0 to 255 over 100 pixels steps 2.55 per column.
    const int w = rect.right - rect.left;
    double r = GetRValue(crFrom), g = GetGValue(crFrom), b = GetBValue(crFrom);
    const double dr = (GetRValue(crTo) - r) / w, dg = (GetGValue(crTo) - g) / w, db = (GetBValue(crTo) - b) / w;
    for (int i = 0; i < w; ++i) {
        FillSolidBox(pDC, i, rect.top, 1, rect.Height(), RGB((int)r, (int)g, (int)b));
        r += dr;
        g += dg;
        b += db;
    }
}

LOGFONTA CMainFrame::CaptionLogFont(UINT cbSize)
{
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof metrics);
    metrics.cbSize = cbSize;
    // A cbSize larger than the structure, or a failing call, falls back to the default GUI font.
    if (cbSize <= sizeof metrics && ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0))
        return metrics.lfCaptionFont;
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf;
}

void CMainFrame::CreateCaptionFonts()
{
    const LOGFONTA lfCaption = CaptionLogFont();
    m_fontCaption.CreateFontIndirect(&lfCaption);
    // A bold script face at the caption font's height; without the face the
    // system's font mapping picks another.
    LOGFONTA lfTitle;
    memset(&lfTitle, 0, sizeof lfTitle);
    // The title face is named at the caption font's height; the comment above says what happens
    // without it.
    lstrcpynA(lfTitle.lfFaceName, "Brush-Script", LF_FACESIZE);
    lfTitle.lfCharSet = DEFAULT_CHARSET;
    lfTitle.lfWeight = FW_BOLD;
    lfTitle.lfHeight = lfCaption.lfHeight;
    m_fontTitle.CreateFontIndirect(&lfTitle);
}

void CMainFrame::OnViewDeviceBar()
{
    // Shows the bar when hidden and hides it when shown, with the layout redone at once.
    ShowControlBar(&m_wndDeviceBar, (m_wndDeviceBar.GetStyle() & WS_VISIBLE) == 0, FALSE);
}

void CMainFrame::OnUpdateViewDeviceBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck((m_wndDeviceBar.GetStyle() & WS_VISIBLE) ? 1 : 0);
}

LRESULT CMainFrame::SendToView(UINT message)
{
    // Sent synchronously to the active view; the result is always 0.
    CView* pView = GetActiveView();
    if (pView && pView->m_hWnd)
        ::SendMessageA(pView->m_hWnd, message, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnCaptionBackward(WPARAM, LPARAM) { return SendToView(WM_PLAYER_BACKWARD); }
LRESULT CMainFrame::OnCaptionPlay(WPARAM, LPARAM) { return SendToView(WM_PLAYER_PLAY); }
LRESULT CMainFrame::OnCaptionPause(WPARAM, LPARAM) { return SendToView(WM_PLAYER_PAUSE); }
LRESULT CMainFrame::OnCaptionStop(WPARAM, LPARAM) { return SendToView(WM_PLAYER_STOP); }
LRESULT CMainFrame::OnCaptionForward(WPARAM, LPARAM) { return SendToView(WM_PLAYER_FORWARD); }

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Commands carrying system-command ids are posted again as WM_SYSCOMMAND so they act on the
    // window; the base class still gets the command.
    switch (wParam) {
    case SC_SIZE:
    case SC_MOVE: // as the others, so "Move" of the caption's menu works
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
        ::PostMessageA(m_hWnd, WM_SYSCOMMAND, wParam, lParam);
        break;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CFrameWnd::OnWindowPosChanged(lpwndpos);
    // After each move or resize of a window that is not minimized, the six items are enabled again
    // and Close made the default, whatever state the system gave them.
    if (::IsIconic(m_hWnd))
        return;
    HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (!hMenu)
        return;
    for (UINT nID : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE, SC_CLOSE})
        ::EnableMenuItem(hMenu, nID, MF_BYCOMMAND | MF_ENABLED);
    ::SetMenuDefaultItem(hMenu, SC_CLOSE, FALSE);
}

CString CMainFrame::GetRecentFile(int n)
{
    // n counts from 1: n = 1 is entry 0, the newest.
    return App()->m_recentFiles[n - 1];
}

void CMainFrame::OnRecentFile(UINT nID)
{
    // ID_RECENT_FILE_1 gives 1, the next id 2, and so on.
    OpenRecentFile((int)(nID - ID_RECENT_FILE_1) + 1);
}

void CMainFrame::OpenRecentFile(int n)
{
    // An entry that names a shortcut opens its target.
    const CString strPath = AfxResolveShortcut(GetRecentFile(n));
    if (strPath.IsEmpty())
        return;
    CDocument* pDoc = GetActiveDocument();
    if (!pDoc)
        return;
    // A failed open leaves the title, the recent lists and the view as they were.
    if (!pDoc->OnOpenDocument(strPath))
        return;
    pDoc->SetPathName(strPath, TRUE);
    pDoc->UpdateAllViews(NULL);
}

CString CMainFrame::GetDocumentTitle()
{
    CFrameWnd* pFrame = GetActiveFrame();
    CDocument* pDoc = pFrame ? pFrame->GetActiveDocument() : NULL;
    // Empty when the active frame has no document.
    return pDoc ? pDoc->GetTitle() : CString();
}

void CMainFrame::ToggleOption(UINT nID, LPCSTR lpszEntry, int nDefault)
{
    HMENU hMenu = ::GetMenu(m_hWnd);
    if (!hMenu)
        return;
    // Flips the stored setting and the menu check together; "on" is stored as MF_CHECKED and "off"
    // as 0, and readers test only for nonzero.
    const UINT nNew = AfxGetApp()->GetProfileInt(PROFILE_SETTINGS, lpszEntry, nDefault) != 0 ? 0 : MF_CHECKED;
    ::CheckMenuItem(hMenu, nID, MF_BYCOMMAND | nNew);
    AfxGetApp()->WriteProfileInt(PROFILE_SETTINGS, lpszEntry, (int)nNew);
}

void CMainFrame::OnPlayAndLoop()
{
    ToggleOption(ID_PLAY_AND_LOOP, PROFILE_PLAY_LOOP, PROFILE_PLAY_LOOP_DEFAULT);
}

void CMainFrame::OnUpdatePlayAndLoop(CCmdUI* pCmdUI)
{
    // The check follows the stored value, not the menu's last state.
    pCmdUI->SetCheck(AfxGetApp()->GetProfileInt(PROFILE_SETTINGS, PROFILE_PLAY_LOOP, PROFILE_PLAY_LOOP_DEFAULT) != 0);
}

void CMainFrame::OnPlayRecentList()
{
    ToggleOption(ID_PLAY_RECENT_LIST, PROFILE_PLAY_RECENT, PROFILE_PLAY_RECENT_DEFAULT);
}

void CMainFrame::OnUpdatePlayRecentList(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(AfxGetApp()->GetProfileInt(PROFILE_SETTINGS, PROFILE_PLAY_RECENT, PROFILE_PLAY_RECENT_DEFAULT) != 0);
}
