// CCorvanePlayerView: the player's form. It plays the document's file through
// TembrelDLL, polls the library on a 500 ms timer for the display, sends the
// transport commands and steps through the recent list at the end of a piece.
#pragma once
#include "Framework.h"
#include "ColoredControls.h"

class CCorvanePlayerDoc;

class CCorvanePlayerView : public CFormView
{
    DECLARE_DYNCREATE(CCorvanePlayerView)
public:
    CCorvanePlayerView();
    ~CCorvanePlayerView() override; // stops the library first

    enum { IDD = 101 };
    enum { DISPLAY_TIMER = 10, DISPLAY_PERIOD = 500 };

    // Starts the library on a path (empty: shows "No File" and plays nothing).
    void PlayFile(CString strPath);
    // Plays the recent-list entry at m_nRecentIndex by the "Play Recent" and
    // "Play Loop" settings.
    void PlayRecentItem();
    // One refresh of every display control from the library's state.
    void UpdateDisplay();
    // Level images and instrument names of the 16 channel rows.
    void ShowChannelPrograms();

    // The time text of a count of milliseconds ("99:99:99" for 0xFFFFFFFF).
    static CString TimeText(DWORD dwMilliseconds);
    // The channel row's image for a level byte.
    static int LevelImage(BYTE level);

    int m_nRecentIndex = 0; // position in the application's recent list; not clamped

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    void InitOnce();
    void RefreshFileName();
    void SetupChannelList();
    void SetupButtonBitmaps();
    void SizeButtonToBitmap(CBitmap* pBitmap, CButton* pButton);
    CString DocumentPath() const;

    afx_msg void OnCancelInPlace();
    afx_msg void OnBackward();
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnStop();
    afx_msg void OnForward();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnReleasedCapturePosition(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnReleasedCaptureSpeed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionBackward(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionPlay(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionPause(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCaptionForward(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRecentPrevious();
    afx_msg void OnRecentNext();
    afx_msg void OnCustomDrawPosition(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

public:
    // The controls, in the order of the exchange.
    CButton m_btnRecentPrevious;
    CButton m_btnRecentNext;
    CButton m_btnForward;
    CColoredListCtrl m_listChannels;
    CButton m_btnBackward;
    CEdit m_editTotal;
    CButton m_btnPause;
    CButton m_btnPlay;
    CEdit m_editElapsed;
    CButton m_btnStop;
    CEdit m_editState;
    CColoredSliderCtrl m_sliderSpeed;
    CColoredSliderCtrl m_sliderPosition;
    CColoredProgressCtrl m_progress;
    CEdit m_editFileName;

protected:
    BYTE m_bFirstUpdate = 1;
    CImageList m_imageList;      // made from bitmap 135
    CImageList* m_pListImages = NULL; // the copy that the channel list shows
    enum { BUTTON_BITMAPS = 7 };
    CBitmap* m_pButtonBitmaps[BUTTON_BITMAPS] = {};
};
