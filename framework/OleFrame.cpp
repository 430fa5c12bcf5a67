/*
 * Runs a server document's frame inside a container. CreateInPlace takes the site's window and
 * context, then makes this frame as a child of the site window at the item's rectangle. ActivateUI
 * then attaches the container's frame and document windows, creates the control bars if they are
 * not made yet, lays them out in the container's border space, merges a shared menu and hands the
 * document's active object to the container. DeactivateUI undoes each step, hiding the bars and
 * remembering them in m_barsHidden for the next activation. RecalcLayout places the resize bar and
 * the view inside the frame, with m_bInRecalcLayout guarding against nested layouts. COleResizeBar
 * paints the hatched border and its handles, and COleDropTarget exposes an IDropTarget whose calls
 * go to its overridable handlers.
 */
#include "OleFrame.h"
#include "ControlBar.h"
#include "Dc.h"
#include "OleServer.h"
#include "View.h"
#include "WinApp.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(COleDocIPFrameWnd, COleIPFrameWnd)
IMPLEMENT_DYNAMIC(COleResizeBar, CWnd)

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COleIPFrameWnd::~COleIPFrameWnd()
{
    // UI deactivation comes first because it still calls m_pFrame and m_pSite, which are released
    // below.
    DeactivateUI();
    // The container's windows are only borrowed.
    m_wndContainerFrame.Detach();
    m_wndContainerDoc.Detach();
    // Each interface was taken in CreateInPlace, by AddRef or GetWindowContext. m_pFrame and
    // m_pDocWindow stay NULL if creation stopped early.
    if (m_pDocWindow)
        m_pDocWindow->Release();
    if (m_pFrame)
        m_pFrame->Release();
    if (m_pSite)
        m_pSite->Release();
}

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return TRUE; }

void COleIPFrameWnd::OnDestroy()
{
    // Deactivates while this window and its bars still exist, before the base class tears the
    // frame down.
    DeactivateUI();
    CFrameWnd::OnDestroy();
}

BOOL COleIPFrameWnd::CreateInPlace(COleServerDoc* pDoc, IOleInPlaceSite* pSite, UINT nIDResource)
{
    // The site is held from here on, even if a later step returns FALSE; the destructor releases
    // it.
    m_pDoc = pDoc;
    pSite->AddRef();
    m_pSite = pSite;
    m_nIDResource = nIDResource;
    HWND hWndSite = NULL;
    // Without the site's window there is no parent for the frame.
    if (FAILED(pSite->GetWindow(&hWndSite)) || !hWndSite)
        return FALSE;
    RECT rcPos = {}, rcClip = {};
    // cb must be set before GetWindowContext fills the frame info.
    m_frameInfo.cb = sizeof m_frameInfo;
    // A success that returns no frame interface counts as failure, because ActivateUI and
    // DeactivateUI call m_pFrame without checking it.
    if (FAILED(pSite->GetWindowContext(&m_pFrame, &m_pDocWindow, &rcPos, &rcClip, &m_frameInfo)) || !m_pFrame)
        return FALSE;
    // Created at the item's rectangle: e.g. rcPos (10,20)-(110,70) gives a 100 by 50 child at
    // (10,20), which RepositionFrame then adjusts.
    if (!CreateEx(0, NULL, NULL, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rcPos.left, rcPos.top,
                  rcPos.right - rcPos.left, rcPos.bottom - rcPos.top, hWndSite, NULL))
        return FALSE;
    // Accelerators load only for a nonzero id; BuildSharedMenu loads its menu from the same id.
    if (nIDResource)
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    RepositionFrame(&rcPos, &rcClip);
    return TRUE;
}

void COleIPFrameWnd::RepositionFrame(LPCRECT lpPosRect, LPCRECT)
{
    // The view covers the item's rectangle; the handles lie around it.
    CRect rc(*lpPosRect);
    // With a resize bar, the frame grows by AFX_RESIZE_BORDER on each side so the view keeps
    // exactly lpPosRect: e.g. (10,20)-(110,70) becomes (6,16)-(114,74).
    if (::GetDlgItem(m_hWnd, AFX_IDW_RESIZE_BAR))
        rc.InflateRect(AFX_RESIZE_BORDER, AFX_RESIZE_BORDER);
    SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // FALSE moves only the view and the handles; the bars in the container's frame stay where they
    // are.
    RecalcLayout(FALSE);
}

void COleIPFrameWnd::RecalcLayout(BOOL bNotify)
{
    // Returns during a layout already under way; LayoutContainerBars sets the same flag.
    if (!m_hWnd || m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    CRect rc;
    GetClientRect(&rc);
    if (HWND hResize = ::GetDlgItem(m_hWnd, AFX_IDW_RESIZE_BAR)) {
        ::SetWindowPos(hResize, HWND_BOTTOM, 0, 0, rc.Width(), rc.Height(), SWP_NOACTIVATE);
        rc.DeflateRect(AFX_RESIZE_BORDER, AFX_RESIZE_BORDER);
    }
    if (HWND hView = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(hView, HWND_TOP, rc.left, rc.top, std::max(0, rc.Width()), std::max(0, rc.Height()),
                       SWP_NOACTIVATE);
    // A bar shown or hidden, or the container's border changed.
    if (bNotify && m_bUIActive && m_bControlBarsCreated)
        LayoutContainerBars();
    m_bInRecalcLayout = FALSE;
}

BOOL COleIPFrameWnd::ActivateUI()
{
    // A frame that is already UI-active returns TRUE at once, so repeated calls are harmless.
    if (m_bUIActive)
        return TRUE;
    // The container must agree first. m_bUIActive is set only afterwards, so a refusal leaves
    // nothing to undo.
    if (FAILED(m_pSite->OnUIActivate()))
        return FALSE;
    m_bUIActive = TRUE;
    HWND hWndFrame = NULL, hWndDoc = NULL;
    m_pFrame->GetWindow(&hWndFrame);
    if (m_pDocWindow)
        m_pDocWindow->GetWindow(&hWndDoc);
    // Attached only while UI-active; DeactivateUI detaches both windows.
    m_wndContainerFrame.Attach(hWndFrame);
    CFrameWnd* pDocWnd = NULL;
    // The document window goes to OnCreateControlBars only when it differs from the frame window;
    // a single-window container gets NULL.
    if (hWndDoc && hWndDoc != hWndFrame) {
        m_wndContainerDoc.Attach(hWndDoc);
        pDocWnd = &m_wndContainerDoc;
    }
    if (!hWndFrame) {
        // m_bUIActive is already TRUE here, so DeactivateUI really runs and the site receives
        // OnUIDeactivate.
        DeactivateUI();
        return FALSE;
    }
    // The bars are made once; a later activation shows again those it hid.
    if (!m_bControlBarsCreated) {
        if (!OnCreateControlBars(&m_wndContainerFrame, pDocWnd)) {
            DeactivateUI();
            return FALSE;
        }
        m_bControlBarsCreated = TRUE;
    }
    // A bar's show or hide may make or destroy bars: each is touched only while
    // it is still ours.
    for (CControlBar* pBar : GetContainerBars())
        if (HasControlBar(pBar) && std::find(m_barsHidden.begin(), m_barsHidden.end(), pBar) != m_barsHidden.end())
            pBar->ShowWindow(SW_SHOWNA);
    // Cleared after the loop so that no stale bar pointer carries over to the next activation.
    m_barsHidden.clear();
    // The layout requests border space from the container before the menu is merged.
    LayoutContainerBars();
    BuildSharedMenu();
    IOleInPlaceActiveObject* pActive = m_pDoc->GetInPlaceActiveObject();
    // The active object goes to the container's frame and, when present, its document window, so
    // the container can call it.
    m_pFrame->SetActiveObject(pActive, NULL);
    if (m_pDocWindow)
        m_pDocWindow->SetActiveObject(pActive, NULL);
    if (CView* pView = GetActiveView())
        pView->SetFocus();
    return TRUE;
}

void COleIPFrameWnd::DeactivateUI()
{
    // Returns at once unless UI-active, which makes the calls from the destructor and OnDestroy
    // harmless after an earlier deactivation.
    if (!m_bUIActive)
        return;
    // Cleared first, so any nested call to DeactivateUI from the steps below returns at once.
    m_bUIActive = FALSE;
    m_pFrame->SetActiveObject(NULL, NULL);
    if (m_pDocWindow)
        m_pDocWindow->SetActiveObject(NULL, NULL);
    DestroySharedMenu();
    // Our bars leave the container's frame with this frame; hidden until then or
    // until the next activation.
    for (CControlBar* pBar : GetContainerBars())
        if (HasControlBar(pBar) && pBar->IsVisible()) {
            pBar->ShowWindow(SW_HIDE);
            m_barsHidden.push_back(pBar);
        }
    // NULL hands the whole border back to the container.
    m_pFrame->SetBorderSpace(NULL);
    m_wndContainerFrame.Detach();
    m_wndContainerDoc.Detach();
    // FALSE tells the site that the deactivation cannot be undone.
    m_pSite->OnUIDeactivate(FALSE);
}

std::vector<CControlBar*> COleIPFrameWnd::GetContainerBars() const
{
    std::vector<CControlBar*> bars;
    HWND hWndFrame = m_wndContainerFrame.m_hWnd;
    for (CControlBar* pBar : m_listControlBars)
        if (hWndFrame && pBar->m_hWnd && ::GetParent(pBar->m_hWnd) == hWndFrame)
            bars.push_back(pBar);
    return bars;
}

void COleIPFrameWnd::LayoutContainerBars()
{
    HWND hWndFrame = m_wndContainerFrame.m_hWnd;
    if (!hWndFrame)
        return;
    // A rebar that changes height on the way tells us: no second layout then.
    const BOOL bWasInLayout = m_bInRecalcLayout;
    // The old value is restored rather than cleared, so a call from RecalcLayout keeps that
    // layout's guard in place.
    m_bInRecalcLayout = TRUE;
    CRect rcBorder;
    // When GetBorder fails, the whole client area of the container's frame is used instead.
    if (FAILED(m_pFrame->GetBorder(&rcBorder)))
        ::GetClientRect(hWndFrame, &rcBorder);
    // Above the container's own children, which the border space makes room for.
    const CRect rcLeft = StackControlBars(hWndFrame, rcBorder, TRUE);
    // Each width is what the stacked bars took from that side: e.g. border (0,0)-(800,600) with
    // (0,30)-(800,600) left over asks for 30 at the top only.
    BORDERWIDTHS widths = {rcLeft.left - rcBorder.left, rcLeft.top - rcBorder.top, rcBorder.right - rcLeft.right,
                           rcBorder.bottom - rcLeft.bottom};
    // Border space is set only when the container answers exactly S_OK.
    if (m_pFrame->RequestBorderSpace(&widths) == S_OK)
        m_pFrame->SetBorderSpace(&widths);
    m_bInRecalcLayout = bWasInLayout;
}

BOOL COleIPFrameWnd::BuildSharedMenu()
{
    // No resource id means no menu; ActivateUI does not act on this FALSE.
    if (!m_nIDResource)
        return FALSE;
    m_hMenuInPlace = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
    if (!m_hMenuInPlace)
        return FALSE;
    m_hSharedMenu = ::CreateMenu();
    // Starts from zero so that every group count below begins at a known value.
    ZeroMemory(&m_menuWidths, sizeof m_menuWidths);
    if (FAILED(m_pFrame->InsertMenus(m_hSharedMenu, &m_menuWidths)))
        ZeroMemory(&m_menuWidths, sizeof m_menuWidths);
    // Our popups go into the edit, object and help groups (1, 3, 5), which the
    // menu's top-level separators divide.
    int nGroup = 1;
    const int nItems = ::GetMenuItemCount(m_hMenuInPlace);
    // The third separator moves nGroup to 7 and ends the scan.
    for (int i = 0; i < nItems && nGroup <= 5; ++i) {
        char text[256] = "";
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        mii.dwTypeData = text;
        // cch gives the buffer's size for the single-byte call.
        mii.cch = sizeof text;
        if (!::GetMenuItemInfoA(m_hMenuInPlace, (UINT)i, TRUE, &mii))
            continue;
        if (mii.fType & MFT_SEPARATOR) {
            nGroup += 2;
            continue;
        }
        if (!mii.hSubMenu)
            continue;
        // The position is the count of items in the earlier groups plus those already in this
        // group: e.g. widths {2,0,1,0,1,0} with nGroup 3 give 2+0+1+0 = 3, after the container's
        // group 2 and before its window group.
        int nPos = 0;
        for (int g = 0; g < nGroup; ++g)
            nPos += m_menuWidths.width[g];
        nPos += m_menuWidths.width[nGroup];
        if (::InsertMenuA(m_hSharedMenu, (UINT)nPos, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)mii.hSubMenu,
                          text))
            m_menuWidths.width[nGroup]++;
    }
    // The descriptor carries the group widths and is passed to the container with this window's
    // handle.
    m_hOleMenu = ::OleCreateMenuDescriptor(m_hSharedMenu, &m_menuWidths);
    m_pFrame->SetMenu(m_hSharedMenu, m_hOleMenu, m_hWnd);
    return TRUE;
}

void COleIPFrameWnd::DestroySharedMenu()
{
    // Nothing to undo when no shared menu was made.
    if (!m_hSharedMenu)
        return;
    m_pFrame->SetMenu(NULL, NULL, NULL);
    // Our popups belong to our own menu: they leave the shared one first.
    for (int i = ::GetMenuItemCount(m_hSharedMenu) - 1; i >= 0; --i) {
        HMENU hSub = ::GetSubMenu(m_hSharedMenu, i);
        for (int j = 0; hSub && j < ::GetMenuItemCount(m_hMenuInPlace); ++j)
            if (::GetSubMenu(m_hMenuInPlace, j) == hSub) {
                ::RemoveMenu(m_hSharedMenu, (UINT)i, MF_BYPOSITION);
                break;
            }
    }
    // Once our popups are out, the container removes its own items before the shared menu is
    // destroyed.
    m_pFrame->RemoveMenus(m_hSharedMenu);
    if (m_hOleMenu)
        ::OleDestroyMenuDescriptor(m_hOleMenu);
    ::DestroyMenu(m_hSharedMenu);
    ::DestroyMenu(m_hMenuInPlace);
    // Cleared so that a second call returns at once and BuildSharedMenu starts fresh.
    m_hOleMenu = NULL;
    m_hSharedMenu = NULL;
    m_hMenuInPlace = NULL;
}

// ---------------------------------------------------------------------------
// COleResizeBar

BEGIN_MESSAGE_MAP(COleResizeBar, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL COleResizeBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Sized to the parent's client area, as RecalcLayout later places it.
    CRect rc;
    if (pParentWnd)
        pParentWnd->GetClientRect(&rc);
    // RecalcLayout and RepositionFrame find the bar by its child id, so a different nID hides it
    // from them.
    return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), NULL, dwStyle | WS_CLIPSIBLINGS,
                    rc.left, rc.top, rc.Width(), rc.Height(), AfxHwnd(pParentWnd), (HMENU)(UINT_PTR)nID);
}

void COleResizeBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CRect rc;
    GetClientRect(&rc);
    const int b = AFX_RESIZE_BORDER;
    // The gaps in the hatch are drawn with the background colour set next.
    HBRUSH hHatch = ::CreateHatchBrush(HS_BDIAGONAL, ::GetSysColor(COLOR_WINDOWFRAME));
    ::SetBkColor(hdc, ::GetSysColor(COLOR_WINDOW));
    // Four strips b wide: top and bottom span the full width, and the sides fill only the space
    // between them, so no pixel is hatched twice.
    const RECT edges[] = {{rc.left, rc.top, rc.right, rc.top + b},
                          {rc.left, rc.bottom - b, rc.right, rc.bottom},
                          {rc.left, rc.top + b, rc.left + b, rc.bottom - b},
                          {rc.right - b, rc.top + b, rc.right, rc.bottom - b}};
    for (const RECT& r : edges)
        ::FillRect(hdc, &r, hHatch);
    ::DeleteObject(hHatch);
    // The handles: corners and the middles of the edges.
    HBRUSH hHandle = ::GetSysColorBrush(COLOR_WINDOWTEXT);
    // Three positions per axis with the middle one centred: e.g. left 0, right 108, b 4 give 0,
    // 52, 104.
    const int xs[] = {rc.left, (rc.left + rc.right - b) / 2, rc.right - b};
    const int ys[] = {rc.top, (rc.top + rc.bottom - b) / 2, rc.bottom - b};
    for (int x : xs)
        for (int y : ys)
            if (x != xs[1] || y != ys[1]) {
                RECT r = {x, y, x + b, y + b};
                ::FillRect(hdc, &r, hHandle);
            }
    ::EndPaint(m_hWnd, &ps);
}

// ---------------------------------------------------------------------------
// COleDropTarget

class COleDropTarget::XDropTarget : public IDropTarget
{
public:
    // The object that OLE calls; it keeps a back pointer to its owner, which deletes it.
    explicit XDropTarget(COleDropTarget* pOwner) : m_pOwner(pOwner) {}
    virtual ~XDropTarget() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = NULL;
        if (riid != IID_IUnknown && riid != IID_IDropTarget)
            return E_NOINTERFACE;
        *ppv = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    // Lives as long as its owner, which revokes it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        // Kept without a reference count because DragOver receives no data object but must pass
        // one on.
        m_pData = pDataObj;
        *pdwEffect &= m_pOwner->OnDragEnter(Window(), pDataObj, grfKeyState, Point(pt));
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        *pdwEffect &= m_pOwner->OnDragOver(Window(), m_pData, grfKeyState, Point(pt));
        return S_OK;
    }
    STDMETHODIMP DragLeave() override
    {
        m_pData = NULL;
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        m_pData = NULL;
        // A drop asks OnDragOver once more with the dropped data. OnDrop runs only for a nonzero
        // effect, and its FALSE reports DROPEFFECT_NONE to the source.
        DWORD effect = *pdwEffect & m_pOwner->OnDragOver(Window(), pDataObj, grfKeyState, Point(pt));
        if (effect == DROPEFFECT_NONE || !m_pOwner->OnDrop(Window(), pDataObj, effect, Point(pt)))
            effect = DROPEFFECT_NONE;
        *pdwEffect = effect;
        return S_OK;
    }

private:
    // Finds the window from the registered handle on every call.
    CWnd* Window() const { return CWnd::FromHandle(m_pOwner->m_hWnd); }
    static POINT Point(POINTL pt) { return POINT{pt.x, pt.y}; }

    COleDropTarget* m_pOwner;
    IDataObject* m_pData = NULL; // only during a drag
};

// One adapter per owner, kept until the destructor, which first revokes it from OLE.
COleDropTarget::COleDropTarget() : m_pTarget(new XDropTarget(this)) {}

COleDropTarget::~COleDropTarget()
{
    Revoke();
    delete m_pTarget;
}

IDropTarget* COleDropTarget::GetInterface() { return m_pTarget; }

static void RevokeDropTarget(COleDropTarget* pDropTarget) { pDropTarget->Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // Refuses a window without a handle, a target already registered, and a window that already
    // has a target.
    if (!pWnd || !pWnd->m_hWnd || m_hWnd || pWnd->m_pDropTarget)
        return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, m_pTarget)))
        return FALSE;
    // Recorded only after OLE accepts, so Revoke does nothing after a failed Register.
    m_hWnd = pWnd->m_hWnd;
    pWnd->m_pDropTarget = this;
    // Installs the global revoke hook, which calls Revoke on the target it is given.
    g_pfnAfxRevokeDropTarget = RevokeDropTarget;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_hWnd)
        return;
    ::RevokeDragDrop(m_hWnd);
    // Only a permanent window object is changed, and only if it still points at this target.
    CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
    if (pWnd && pWnd->m_pDropTarget == this)
        pWnd->m_pDropTarget = NULL;
    // Cleared last, so a second Revoke, such as the one from the destructor, returns at once.
    m_hWnd = NULL;
}

// Nothing is accepted by default: a window that takes drops says so.
DWORD COleDropTarget::OnDragEnter(CWnd*, IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }
DWORD COleDropTarget::OnDragOver(CWnd*, IDataObject*, DWORD, POINT) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, IDataObject*, DWORD, POINT) { return FALSE; }
