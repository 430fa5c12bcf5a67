// CInPlaceFrame: the player's frame while a container shows its document in
// place: a toolbar and the device list in the container's frame, the context
// menu, Save disabled, and a drop target that refuses drops.
#pragma once
#include "Framework.h"

class CInPlaceFrame : public COleDocIPFrameWnd
{
    DECLARE_DYNCREATE(CInPlaceFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The toolbar, the device bar and the rebar holding them, children of the
    // container's frame and owned by this frame; FALSE when one cannot be made.
    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;
    void FillDeviceList();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);
    afx_msg void OnSelEndOkDevice();

    CToolBar m_wndToolBar;
    CDialogBar m_wndDeviceBar;
    CReBar m_wndReBar;
    COleDropTarget m_dropTarget;
    COleResizeBar m_wndResizeBar;

    DECLARE_MESSAGE_MAP()
};
