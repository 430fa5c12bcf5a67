// CMainFrame: the player's main window, with its toolbar, device bar, rebar and
// status bar, its own caption (painted here into the caption painter's bitmap),
// the player options, the recent-file commands and the shell verb for .mid
// files that every construction writes.
#pragma once
#include "ColoredControls.h"
#include "TopCaption.h"

class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    CString GetRecentFile(int n);      // recent entry n, 1 (newest) to 16
    void OpenRecentFile(int n);
    CString GetDocumentTitle();
    void FillDeviceList();

    // Owner-drawn menus in the skin's look (built from the records of
    // MenuInformationTable; skin/MainFrameMenus.cpp).
    void SetupOwnerDrawMainMenu();
    void BuildOwnerDrawMenu(CMenu* pMenu);
    // The first record with exactly this text and this popup test, or -1.
    int FindMenuInformation(CString strText, bool bPopup);

    // The shell verb "corvplay" under the file type that .mid is registered to.
    static void WriteShellVerb();

    CColoredStatusBar m_wndStatusBar;
    CColoredToolBar m_wndToolBar;
    CColoredReBar m_wndReBar;
    CColoredDialogBar m_wndDeviceBar;
    CTopCaption m_caption;
    CFont m_fontCaption; // the system's caption font, made at the first caption paint
    CFont m_fontTitle;   // script font of the application title, made with it
    HMODULE m_hImageLibrary = NULL; // msimg32.dll, or NULL
    typedef BOOL(WINAPI* GRADIENTFILLPROC)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    GRADIENTFILLPROC m_pfnGradientFill = NULL; // its GradientFill, or NULL

    // A horizontal gradient from crFrom at the left to crTo at the right.
    void PaintGradient(CDC* pDC, COLORREF crFrom, COLORREF crTo, const CRect& rect);
    void CreateCaptionFonts();
    // The system's caption font, asked for with a metrics structure of cbSize
    // bytes (340: without its last field, which older systems do not know); the
    // default GUI font when the system cannot tell.
    static LOGFONTA CaptionLogFont(UINT cbSize = 340);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnPaintCaption(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionPrePaint(WPARAM wParam, LPARAM lParam);
    afx_msg void OnViewDeviceBar();
    afx_msg void OnUpdateViewDeviceBar(CCmdUI* pCmdUI);
    afx_msg LRESULT OnCaptionBackward(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionPlay(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionPause(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionForward(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnRecentFile(UINT nID);
    afx_msg void OnPlayAndLoop();
    afx_msg void OnUpdatePlayAndLoop(CCmdUI* pCmdUI);
    afx_msg void OnPlayRecentList();
    afx_msg void OnUpdatePlayRecentList(CCmdUI* pCmdUI);
    afx_msg void OnSelEndOkDevice();
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    void ToggleOption(UINT nID, LPCSTR lpszEntry, int nDefault);
    LRESULT SendToView(UINT message);

    DECLARE_MESSAGE_MAP()
};
