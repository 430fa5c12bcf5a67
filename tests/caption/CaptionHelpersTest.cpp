// Caption helpers that need no activation: the lightness scale, the widths the
// button rows take for each style set, and how a button draws its picture.
#include "CaptionTestFrame.h"

using namespace captiontest;
using winharness::Pixels;

namespace {

// One colour and the value ColorLightness must return for it; the expectations match (max + min) *
// 240 / 510 rounded to the nearest whole number, so white gives 240 and pure red 120.
struct LightnessCase
{
    COLORREF color;
    int lightness;
};

class ColorLightnessTest : public ::testing::TestWithParam<LightnessCase>
{
};

// The colour is streamed into the failure message so that a failing case names its colour and not
// only its index.
TEST_P(ColorLightnessTest, OnTheHlsScale)
{
    EXPECT_EQ(ColorLightness(GetParam().color), GetParam().lightness) << winharness::ColorText(GetParam().color);
}

// RGB(1,0,0) and RGB(2,0,0) pin the rounding: 2 * 240 / 510 is 0.94 and must round up to 1, while
// 1 * 240 / 510 is 0.47 and must round down to 0.
INSTANTIATE_TEST_SUITE_P(Colors, ColorLightnessTest,
                         ::testing::Values(LightnessCase{RGB(255, 255, 255), 240}, LightnessCase{RGB(0, 0, 0), 0},
                                           LightnessCase{RGB(255, 0, 0), 120}, LightnessCase{RGB(0, 255, 0), 120},
                                           LightnessCase{RGB(0, 0, 255), 120},
                                           LightnessCase{RGB(128, 128, 128), 120},
                                           LightnessCase{RGB(0, 0, 128), 60}, LightnessCase{RGB(1, 0, 0), 0}, LightnessCase{RGB(2, 0, 0), 1},
                                           // the active caption colour of a default Wine: dark, so white text
                                           LightnessCase{RGB(0x32, 0x96, 0xFA), 141},
                                           LightnessCase{RGB(0, 0, 0x5A), 42}));

// Widths in units of SM_CXSIZE: system = a * cx + b, all buttons = system + 5 * (cx - 2).
struct WidthCase
{
    // Used as the test name suffix by the name generator passed to the instantiation below.
    const char* name;
    DWORD style;
    DWORD exStyle;
    int a, b; // DrawSystemButtons = a * SM_CXSIZE + b
    // False for a style set with no caption; the frame must then report no button width and draw
    // neither the close nor the play button.
    bool caption;
};

class ButtonWidthTest : public ::testing::TestWithParam<WidthCase>
{
};

// Shows the frame without activating it, forces one whole non-client paint and then reads the
// widths and button rectangles the painter stored during that paint.
TEST_P(ButtonWidthTest, FollowsTheStyle)
{
    const WidthCase& c = GetParam();
    TestFrame frame(c.style, c.exStyle);
    ASSERT_TRUE(frame.m_hWnd);
    frame.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A wParam of 1 asks for the whole non-client area rather than a region.
    frame.SendMessage(WM_NCPAINT, 1, 0);
    // The widths are only checked once at least one caption paint was asked for.
    ASSERT_FALSE(frame.Paints().empty());
    const int cx = GetSystemMetrics(SM_CXSIZE);
    // For example, if SM_CXSIZE were 18, CloseMaximiseMinimise gives 3 * 18 - 4 = 50 for the
    // system buttons, and 50 + 5 * 16 = 130 for all buttons.
    const int system = c.a * cx + c.b;
    EXPECT_EQ(frame.m_nSystemWidth, system);
    EXPECT_EQ(frame.m_nButtonsWidth, c.caption ? system + 5 * (cx - 2) : 0);
    if (c.caption) {
        // The close box ends 2 pixels short of the right end; the leftmost box starts at the width.
        const int w = frame.Caption().Width();
        // Button rectangles are compared against the caption's own width, so they are relative to
        // the caption's left edge.
        EXPECT_EQ(frame.m_caption.m_btnClose.m_rect.right, w - 2);
        // The backward button is the leftmost of the row, so its left edge is the right margin
        // minus the full row width.
        EXPECT_EQ(frame.m_caption.m_btnBackward.m_rect.left, w - 2 - frame.m_nButtonsWidth);
        // The boxes sit 2 pixels below the caption top and end 2 pixels short of SM_CYSIZE.
        EXPECT_EQ(frame.m_caption.m_btnBackward.m_rect.top, 2);
        EXPECT_EQ(frame.m_caption.m_btnBackward.m_rect.bottom, GetSystemMetrics(SM_CYSIZE) - 2);
    } else {
        EXPECT_FALSE(frame.m_caption.m_btnClose.m_bDrawn);
        EXPECT_FALSE(frame.m_caption.m_btnPlay.m_bDrawn);
    }
}

// The help box takes the same width as a maximise box here (2, -2), while a minimise box costs 2
// more pixels (2, -4).
INSTANTIATE_TEST_SUITE_P(
    Styles, ButtonWidthTest,
    ::testing::Values(
        WidthCase{"CloseMaximiseMinimise", WS_OVERLAPPEDWINDOW, 0, 3, -4, true},
        WidthCase{"CloseAlone", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 1, -2, true},
        WidthCase{"CloseMaximise", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 2, -2, true},
        WidthCase{"CloseMinimise", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX, 0, 2, -4, true},
        WidthCase{"CloseHelp", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, WS_EX_CONTEXTHELP, 2, -2, true},
        WidthCase{"DialogFrame", WS_POPUP | WS_DLGFRAME | WS_MINIMIZEBOX, 0, 2, -4, true},
        WidthCase{"NoCaption", WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// A button drawn on a memory DC: its picture, or the face without one.
struct DrawnButton
{
    Pixels pixels;
    CRect box;
};

// Draws the button with a fresh painter onto a 64 x 64 memory bitmap and returns the captured
// pixels together with the box that was asked for.
DrawnButton DrawOnMemory(CCaptionButton& button, CRect box)
{
    HDC hScreen = GetDC(NULL);
    CDC dc;
    dc.Attach(CreateCompatibleDC(hScreen));
    HBITMAP hTarget = CreateCompatibleBitmap(hScreen, 64, 64);
    HGDIOBJ hOld = dc.SelectObject(hTarget);
    // An unusual background colour makes any pixel the painter left untouched easy to tell apart.
    FillSolidBox(&dc, 0, 0, 64, 64, RGB(1, 2, 3));
    CCaptionPainter painter;
    painter.DrawButton(&dc, &button, &box);
    // The pixels are captured while the target bitmap is still selected, before the DC is
    // restored.
    DrawnButton drawn = {winharness::CaptureDC(dc.m_hDC, 0, 0, 64, 64), box};
    // The bitmap is deselected first because GDI does not delete a bitmap that is still selected
    // into a DC.
    dc.SelectObject(hOld);
    DeleteObject(hTarget);
    ReleaseDC(NULL, hScreen);
    return drawn;
}

TEST(CaptionButtonDraw, ALargerBoxStretchesThePictureAndReadsNothingOutsideIt)
{
    // A 20 x 20 green picture in a 40 x 40 box: the whole inner area is green.
    CCaptionButton button;
    // Builds the button's 20 x 20 picture and fills it with solid green through a temporary memory
    // DC.
    HDC hScreen = GetDC(NULL);
    button.m_bitmap.Attach(CreateCompatibleBitmap(hScreen, 20, 20));
    HDC hMem = CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = SelectObject(hMem, button.m_bitmap.m_hObject);
    HBRUSH hGreen = CreateSolidBrush(RGB(0, 200, 0));
    RECT all = {0, 0, 20, 20};
    FillRect(hMem, &all, hGreen);
    DeleteObject(hGreen);
    // The picture is released from the temporary DC so that the painter can select it later.
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    ReleaseDC(NULL, hScreen);

    const DrawnButton drawn = DrawOnMemory(button, CRect(4, 4, 44, 44));
    // The check leaves out one pixel at the top and left and two at the right and bottom of the
    // 4..44 box, so only the stretched picture is tested.
    EXPECT_TRUE(winharness::RectNear(drawn.pixels, CRect(5, 5, 42, 42), RGB(0, 200, 0)));
    // When the button is not pressed, the stored rectangle is exactly the box it was drawn in.
    EXPECT_EQ(CRect(button.m_rect), CRect(4, 4, 44, 44));
    EXPECT_TRUE(button.m_bDrawn);
}

TEST(CaptionButtonDraw, WithoutAPictureShowsTheButtonFace)
{
    CCaptionButton button;
    const DrawnButton drawn = DrawOnMemory(button, CRect(4, 4, 20, 18));
    EXPECT_TRUE(winharness::RectNear(drawn.pixels, CRect(5, 5, 18, 16), GetSysColor(COLOR_BTNFACE)));
}

TEST(CaptionButtonDraw, PressedMovesTheStoredRectangleOnePixel)
{
    CCaptionButton button;
    // A pressed button is drawn shifted one pixel right and down, and the shifted rectangle is
    // what gets stored: (4,4,20,18) becomes (5,5,21,19).
    button.m_bPressed = 1;
    DrawOnMemory(button, CRect(4, 4, 20, 18));
    EXPECT_EQ(CRect(button.m_rect), CRect(5, 5, 21, 19));
}

TEST(CaptionButtonLoad, LoadsAndFreesAPicture)
{
    CCaptionButton button;
    // IDB_PLAY loads as a 20 x 20 picture; FreeBitmap must then leave the handle null.
    ASSERT_TRUE(button.LoadBitmap(IDB_PLAY));
    EXPECT_EQ(button.m_bitmap.GetSize(), CSize(20, 20));
    button.FreeBitmap();
    EXPECT_EQ(button.m_bitmap.m_hObject, nullptr);
    // A failed load returns false and leaves the handle null.
    EXPECT_FALSE(button.LoadBitmap(4242)); // no such picture: stays empty
    EXPECT_EQ(button.m_bitmap.m_hObject, nullptr);
}

} // namespace
