// The frame of a server document while it is active in place: a child of the
// container's site window holding the view, with its bars in the container's
// frame window and its menu merged with the container's (COleIPFrameWnd,
// COleDocIPFrameWnd); the handles around the in-place window (COleResizeBar);
// and a drop target registered on a window (COleDropTarget).
#pragma once
#include <ole2.h>
#include "FrameWnd.h"
#include <vector>

class COleServerDoc;

// Width of the hatched border with handles around the in-place view.
#define AFX_RESIZE_BORDER 4

class COleIPFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(COleIPFrameWnd)
public:
    ~COleIPFrameWnd() override;

    // The bars of the in-place state, made at the first UI activation of this
    // frame as children of pWndFrame (the container's frame window) owned by this
    // frame; pWndDoc is the container's document window or NULL. FALSE stops the
    // activation. They are hidden when the UI activation ends, shown again at the
    // next, and go with the frame.
    virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);

    // Made by the document: its container's windows and interfaces.
    BOOL CreateInPlace(COleServerDoc* pDoc, IOleInPlaceSite* pSite, UINT nIDResource);
    BOOL ActivateUI();
    void DeactivateUI();
    // The view at lpPosRect (in the site window), the frame clipped to lpClipRect.
    void RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect);
    // The view and the handles; with bNotify, while UI-active, also our bars in
    // the container's frame and the border space they take there.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The shared menu as the container's frame shows it, NULL when none.
    HMENU GetSharedMenu() const { return m_hSharedMenu; }
    IOleInPlaceFrame* GetContainerFrame() const { return m_pFrame; }

protected:
    afx_msg void OnDestroy();

    BOOL BuildSharedMenu();
    void DestroySharedMenu();
    // Our bars in the container's frame, placed along the edges of the room the
    // frame gives, and the border space they take there asked for.
    void LayoutContainerBars();
    // Our bars that are children of the container's frame (not those in a rebar).
    std::vector<CControlBar*> GetContainerBars() const;

    COleServerDoc* m_pDoc = NULL;
    IOleInPlaceSite* m_pSite = NULL;
    IOleInPlaceFrame* m_pFrame = NULL;
    IOleInPlaceUIWindow* m_pDocWindow = NULL;
    OLEINPLACEFRAMEINFO m_frameInfo = {};
    CFrameWnd m_wndContainerFrame; // the container's frame window, attached while in place
    CFrameWnd m_wndContainerDoc;
    HMENU m_hMenuInPlace = NULL;   // our groups
    HMENU m_hSharedMenu = NULL;
    HOLEMENU m_hOleMenu = NULL;
    OLEMENUGROUPWIDTHS m_menuWidths = {};
    BOOL m_bUIActive = FALSE;
    BOOL m_bControlBarsCreated = FALSE;
    std::vector<CControlBar*> m_barsHidden; // shown when the UI activation ended
    UINT m_nIDResource = 0;

    DECLARE_MESSAGE_MAP()
};

class COleDocIPFrameWnd : public COleIPFrameWnd
{
    DECLARE_DYNCREATE(COleDocIPFrameWnd)
};

// The hatched border and eight handles around the in-place view; it fills its
// parent frame and stays under its other children.
class COleResizeBar : public CWnd
{
    DECLARE_DYNAMIC(COleResizeBar)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_RESIZE_BAR);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// A drop target for a window. By default it accepts nothing over a window that
// is not a view, so a drop there is refused and does not reach the window's
// parents.
class COleDropTarget : public CObject
{
public:
    COleDropTarget();
    ~COleDropTarget() override; // revokes

    // Registers the target on the window; it stays until Revoke, or until the
    // window's WM_NCDESTROY.
    BOOL Register(CWnd* pWnd);
    void Revoke();
    // The effect a drag over the window would have.
    virtual DWORD OnDragEnter(CWnd* pWnd, IDataObject* pDataObject, DWORD dwKeyState, POINT point);
    virtual DWORD OnDragOver(CWnd* pWnd, IDataObject* pDataObject, DWORD dwKeyState, POINT point);
    virtual BOOL OnDrop(CWnd* pWnd, IDataObject* pDataObject, DWORD dropEffect, POINT point);
    IDropTarget* GetInterface();

private:
    class XDropTarget;
    XDropTarget* m_pTarget;
    HWND m_hWnd = NULL;
};
