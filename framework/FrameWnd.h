// CFrameWnd: a top-level window holding a view and its control bars; it routes
// commands to the active view, its document, itself and the application, and
// keeps the commands it shows up to date.
#pragma once
#include "FrameworkIds.h"
#include "View.h"
#include <vector>

class CControlBar;
class CDocument;

// Frame style: the title is "<document title> - <frame title>".
#define FWS_ADDTOTITLE 0x00008000L

// The frame holding the child window hWnd: the nearest of its parents that is a
// frame of ours, or NULL.
CFrameWnd* AfxGetParentFrame(HWND hWnd);

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    ~CFrameWnd() override; // its bars forget it

    // Loads menu, accelerators, icon and title (the first field of the string) of
    // resource nIDResource and creates the frame with them; with pContext the frame
    // makes its view.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // Views and documents.
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Makes the view of pContext's class as the child nID (the pane) of this frame.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // The frame is ready for pDoc: the pane becomes the active view, every view of
    // the frame gets OnInitialUpdate, the title is set; shown with bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);

    // Control bars: the frame's own bars along its edges in their order of
    // making, the view in the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The bars this frame owns, in their order of making, wherever their windows
    // are (an in-place frame's live in the container's frame window, a rebar's
    // bars in the rebar). A bar joins when it is made and leaves when it goes.
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Whether the bar is one of them.
    BOOL HasControlBar(const CControlBar* pBar) const;
    // The frame's bar with the id, or NULL.
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The message pane of the status bar.
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    // The prompt of a command: its string up to the first newline.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // Commands: the active view (and its document), the frame, the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override; // the frame's accelerators
    HACCEL GetDefaultAccelerator() override { return m_hAccelTable; }
    void PostNcDestroy() override; // deletes the frame with m_bAutoDelete

    HACCEL m_hAccelTable = NULL;
    BOOL m_bAutoDelete = TRUE;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // This frame's visible bars with an alignment that are children of hWndParent,
    // in their order of making, each at its fixed size along its edge of rc and
    // as long as the room left (with bOnTop also above hWndParent's other
    // children); returns the room left.
    CRect StackControlBars(HWND hWndParent, CRect rc, BOOL bOnTop);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    CString m_strTitle;
    CView* m_pViewActive = NULL;
    std::vector<CControlBar*> m_listControlBars;
    BOOL m_bDelayedLayout = FALSE;
    BOOL m_bInRecalcLayout = FALSE;

    DECLARE_MESSAGE_MAP()
};
