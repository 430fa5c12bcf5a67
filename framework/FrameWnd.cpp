/*
 * Creates frame windows from one resource id (title string, icon, menu, accelerators) and keeps
 * each frame in the thread state's frame list from creation until destruction. Layout puts the
 * frame's control bars along the client edges in their order of adding, and the pane child
 * AFX_IDW_PANE_FIRST fills the room that is left. RecalcLayout runs after creation, on resize, on
 * a rebar height change and on showing a bar; a delayed request waits for the next idle update.
 * Commands go to the active view first, then to the frame, then to the application. Closing asks
 * the document through CanCloseFrame before any document or window is closed.
 */
#include "FrameWnd.h"
#include "ControlBar.h"
#include "Document.h"
#include "FrameworkIds.h"
#include "Menu.h"
#include "StatusBar.h"
#include "ThreadState.h"
#include "WinApp.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd* AfxGetParentFrame(HWND hWnd)
{
    // The walk stops at the first window without WS_CHILD, and the starting window itself is never
    // tested. Only a parent with a permanent CWnd that is a CFrameWnd is returned.
    for (HWND h = hWnd; h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD);) {
        h = ::GetParent(h);
        if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return pFrame;
    }
    return NULL;
}

// The window class of frames of one resource: its icon as the large and the small
// class icon (the caption draws the small one).
static LPCSTR RegisterFrameClass(UINT nIDResource)
{
    HINSTANCE hInstRes = AfxGetResourceHandle();
    char name[64];
    // The class name joins the resource module and the id. Frames of different resources therefore
    // get separate classes, each with its own icons.
    wsprintfA(name, "CorvaneFrame:%p:%u", (void*)hInstRes, nIDResource);
    HICON hIcon = NULL, hIconSm = NULL;
    LPCSTR lpszClass = AfxRegisterClass(name, [&](WNDCLASSEXA& wc) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        // Not shared: a shared icon would come back in the size first loaded.
        wc.hIcon = hIcon = (HICON)::LoadImageA(hInstRes, MAKEINTRESOURCEA(nIDResource), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0);
        wc.hIconSm = hIconSm = (HICON)::LoadImageA(hInstRes, MAKEINTRESOURCEA(nIDResource), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    });
    // When registration fails, no class holds the icons, so whichever icons the callback loaded
    // are destroyed here.
    if (!lpszClass) {
        if (hIcon)
            ::DestroyIcon(hIcon);
        if (hIconSm)
            ::DestroyIcon(hIconSm);
    }
    return lpszClass;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    HINSTANCE hInstRes = AfxGetResourceHandle();
    CString strDoc;
    // The title is the text before the first newline of string nIDResource. For example,
    // "Sketch\nSketch Document" gives "Sketch"; a string without a newline is used whole.
    strDoc.LoadString(nIDResource);
    int nNewline = strDoc.Find('\n');
    m_strTitle = nNewline < 0 ? strDoc : strDoc.Left(nNewline);
    LPCSTR lpszClass = RegisterFrameClass(nIDResource);
    if (!lpszClass)
        return FALSE;
    // A menu and an accelerator table are loaded only when a resource of that id exists; otherwise
    // the frame gets NULL for each.
    HMENU hMenu = ::FindResourceA(hInstRes, MAKEINTRESOURCEA(nIDResource), (LPCSTR)RT_MENU)
                      ? ::LoadMenuA(hInstRes, MAKEINTRESOURCEA(nIDResource))
                      : NULL;
    m_hAccelTable = ::FindResourceA(hInstRes, MAKEINTRESOURCEA(nIDResource), (LPCSTR)RT_ACCELERATOR)
                        ? ::LoadAcceleratorsA(hInstRes, MAKEINTRESOURCEA(nIDResource))
                        : NULL;
    if (!CWnd::CreateEx(0, lpszClass, m_strTitle, dwDefaultStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, AfxHwnd(pParentWnd), hMenu, pContext)) {
        // A frame whose window was made is gone with it (and the menu with the
        // window); only locals are used here.
        if (hMenu && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    // Places the bars made during creation and the pane, which was made with an empty rectangle.
    RecalcLayout();
    return TRUE;
}

CFrameWnd::~CFrameWnd()
{
    // Bars keep a pointer to their owner frame; it is cleared so they do not point at a deleted
    // frame.
    for (CControlBar* pBar : m_listControlBars)
        pBar->m_pOwnerFrame = NULL;
    std::vector<CWnd*>& frames = AfxGetThreadState().frames;
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    std::vector<CWnd*>& frames = AfxGetThreadState().frames;
    // The frame is listed once, before the base OnCreate and before its view is made.
    if (std::find(frames.begin(), frames.end(), this) == frames.end())
        frames.push_back(this);
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // lpCreateParams is read as the CCreateContext given to CreateEx. If the view cannot be made,
    // -1 makes the window creation fail.
    return OnCreateClient(lpCreateStruct, (CCreateContext*)lpCreateStruct->lpCreateParams) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Without a context, or a context with no view class, no view is made and creation still
    // succeeds.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    // The view gets an empty rectangle; RecalcLayout sizes it later as the pane.
    return AfxCreateWindowObject<CView>(pContext ? pContext->m_pNewViewClass : NULL, [&](CView* pView) {
        return pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext);
    });
}

void CFrameWnd::PostNcDestroy()
{
    // After this the object is gone, so nothing may touch a frame with m_bAutoDelete once its
    // window is destroyed.
    if (m_bAutoDelete)
        delete this;
}

// ---------------------------------------------------------------------------
// Views, documents, title

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    // Setting the same view again sends no notifications.
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = pViewNew;
    // With bNotify FALSE only the pointer changes: no OnActivateView and no focus change.
    if (!bNotify)
        return;
    // The old view is deactivated before the new one is activated. Focus moves only while this
    // frame is the active window, so a frame in the background does not take it.
    if (pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (pViewNew) {
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
        if (::GetActiveWindow() == m_hWnd)
            pViewNew->SetFocus();
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : NULL;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // With no active view yet, the pane child becomes the active view without notification.
    if (!GetActiveView())
        if (CView* pPane = dynamic_cast<CView*>(FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
            SetActiveView(pPane, FALSE);
    // The views are walked as a local copy, so views added or removed during OnInitialUpdate do
    // not disturb the loop.
    std::vector<CView*> views;
    if (pDoc)
        views = pDoc->GetViews();
    else if (GetActiveView())
        views.push_back(GetActiveView());
    // A document shown in several frames gets OnInitialUpdate only for the views inside this
    // frame.
    for (CView* pView : views)
        if (pView->GetParentFrame() == this)
            pView->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    RecalcLayout();
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    if (!bMakeVisible)
        return;
    // The main window shows first as the program was started (minimised from a
    // shortcut, hidden to print); every later activation shows it normally.
    int nCmdShow = -1;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        nCmdShow = pApp->m_nCmdShow;
        // The start-up show state is used once; resetting it to -1 makes later activations use the
        // default.
        pApp->m_nCmdShow = -1;
    }
    ActivateFrame(nCmdShow);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means restore a minimised frame and show any other frame.
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    // ShowWindow is skipped only for a plain SW_SHOW of a frame that is already visible.
    if (!IsWindowVisible() || nCmdShow != SW_SHOW)
        ShowWindow(nCmdShow);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString strTitle = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    // For example, document "Notes.txt" in frame "Editor" gives "Notes.txt - Editor". Without
    // FWS_ADDTOTITLE, without a document or with an empty document title, only the frame title is
    // used.
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && pDoc && !pDoc->GetTitle().IsEmpty())
        strTitle = pDoc->GetTitle() + " - " + m_strTitle;
    CString strOld;
    GetWindowText(strOld);
    // The caption is set only when the text changes, so equal titles cause no redraw.
    if (strOld != strTitle)
        SetWindowText(strTitle);
}

// ---------------------------------------------------------------------------
// Control bars

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // Adding a bar twice keeps one entry at its first position, but the owner is set every time.
    if (!HasControlBar(pBar))
        m_listControlBars.push_back(pBar);
    pBar->m_pOwnerFrame = this;
}

BOOL CFrameWnd::HasControlBar(const CControlBar* pBar) const
{
    return std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) != m_listControlBars.end();
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                            m_listControlBars.end());
    // The owner is cleared only when this frame is the owner, so removing a bar that another frame
    // owns leaves that link intact.
    if (pBar->m_pOwnerFrame == this)
        pBar->m_pOwnerFrame = NULL;
}

CRect CFrameWnd::StackControlBars(HWND hWndParent, CRect rc, BOOL bOnTop)
{
    // With bOnTop every placed bar moves to the top of the z-order; otherwise the z-order is kept.
    const UINT nFlags = SWP_NOACTIVATE | (bOnTop ? 0 : SWP_NOZORDER);
    // A bar's move may make or destroy bars: a copy is walked, each bar placed only
    // while it is still ours.
    const std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* pBar : bars) {
        if (!HasControlBar(pBar))
            continue;
        const DWORD dwAlign = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        // Bars without a window, with another parent, hidden or without any alignment bit take no
        // room.
        if (!pBar->m_hWnd || ::GetParent(pBar->m_hWnd) != hWndParent || !pBar->IsVisible() || !dwAlign)
            continue;
        const BOOL bHorz = (dwAlign & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        CRect rcBar;
        pBar->GetWindowRect(&rcBar);
        // The length first: a rebar's height follows the wrapping of its bands.
        if (bHorz && rcBar.Width() != rc.Width())
            pBar->SetWindowPos(NULL, 0, 0, rc.Width(), rcBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        else if (!bHorz && rcBar.Height() != rc.Height())
            pBar->SetWindowPos(NULL, 0, 0, rcBar.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
        // The fixed size is clamped to the room left. For example, a toolbar 28 high in an 800x600
        // rectangle takes the strip from top 0 to 28, and the rectangle then starts at 28. A bar
        // can never take more than what is left.
        const int cx = std::max(0, std::min<int>(size.cx, rc.Width()));
        const int cy = std::max(0, std::min<int>(size.cy, rc.Height()));
        CRect rcPlace = rc;
        // Alignment bits are tested in this order: top, then bottom, then left; any other
        // alignment goes to the right.
        if (dwAlign & CBRS_ALIGN_TOP)
            rcPlace.bottom = rc.top += cy;
        else if (dwAlign & CBRS_ALIGN_BOTTOM)
            rcPlace.top = rc.bottom -= cy;
        else if (dwAlign & CBRS_ALIGN_LEFT)
            rcPlace.right = rc.left += cx;
        else
            rcPlace.left = rc.right -= cx;
        ::SetWindowPos(pBar->m_hWnd, HWND_TOP, rcPlace.left, rcPlace.top, rcPlace.Width(), rcPlace.Height(), nFlags);
    }
    return rc;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving bars and the pane sends size messages that can call back in here; the flag stops that
    // recursion. A frame without a window is not laid out.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // A full layout also serves any delayed request.
    m_bDelayedLayout = FALSE;
    CRect rc;
    GetClientRect(&rc);
    rc = StackControlBars(m_hWnd, rc, FALSE);
    if (HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(hPane, NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // The first owned bar whose window has the control id nID is returned; bars without a window
    // are skipped.
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->m_hWnd && (UINT)::GetDlgCtrlID(pBar->m_hWnd) == nID)
            return pBar;
    return NULL;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // A bar in a rebar band shows and hides with its band.
    if (CReBar* pReBar = dynamic_cast<CReBar*>(FromHandlePermanent(::GetParent(pBar->m_hWnd)))) {
        // FindBand gives a negative index when the bar is not in a band, and then only the window
        // is shown or hidden.
        int nBand = pReBar->FindBand(pBar->m_hWnd);
        if (nBand >= 0)
            pReBar->SendMessage(RB_SHOWBAND, (WPARAM)nBand, bShow);
    }
    // SW_SHOWNA shows the bar without activating it.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // With bDelay the layout waits for the next idle update instead of running now.
    if (bDelay)
        m_bDelayedLayout = TRUE;
    else
        RecalcLayout();
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    // Only a bar with the status bar id that really is a CStatusBar is written to, always in pane
    // 0; otherwise the text is dropped.
    if (CStatusBar* pBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        pBar->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString strMessage;
    GetMessageString(nID, strMessage);
    SetMessageText(strMessage);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString strPrompt;
    // For example, "Open a file\nOpen" gives "Open a file". A missing string gives "Ready" for the
    // idle message and an empty prompt for any other id.
    if (strPrompt.LoadString(nID)) {
        int nNewline = strPrompt.Find('\n');
        rMessage = nNewline < 0 ? strPrompt : strPrompt.Left(nNewline);
    } else
        rMessage = nID == AFX_IDS_IDLEMESSAGE ? "Ready" : "";
}

void CFrameWnd::OnBarCheck(UINT nID)
{
    // The toggle command's id is the bar's id, so the command flips the visibility of that bar.
    if (CControlBar* pBar = GetControlBar(nID))
        ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        // Without a bar of that id, routing goes on so that another handler can update the
        // command.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    // Any id other than caps and num lock is taken as scroll lock. The low bit of GetKeyState is
    // the toggle state of the key.
    int nVK = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    pCmdUI->Enable(::GetKeyState(nVK) & 1);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Delayed layout runs before the bars update their commands.
    if (m_bDelayedLayout)
        RecalcLayout();
    // A bar's update may make or destroy bars: a copy is walked, each bar asked
    // only while it is still ours.
    const std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* pBar : bars)
        if (HasControlBar(pBar) && pBar->m_hWnd)
            pBar->SendMessage(WM_IDLEUPDATECMDUI, wParam);
    return 0;
}

// ---------------------------------------------------------------------------
// Commands and messages

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view is asked first, then the frame's own map, then the application.
    if (CView* pView = GetActiveView())
        if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // A rebar that wraps its bands changes height, so the bars and the pane are placed again.
    if (pNMHDR && pNMHDR->code == RBN_HEIGHTCHANGE)
        RecalcLayout();
    // The prompt of the toolbar button under the mouse, for bars that show it.
    if (pNMHDR && pNMHDR->code == TBN_HOTITEMCHANGE) {
        CControlBar* pBar = dynamic_cast<CControlBar*>(FromHandlePermanent(pNMHDR->hwndFrom));
        if (pBar && (pBar->GetBarStyle() & CBRS_FLYBY)) {
            NMTBHOTITEM* pHot = (NMTBHOTITEM*)pNMHDR;
            // Leaving the toolbar shows the idle message; any other hot item shows the prompt of
            // the button's command id.
            SetMessageText((pHot->dwFlags & HICF_LEAVING) ? (UINT)AFX_IDS_IDLEMESSAGE : (UINT)pHot->idNew);
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are checked against the accelerators.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    HACCEL hAccel = GetDefaultAccelerator();
    return hAccel && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Flags of 0xFFFF with no menu mean the menu has closed. Separators and popups clear the text,
    // and any other item shows its prompt.
    if (nFlags == 0xFFFF && !hSysMenu)
        SetMessageText(AFX_IDS_IDLEMESSAGE); // the menu closed
    else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)))
        SetMessageText("");
    else
        SetMessageText(nItemID);
    // The message still goes on to the default handling.
    Default();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame is not laid out.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // Focus given to the frame goes on to the active view when that view has a window.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    ::SetActiveWindow(m_hWnd);
    // 0xFFFFFFFF asks for the number of dropped files; only the first file is opened. The length
    // excludes the terminator, so the buffer is one char longer.
    UINT nFiles = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, NULL, 0);
    CString strPath;
    if (nFiles > 0) {
        UINT nLength = ::DragQueryFileA(hDropInfo, 0, NULL, 0);
        std::vector<char> buf((size_t)nLength + 1);
        nLength = ::DragQueryFileA(hDropInfo, 0, buf.data(), nLength + 1);
        strPath = CString(buf.data(), (int)nLength);
    }
    ::DragFinish(hDropInfo);
    CWinApp* pApp = AfxGetApp();
    if (pApp && !strPath.IsEmpty())
        pApp->OpenDocumentFile(strPath);
}

void CFrameWnd::OnClose()
{
    // The handle is saved because closing documents may delete this frame object.
    HWND hWnd = m_hWnd;
    CDocument* pDoc = GetActiveDocument();
    // A FALSE from CanCloseFrame cancels the close, and nothing is closed.
    if (pDoc && !pDoc->CanCloseFrame(this))
        return;
    // Closing the main window closes every document; the frames go with them.
    CWinApp* pApp = AfxGetApp();
    // Only a document whose only view is in this frame is closed; otherwise only this frame goes.
    if (pApp && pApp->m_pMainWnd == this)
        pApp->CloseAllDocuments(FALSE);
    else if (pDoc && pDoc->GetViews().size() == 1)
        pDoc->OnCloseDocument();
    // This frame may be gone by now: only the handle is looked at.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        DestroyWindow();
}
