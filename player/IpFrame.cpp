/*
 * The frame while a container shows the document in place. The framework calls OnCreateControlBars
 * to put the toolbar, the device bar and the rebar in the container's frame; this frame owns them,
 * so their commands and the device list's CBN_SELENDOK come here. OnCreate adds the resize bar and
 * registers the drop target, and the device list goes through the functions shared with the main
 * frame.
 */
#include "IpFrame.h"
#include "DeviceList.h"
#include "Resource.h"

IMPLEMENT_DYNCREATE(CInPlaceFrame, COleDocIPFrameWnd)

BEGIN_MESSAGE_MAP(CInPlaceFrame, COleDocIPFrameWnd)
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
    ON_CBN_SELENDOK(IDC_DEVICE_COMBO, OnSelEndOkDevice)
END_MESSAGE_MAP()

BOOL CInPlaceFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CInPlaceFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base frame must exist before the resize bar can be its child.
    if (COleDocIPFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndResizeBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_RESIZE_BAR))
        return -1;
    m_dropTarget.Register(this);
    return 0;
}

BOOL CInPlaceFrame::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd*)
{
    // The owner is set before creation, so the bar's notifications come to this frame rather than
    // to the container's frame that parents it.
    m_wndToolBar.SetOwner(this);
    if (!m_wndToolBar.CreateEx(pWndFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                               AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_SRVR_INPLACE))
        return FALSE;
    m_wndDeviceBar.SetOwner(this);
    // Made from the in-place device bar template, whose combo carries IDC_DEVICE_COMBO like the
    // main frame's.
    if (!m_wndDeviceBar.Create(pWndFrame, IDD_DEVICEBAR_INPLACE, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR))
        return FALSE;
    m_wndReBar.SetOwner(this);
    // The rebar holds the toolbar band first, then the device bar band.
    if (!m_wndReBar.Create(pWndFrame, RBS_BANDBORDERS,
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP, AFX_IDW_REBAR) ||
        !m_wndReBar.AddBar(&m_wndToolBar, NULL, NULL, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP) ||
        !m_wndReBar.AddBar(&m_wndDeviceBar, NULL, NULL, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
        return FALSE;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndDeviceBar.SetBarStyle(m_wndDeviceBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    // Filled only after the device bar, and with it the combo, exists.
    FillDeviceList();
    return TRUE;
}

void CInPlaceFrame::FillDeviceList()
{
    ::FillDeviceList(::GetDlgItem(m_wndDeviceBar.m_hWnd, IDC_DEVICE_COMBO));
}

void CInPlaceFrame::OnSelEndOkDevice()
{
    StoreDeviceChoice(::GetDlgItem(m_wndDeviceBar.m_hWnd, IDC_DEVICE_COMBO));
}

void CInPlaceFrame::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    // Save and Save As stay disabled in place, as in the main frame.
    pCmdUI->Enable(FALSE);
}

void CInPlaceFrame::OnContextMenu(CWnd*, CPoint point)
{
    TrackClientContextMenu(this, point);
}
