// The player's caption: the caption painter with an icon area that opens the
// system menu, the window-command buttons drawn by the program, and five
// transport buttons that drive the player from the title bar. A release over a
// button sends its message to the application's main window; a right press on
// the non-client area opens the player's context menu.
#pragma once
#include "CaptionPainter.h"
#include "SkinResourceIds.h"

// Sent by the transport buttons to the main window (wParam 0, lParam 0).
#define WM_PLAYER_BACKWARD (WM_USER + 102)
#define WM_PLAYER_PLAY (WM_USER + 103)
#define WM_PLAYER_PAUSE (WM_USER + 104)
#define WM_PLAYER_STOP (WM_USER + 105)
#define WM_PLAYER_FORWARD (WM_USER + 106)

// Shows the player's context menu at the screen point; its commands go to pOwner.
void TrackContextMenu(CWnd* pOwner, CPoint point);

class CTopCaption : public CCaptionPainter
{
public:
    CTopCaption(); // loads the pictures
    ~CTopCaption() override = default;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void LoadButtonBitmaps();
    // For the frame's paint handler: the icon (returns SM_CXSIZE) and every
    // button at the right end (returns the width they take, 0 without a caption).
    int DrawIcon(CaptionPaintRequest* pRequest);
    int DrawCaptionButtons(CaptionPaintRequest* pRequest);
    int DrawTransportButton(CaptionPaintRequest* pRequest, CCaptionButton* pButton, int nRight);

    CCaptionButton m_btnIcon;
    CCaptionButton m_btnBackward;
    CCaptionButton m_btnPlay;
    CCaptionButton m_btnPause;
    CCaptionButton m_btnStop;
    CCaptionButton m_btnForward;
    CCaptionButton m_btnClose;
    CCaptionButton m_btnRestore;
    CCaptionButton m_btnMinimize;
    CCaptionButton m_btnMaximize;

protected:
    void OnNcLButtonDown(CPoint point);
    void OnNcRButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp(CPoint point);
    // The capture went to hWndNew: unless that is the frame, no button stays pressed.
    void OnCaptureChanged(HWND hWndNew);
    void OnSysColorChange();

    BOOL IsOnIconOrButton(CPoint point); // a screen point
    BOOL HitTestScreen(CPoint point, const RECT& rect);
    BOOL HitTestClient(CPoint point, const RECT& rect);
    // The first drawn button at a client point in the search order, or NULL.
    CCaptionButton* FindButton(CPoint point);
    void UpdateButtonStates(CPoint point);
    void PressButton(CCaptionButton* pButton, CPoint point);
    void ReleaseButton(CCaptionButton* pButton);
    void SetButtonPressed(CCaptionButton* pButton, BOOL bPressed) { pButton->m_bPressed = bPressed ? 1 : 0; }
    void Repaint();

    // The nine buttons in the order every search takes them.
    CCaptionButton* const m_search[9] = {&m_btnBackward, &m_btnPlay,     &m_btnPause,
                                          &m_btnStop,     &m_btnForward,  &m_btnMinimize,
                                          &m_btnMaximize, &m_btnRestore,  &m_btnClose};
};

// The colour's lightness on the 0 to 240 scale of the HLS model.
int ColorLightness(COLORREF color);
// Fills the rectangle with the colour through a brush made for it.
void FillSolidBox(CDC* pDC, int x, int y, int nWidth, int nHeight, COLORREF color);
