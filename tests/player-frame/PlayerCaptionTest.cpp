// What the main frame paints into the caption bitmap: the gradient, the shading
// when the system has no gradient colour, the titles and their colours. The
// system colours are set for the whole session, so these run alone.
#include "PlayerFrameFixture.h"

#include "TopCaption.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

namespace {

const int kColors[] = {COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION, COLOR_CAPTIONTEXT,
                       COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT};

class PlayerCaption : public PlayerFrameFixture
{
protected:
    void SetUp() override
    {
        PlayerFrameFixture::SetUp();
        for (int i = 0; i < 6; ++i)
            m_saved[i] = GetSysColor(kColors[i]);
        ASSERT_TRUE(Open());
        m_cy = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    }
    void TearDown() override
    {
        SetSysColors(6, kColors, m_saved);
        PlayerFrameFixture::TearDown();
    }
    // active, its gradient colour, its text; inactive, its gradient colour, its text.
    static void SetColors(COLORREF active, COLORREF activeGradient, COLORREF activeText, COLORREF inactive,
                          COLORREF inactiveGradient, COLORREF inactiveText)
    {
        const COLORREF colors[6] = {active, activeGradient, activeText, inactive, inactiveGradient, inactiveText};
        ASSERT_TRUE(SetSysColors(6, kColors, colors));
    }
    // The frame's answer to a paint request of cx x cy pixels, read back.
    winharness::Pixels Paint(BOOL bActive, int cx, int cy = 0)
    {
        if (!cy)
            cy = m_cy;
        HDC hScreen = GetDC(NULL);
        HDC hMem = CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx, cy);
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        CaptionPaintRequest request = {cx, cy, CDC::FromHandle(hMem)};
        EXPECT_EQ(Frame()->SendMessage(WM_CAPTIONPAINT, bActive, (LPARAM)&request), 0);
        winharness::Pixels pixels = winharness::CaptureDC(hMem, 0, 0, cx, cy);
        SelectObject(hMem, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hMem);
        ReleaseDC(NULL, hScreen);
        return pixels;
    }
    // Where the document title goes in a caption cx wide: right of the
    // application title, left of the buttons (whose frames may reach a pixel
    // or two into the text area).
    CRect DocumentArea(int cx)
    {
        const int nButtons = 3 * GetSystemMetrics(SM_CXSIZE) - 4 + 5 * (GetSystemMetrics(SM_CXSIZE) - 2);
        HDC hDC = GetDC(NULL);
        HGDIOBJ hOld = SelectObject(hDC, Frame()->m_fontTitle.m_hObject);
        SIZE size = {};
        const CString strTitle = Frame()->GetTitle() + " ";
        GetTextExtentPoint32A(hDC, strTitle, strTitle.GetLength(), &size);
        SelectObject(hDC, hOld);
        ReleaseDC(NULL, hDC);
        return CRect(GetSystemMetrics(SM_CXSIZE) + 2 + size.cx, 0, cx - nButtons - 4, m_cy);
    }
    static int CountNear(const winharness::Pixels& pixels, const CRect& rect, COLORREF color, int tolerance = 8)
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                n += (bool)winharness::ColorNear(pixels.At(x, y), color, tolerance);
        return n;
    }

    COLORREF m_saved[6];
    int m_cy = 0;
};

// Row 0 holds nothing but the background: the icon and the buttons start lower.
TEST_F(PlayerCaption, GradientFromTheCaptionColourToTheGradientColour)
{
    SetColors(RGB(240, 0, 0), RGB(0, 0, 240), RGB(255, 255, 255), RGB(0, 240, 0), RGB(240, 240, 0), 0);
    const int cx = 360;
    for (bool library : {true, false}) {
        if (!library)
            Frame()->m_pfnGradientFill = NULL; // column by column
        const winharness::Pixels active = Paint(TRUE, cx);
        const winharness::Pixels inactive = Paint(FALSE, cx);
        for (int x : {0, 1, 90, 180, 270, 359}) {
            const int rising = 240 * x / cx;
            EXPECT_TRUE(winharness::PixelNear(active, x, 0, RGB(240 - rising, 0, rising))) << library << " " << x;
            EXPECT_TRUE(winharness::PixelNear(inactive, x, 0, RGB(rising, 240, 0))) << library << " " << x;
        }
    }
}

TEST_F(PlayerCaption, ShadingWithoutAGradientColour)
{
    const COLORREF base = RGB(200, 120, 40);
    SetColors(base, 0, RGB(255, 255, 255), RGB(0, 0, 160), 0, 0);
    const int cx = 360, n = 300;
    const winharness::Pixels active = Paint(TRUE, cx);
    for (int x : {0, 1, 60, 150, 299}) {
        const long long d = (long long)(n - x) * (n - x);
        const COLORREF expected = RGB(200 - d * 200 / (n * n), 120 - d * 120 / (n * n), 40 - d * 40 / (n * n));
        EXPECT_TRUE(winharness::PixelNear(active, x, 0, expected, 0)) << x;
    }
    EXPECT_TRUE(winharness::PixelNear(active, 0, 0, RGB(0, 0, 0), 0));
    EXPECT_TRUE(winharness::RectNear(active, {n, 0, cx, 1}, base, 0));
    // Inactive: one plain colour.
    const winharness::Pixels inactive = Paint(FALSE, cx);
    EXPECT_TRUE(winharness::RectNear(inactive, {0, 0, cx, 1}, RGB(0, 0, 160), 0));
    // One pixel wide: nothing to shade, all caption colour.
    const winharness::Pixels narrow = Paint(TRUE, 1);
    EXPECT_TRUE(winharness::RectNear(narrow, {0, 0, 1, m_cy}, base, 0));
    // Wide enough that the squares pass 32 bits.
    const int wide = 56000, nWide = 5 * wide / 6;
    const winharness::Pixels big = Paint(TRUE, wide, 2);
    const long long nn = (long long)nWide * nWide, d = (long long)(nWide / 2) * (nWide / 2);
    EXPECT_TRUE(winharness::PixelNear(big, 0, 0, RGB(0, 0, 0), 0));
    EXPECT_TRUE(winharness::PixelNear(big, nWide - nWide / 2, 0,
                                      RGB(200 - d * 200 / nn, 120 - d * 120 / nn, 40 - d * 40 / nn), 0));
    EXPECT_TRUE(winharness::PixelNear(big, nWide, 0, base, 0));
}

TEST_F(PlayerCaption, TitlesAndTheirColours)
{
    const COLORREF navy = RGB(0, 0, 128), green = RGB(0, 255, 0), white = RGB(255, 255, 255), black = 0;
    const int cx = 640;
    const struct { BOOL active; COLORREF text; COLORREF shown; COLORREF absent; } cases[] = {
        {TRUE, green, green, white},  // light enough: kept
        {TRUE, black, white, black},  // too dark on the active caption: white
        {FALSE, black, black, white}, // the inactive text colour as it is
    };
    for (const auto& c : cases) {
        SetColors(navy, navy, c.text, navy, navy, c.text);
        const winharness::Pixels pixels = Paint(c.active, cx);
        const CRect area = DocumentArea(cx);
        ASSERT_GT(area.Width(), 100);
        EXPECT_GT(CountNear(pixels, area, c.shown, 3), 5) << c.active << " " << winharness::ColorText(c.text);
        EXPECT_EQ(CountNear(pixels, area, c.absent, 3), 0) << c.active << " " << winharness::ColorText(c.text);
        // The application title in white left of it.
        EXPECT_GT(CountNear(pixels, CRect(GetSystemMetrics(SM_CXSIZE) + 2, 0, area.left, m_cy), white, 3), 5);
    }
    // A caption whose text area the application title fills shows no document title.
    SetColors(navy, navy, green, navy, navy, green);
    const int nButtons = 3 * GetSystemMetrics(SM_CXSIZE) - 4 + 5 * (GetSystemMetrics(SM_CXSIZE) - 2);
    const int narrow = GetSystemMetrics(SM_CXSIZE) + 2 + nButtons + 20;
    ASSERT_GT(DocumentArea(narrow).left, narrow - nButtons);
    const winharness::Pixels pixels = Paint(TRUE, narrow);
    EXPECT_EQ(CountNear(pixels, CRect(0, 0, narrow - nButtons - 4, m_cy), green, 60), 0);
    EXPECT_GT(CountNear(pixels, CRect(GetSystemMetrics(SM_CXSIZE) + 2, 0, narrow - nButtons, m_cy), white, 3), 0);
}

TEST_F(PlayerCaption, CaptionOnScreen)
{
    SetColors(RGB(0, 0, 128), RGB(0, 128, 255), RGB(255, 255, 255), RGB(96, 96, 96), RGB(160, 160, 160), RGB(220, 220, 220));
    Frame()->SetWindowPos(NULL, 40, 40, 640, 420, SWP_NOZORDER);
    // Wine activates a window shown by its template before it makes it the
    // foreground window, and tells its non-client area it is inactive: take
    // the activation away and give it back.
    {
        winharness::LogWindow other;
        other.SetFillColor(RGB(255, 255, 255));
        SetForegroundWindow(other);
        winharness::PumpPending();
    }
    Frame()->SetForegroundWindow();
    Frame()->UpdateWindow();
    winharness::PumpPending();
    ASSERT_EQ(GetActiveWindow(), Frame()->m_hWnd);
    const winharness::Pixels pixels = winharness::CaptureWindow(Frame()->m_hWnd);
    winharness::SaveScreenshot(pixels, "player_caption");
    const CRect caption = CCaptionArea(Frame());
    // The gradient in the caption's top row, where neither the icon nor the buttons reach.
    EXPECT_TRUE(winharness::PixelNear(pixels, caption.left, caption.top, RGB(0, 0, 128), 6));
    const int half = caption.Width() / 2;
    EXPECT_TRUE(winharness::PixelNear(pixels, caption.left + half, caption.top,
                                      RGB(0, 128 * half / caption.Width(), 128 + 127 * half / caption.Width()), 6));
}

} // namespace
