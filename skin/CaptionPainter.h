// The custom caption: a hook on a frame window that lets Windows paint the
// frame's non-client area except the caption, fills the border ring with the
// skin's highlight brush and copies a cached caption bitmap over the caption.
// The frame paints the bitmap itself when asked:
//
//   WM_CAPTIONPREPAINT (0, 0)               before every render, minimised too
//   <paint message> (active, request)       a new bitmap of the state is to be painted
//   <paint message> (0, NULL)               drop what is cached for painting captions
//
// All are sent on the frame's thread; their results are not used.
#pragma once
#include "SubclassWnd.h"

// The player's caption paint message, and the fixed one before every render.
#define WM_CAPTIONPAINT (WM_USER + 100)
#define WM_CAPTIONPREPAINT (WM_USER + 101)

// lParam of the paint message: a memory DC holding a new bitmap of exactly
// width x height pixels, origin at the caption's top-left corner, contents
// undefined. Lives on the painter's stack for the duration of the send.
struct CaptionPaintRequest
{
    int m_nWidth;
    int m_nHeight;
    CDC* m_pDC;
};

// A caption button: its picture, where it was last drawn (caption coordinates,
// zero until first drawn) and whether it is shown pushed.
class CCaptionButton : public CObject
{
public:
    CCaptionButton() = default;
    ~CCaptionButton() override = default; // the bitmap object deletes its picture

    // Loads a bitmap resource of the resource module into the empty picture,
    // its greys mapped to the current 3-D colours. FALSE when it fails.
    BOOL LoadBitmap(UINT nIDResource);
    void FreeBitmap() { m_bitmap.DeleteObject(); }

    CBitmap m_bitmap;
    RECT m_rect = {0, 0, 0, 0};
    BYTE m_bPressed = 0;
    // Drawn by the last paint of the buttons it belongs to; a button not shown
    // (maximise of a maximised frame, a missing style bit) is never hit.
    BOOL m_bDrawn = FALSE;
};

// The caption of a window in window coordinates: inside the side and top
// borders, SM_CYCAPTION - SM_CYBORDER high.
class CCaptionArea : public CRect
{
public:
    explicit CCaptionArea(const CWnd* pWnd);
    // The border sizes the caption and the ring are measured with.
    static CSize FrameSize(const CWnd* pWnd);
};

class CCaptionPainter : public CSubclassWnd
{
    DECLARE_DYNAMIC(CCaptionPainter)
public:
    CCaptionPainter() = default;
    ~CCaptionPainter() override = default; // the bitmap objects delete the cache

    // Stores the paint message and hooks the frame (whose window exists). TRUE.
    BOOL AttachToFrame(CFrameWnd* pFrame, UINT nPaintMessage);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Brings the caption on screen up to date: one copy of the cached bitmap of
    // the current state, painted by the frame first when it is missing.
    void RenderCaption();
    // Fills the frame's whole border ring with the skin's highlight brush.
    void PaintFrameBorder();

    // Drawing helpers for the frame's paint handler (caption coordinates).
    // The frame class's small icon at the left end; returns SM_CXSIZE.
    int DrawIconArea(CaptionPaintRequest* pRequest, CCaptionButton* pButton);
    // One push button with the button's picture in *pBox (pushed: one pixel right and down).
    void DrawButton(CDC* pDC, CCaptionButton* pButton, const RECT* pBox);
    // Close, maximise or restore, minimise at the right end, as the frame's
    // style has them; returns the width from the leftmost box to the right end
    // less 2 (0 without a caption).
    int DrawSystemButtons(CaptionPaintRequest* pRequest, CCaptionButton* pClose, CCaptionButton* pMaximize,
                          CCaptionButton* pRestore, CCaptionButton* pMinimize);

protected:
    virtual void OnNcPaint(HRGN hUpdate);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnSetText(LPCSTR lpszText);

    // The hooked window: always a frame, as only AttachToFrame hooks one.
    CFrameWnd* GetFrame() const { return static_cast<CFrameWnd*>(m_pWndHooked); }
    // Drops both cached bitmaps at the next render.
    void InvalidateCache() { m_cxCaption = m_cyCaption = 0; }
    // Calls Default with WS_VISIBLE cleared, so Windows draws no caption meanwhile.
    LRESULT DefaultInvisible();

    CBitmap m_bmCaption[2]; // [0] inactive, [1] active
    int m_cxCaption = 0;
    int m_cyCaption = 0;
    BOOL m_bActive = FALSE;
    UINT m_nPaintMessage = 0;
};
