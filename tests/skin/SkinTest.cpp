// The skin with its four pictures bound into the program: loading once, the
// erase of every colored class (also with no GDI handle left), the bitmap copy,
// the control-colour handlers and the brushes.
#include "Skin.h"
#include "ColoredControls.h"
#include "OwnProcess.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace skintest;
using winharness::ColorNear;
using winharness::PixelNear;

namespace {

// The skin picture itself, read from the resources as 32-bit pixels.
winharness::Pixels Picture(UINT id)
{
    // Loads from the test program's own module, so the pixels come from a fresh bitmap rather than
    // the skin's copy. The old bitmap is selected back before the bitmap is deleted, since a
    // bitmap selected into a DC cannot be deleted.
    HBITMAP hbm = ::LoadBitmapA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(id));
    BITMAP bm = {};
    ::GetObjectA(hbm, sizeof bm, &bm);
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(hdc, hbm);
    winharness::Pixels p = winharness::CaptureDC(hdc, 0, 0, bm.bmWidth, bm.bmHeight);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    ::DeleteObject(hbm);
    return p;
}

// A brush painted over a small picture, to compare what two brushes show.
winharness::Pixels Painted(HBRUSH hbr, int width, int height)
{
    // Pattern brushes tile from the DC's origin, so filling from (0,0) lets the result be compared
    // pixel by pixel with the picture.
    return DrawIntoPicture(width, height, [&](HDC hdc) {
        RECT rc = {0, 0, width, height};
        ::FillRect(hdc, &rc, hbr);
    });
}

TEST(SkinPictures, AreBoundWithTheirSizes)
{
    // Sizes in pixels: the background is 160 x 120, and the three brush pictures are each 640
    // wide.
    struct { UINT id; int width, height; } pictures[] = {
        {IDB_SKIN_BACKGROUND, 160, 120}, {IDB_SKIN_BRUSH, 640, 40}, {IDB_SKIN_HIGHLIGHT, 640, 40}, {IDB_SKIN_SEPARATOR, 640, 15}};
    for (auto& p : pictures) {
        winharness::Pixels px = Picture(p.id);
        EXPECT_EQ(px.width, p.width) << p.id;
        EXPECT_EQ(px.height, p.height) << p.id;
    }
}

// ---------------------------------------------------------------------------
// Loading: whichever function comes first loads everything, once. The skin
// loads once in a process's life, so each first call runs in a process of its own.

struct FirstCall
{
    const char* name;
    // It gets the parent window and a memory DC, and makes the one call under test.
    std::function<void(CWnd* wnd, CDC* dc)> call;
};

// Lets gtest print a parameter by its name.
std::ostream& operator<<(std::ostream& os, const FirstCall& c) { return os << c.name; }

class SkinFirstCall : public ::testing::TestWithParam<FirstCall>
{
};

TEST_P(SkinFirstCall, LoadsAllFourPicturesAndThreeBrushesOnce)
{
    // The body runs only where RanInChildProcess is false. This keeps the skin unloaded until
    // GetParam().call makes the first call.
    if (midi_test::RanInChildProcess())
        return;
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    const DWORD before = winharness::GdiObjectCount();
    GetParam().call(parent.get(), &dc);
    // The first call must add exactly 7 GDI objects: four pictures and three brushes.
    EXPECT_EQ(winharness::GdiObjectCount(), before + 7);

    HBRUSH background = SkinBrushBackground(), highlight = SkinBrushHighlight(), separator = SkinBrushSeparator();
    EXPECT_NE(background, (HBRUSH)NULL);
    EXPECT_NE(highlight, (HBRUSH)NULL);
    EXPECT_NE(separator, (HBRUSH)NULL);
    // Three more rounds of each function must create nothing and hand back the same brush handles.
    for (int i = 0; i < 3; ++i) {
        SkinLoadResources();
        EXPECT_TRUE(SkinEraseBackground(parent.get(), &dc));
        // SkinCtlColor returns the background brush itself, not a copy.
        EXPECT_EQ(SkinCtlColor(&dc, parent.get(), CTLCOLOR_EDIT), background);
        EXPECT_EQ(SkinBrushBackground(), background);
        EXPECT_EQ(SkinBrushHighlight(), highlight);
        EXPECT_EQ(SkinBrushSeparator(), separator);
    }
    EXPECT_EQ(winharness::GdiObjectCount(), before + 7);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, SkinFirstCall,
    ::testing::Values(FirstCall{"SkinLoadResources", [](CWnd*, CDC*) { SkinLoadResources(); }},
                      FirstCall{"SkinEraseBackground", [](CWnd* w, CDC* dc) { EXPECT_TRUE(SkinEraseBackground(w, dc)); }},
                      FirstCall{"SkinCtlColor", [](CWnd* w, CDC* dc) { SkinCtlColor(dc, w, CTLCOLOR_STATIC); }},
                      FirstCall{"SkinBrushBackground", [](CWnd*, CDC*) { SkinBrushBackground(); }},
                      FirstCall{"SkinBrushHighlight", [](CWnd*, CDC*) { SkinBrushHighlight(); }},
                      FirstCall{"SkinBrushSeparator", [](CWnd*, CDC*) { SkinBrushSeparator(); }}),
    [](const ::testing::TestParamInfo<FirstCall>& info) { return std::string(info.param.name); });

TEST(SkinBrushes, AreThePatternsOfTheirPictures)
{
    // Each brush is paired with its picture. The background brush comes from IDB_SKIN_BRUSH, not
    // IDB_SKIN_BACKGROUND.
    struct { HBRUSH brush; UINT id; } brushes[] = {
        {SkinBrushBackground(), IDB_SKIN_BRUSH}, {SkinBrushHighlight(), IDB_SKIN_HIGHLIGHT}, {SkinBrushSeparator(), IDB_SKIN_SEPARATOR}};
    for (auto& b : brushes) {
        SCOPED_TRACE(b.id);
        winharness::Pixels picture = Picture(b.id);
        winharness::Pixels painted = Painted(b.brush, picture.width, picture.height);
        // Samples nine points: the first, middle and last rows, each at the first column, one
        // third of the way across and the last column.
        for (int y : {0, picture.height / 2, picture.height - 1})
            for (int x : {0, picture.width / 3, picture.width - 1})
                EXPECT_TRUE(PixelNear(painted, x, y, picture.At(x, y))) << x << "," << y;
    }
}

// ---------------------------------------------------------------------------
// The erase of every colored class, at client sizes larger and smaller than
// the picture and empty.

class ColoredErase : public ::testing::TestWithParam<EraseCase>
{
};

TEST_P(ColoredErase, ShowsTheWholePictureStretchedOverTheClientArea)
{
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    auto wnd = CreateColored(GetParam().cls, parent.get(), GetParam().client);
    ASSERT_TRUE(wnd);
    // EraseInto gives the handler's result, the client rectangle and the pixels drawn, with the
    // area around the client left as kSentinel.
    Erased e = EraseInto(wnd->m_hWnd);
    EXPECT_EQ(e.result, TRUE);
    const int w = e.client.right, h = e.client.bottom;
    ASSERT_EQ(w, GetParam().client.cx);
    ASSERT_EQ(h, GetParam().client.cy);

    // Nothing outside the client rectangle.
    EXPECT_TRUE(winharness::RectNear(e.pixels, {w, 0, w + 8, h + 8}, kSentinel, 0));
    // Strips 8 pixels wide, right of and below the client area, must keep the sentinel exactly,
    // with tolerance 0.
    EXPECT_TRUE(winharness::RectNear(e.pixels, {0, h, w + 8, h + 8}, kSentinel, 0));
    // An empty client area has no pixels to compare.
    if (w == 0 || h == 0)
        return;
    // A screenshot is saved only when the client is wider than the 160-pixel picture.
    if (w > 160)
        winharness::SaveScreenshot(e.pixels, "skin_erase_" + GetParam().cls);

    winharness::Pixels picture = Picture(IDB_SKIN_BACKGROUND);
    // These are the last column and row of the picture, for example 159 and 119 for 160 x 120. The
    // client's four corners show the picture's four corners only if the whole picture is
    // stretched, not tiled or cropped.
    const int pw = picture.width - 1, ph = picture.height - 1;
    EXPECT_TRUE(PixelNear(e.pixels, 0, 0, picture.At(0, 0))) << "top left";
    EXPECT_TRUE(PixelNear(e.pixels, w - 1, 0, picture.At(pw, 0))) << "top right";
    EXPECT_TRUE(PixelNear(e.pixels, 0, h - 1, picture.At(0, ph))) << "bottom left";
    EXPECT_TRUE(PixelNear(e.pixels, w - 1, h - 1, picture.At(pw, ph))) << "bottom right";
    // The violet corner is always at the top left.
    EXPECT_TRUE(ColorNear(e.pixels.At(0, 0), RGB(107, 82, 189)));
}

INSTANTIATE_TEST_SUITE_P(Classes, ColoredErase, ::testing::ValuesIn(EraseCases()), EraseCaseName);

// ---------------------------------------------------------------------------
// The bitmap copy through a memory DC, and the erase when no memory DC can be made.

// A 2 x 2 bitmap: red, green on top, blue, white below.
HBITMAP FourColors()
{
    // Index i goes to column i % 2 and row i / 2: i = 1 is green at (1,0), and i = 2 is blue at
    // (0,1).
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    HDC screen = ::GetDC(NULL);
    // The bitmap is made compatible with the screen, so the colours are kept. A bitmap compatible
    // with a fresh memory DC would be monochrome.
    HBITMAP hbm = ::CreateCompatibleBitmap(screen, 2, 2);
    ::ReleaseDC(NULL, screen);
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(hdc, hbm);
    for (int i = 0; i < 4; ++i)
        ::SetPixel(hdc, i % 2, i / 2, colors[i]);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    return hbm;
}

winharness::Pixels WithSentinel(int width, int height, const std::function<void(HDC)>& draw)
{
    // The sentinel fill comes first, so any pixel that draw leaves alone is recognisable
    // afterwards.
    return DrawIntoPicture(width, height, [&](HDC hdc) {
        HBRUSH sentinel = ::CreateSolidBrush(kSentinel);
        RECT all = {0, 0, width, height};
        ::FillRect(hdc, &all, sentinel);
        ::DeleteObject(sentinel);
        draw(hdc);
    });
}

// Every GDI handle the process can still get, taken (as regions) until the
// next one fails, and given back at the end.
class GdiExhausted
{
public:
    GdiExhausted()
    {
        // CreateRectRgn returns NULL once no handle is left, which ends the loop.
        while (HRGN h = ::CreateRectRgn(0, 0, 1, 1))
            m_regions.push_back(h);
    }
    ~GdiExhausted()
    {
        // The destructor gives every handle back, even when an assertion leaves the scope early.
        for (HRGN h : m_regions)
            ::DeleteObject(h);
    }
    size_t Taken() const { return m_regions.size(); }

private:
    std::vector<HRGN> m_regions;
};

TEST(SkinDrawBitmap, CopiesAndStretchesTheBitmapsTopLeftIntoTheRectangle)
{
    CBitmap bitmap;
    bitmap.Attach(FourColors());
    BOOL copied = FALSE, stretched = FALSE;
    winharness::Pixels p = WithSentinel(12, 8, [&](HDC hdc) {
        // A 2 x 2 source into the 2 x 2 rectangle (1,1)-(3,3) is a one-to-one copy.
        copied = SkinDrawBitmap(CDC::FromHandle(hdc), CRect(1, 1, 3, 3), &bitmap, 2, 2);
        // The left column only, two pixels stretched over a 4 x 4 square.
        stretched = SkinDrawBitmap(CDC::FromHandle(hdc), CRect(6, 2, 10, 6), &bitmap, 1, 2);
    });
    EXPECT_TRUE(copied);
    EXPECT_TRUE(stretched);
    EXPECT_TRUE(PixelNear(p, 1, 1, RGB(255, 0, 0)));
    EXPECT_TRUE(PixelNear(p, 2, 1, RGB(0, 255, 0)));
    EXPECT_TRUE(PixelNear(p, 1, 2, RGB(0, 0, 255)));
    EXPECT_TRUE(PixelNear(p, 2, 2, RGB(255, 255, 255)));
    // The left column stretched over rows 2 to 5 gives red in the top half and blue in the bottom
    // half. A tolerance of 3 allows for the stretch.
    EXPECT_TRUE(winharness::RectNear(p, {6, 2, 10, 4}, RGB(255, 0, 0), 3));
    EXPECT_TRUE(winharness::RectNear(p, {6, 4, 10, 6}, RGB(0, 0, 255), 3));
    // These three points lie just outside the two rectangles and must keep the sentinel.
    EXPECT_TRUE(PixelNear(p, 0, 0, kSentinel));
    EXPECT_TRUE(PixelNear(p, 3, 3, kSentinel));
    EXPECT_TRUE(PixelNear(p, 10, 6, kSentinel));
}

TEST(SkinDrawBitmap, ABitmapThatCannotBeSelectedPaintsNothing)
{
    CBitmap bitmap;
    bitmap.Attach(FourColors());
    // A bitmap is selected into one DC at a time.
    HDC holder = ::CreateCompatibleDC(NULL);
    // While another DC holds the bitmap, selecting it into SkinDrawBitmap's memory DC fails.
    HGDIOBJ old = ::SelectObject(holder, bitmap.m_hObject);
    ASSERT_TRUE(old);
    BOOL result = TRUE;
    winharness::Pixels p = WithSentinel(8, 8, [&](HDC hdc) {
        result = SkinDrawBitmap(CDC::FromHandle(hdc), CRect(0, 0, 8, 8), &bitmap, 2, 2);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(winharness::RectNear(p, {0, 0, 8, 8}, kSentinel, 0));
    // After the failed draw, the holder still has the bitmap selected.
    EXPECT_EQ(::GetCurrentObject(holder, OBJ_BITMAP), bitmap.m_hObject);
    ::SelectObject(holder, old);
    ::DeleteDC(holder);
}

TEST(SkinDrawBitmap, WithoutAnyGdiHandleLeftPaintsNothing)
{
    CBitmap bitmap;
    bitmap.Attach(FourColors());
    BOOL result = TRUE;
    size_t taken = 0;
    winharness::Pixels p = WithSentinel(8, 8, [&](HDC hdc) {
        // The handles are taken after WithSentinel has its own DC, and given back before it reads
        // the pixels.
        GdiExhausted exhausted;
        taken = exhausted.Taken();
        result = SkinDrawBitmap(CDC::FromHandle(hdc), CRect(0, 0, 8, 8), &bitmap, 2, 2);
    });
    // A count above zero shows the handles really were exhausted during the draw.
    EXPECT_GT(taken, 0u);
    EXPECT_FALSE(result);
    EXPECT_TRUE(winharness::RectNear(p, {0, 0, 8, 8}, kSentinel, 0));
}

class ColoredEraseWithoutGdiHandles : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ColoredEraseWithoutGdiHandles, PaintsNothingAndStillCountsAsErased)
{
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    auto wnd = CreateColored(GetParam(), parent.get(), SIZE{120, 90});
    ASSERT_TRUE(wnd);
    // Loading before the exhaustion leaves the pictures and brushes in place, so only the handles
    // needed while drawing can fail.
    SkinLoadResources();
    LRESULT result = FALSE;
    // 128 x 98 is the 120 x 90 client plus an 8-pixel margin on the right and bottom.
    winharness::Pixels p = WithSentinel(128, 98, [&](HDC hdc) {
        GdiExhausted exhausted;
        ASSERT_GT(exhausted.Taken(), 0u);
        result = ::SendMessageA(wnd->m_hWnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
    });
    // The message still returns TRUE, so the window counts as erased although nothing was painted.
    EXPECT_EQ(result, TRUE);
    EXPECT_TRUE(winharness::RectNear(p, {0, 0, 128, 98}, kSentinel, 0));
    // Once handles are back, the picture is painted again.
    Erased e = EraseInto(wnd->m_hWnd);
    // The same window paints normally once the handles are back.
    EXPECT_TRUE(ColorNear(e.pixels.At(0, 0), RGB(107, 82, 189)));
}

INSTANTIATE_TEST_SUITE_P(Classes, ColoredEraseWithoutGdiHandles, ::testing::ValuesIn(ColoredClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// ---------------------------------------------------------------------------
// Control colours

class SkinCtlColorTypes : public ::testing::TestWithParam<UINT>
{
};

TEST_P(SkinCtlColorTypes, SetsTransparentModeAndReturnsTheBackgroundBrush)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(RGB(9, 8, 7));
    // A NULL window is accepted, and every type gets the background brush.
    EXPECT_EQ(SkinCtlColor(&dc, NULL, GetParam()), SkinBrushBackground());
    EXPECT_NE(SkinBrushBackground(), (HBRUSH)NULL);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    // Only the background mode changes; the text colour set on the DC stays.
    EXPECT_EQ(::GetTextColor(dc), RGB(9, 8, 7));
}

TEST_P(SkinCtlColorTypes, ListSetsWhiteAndBlackAndReturnsTheSkinBrush)
{
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    CColoredListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), parent.get(), 100));
    // The child edit is passed as lParam, as if it asked its parent, the list, for colours.
    HWND child = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, list.m_hWnd, NULL, NULL, NULL);
    // These colours are set first so the test can show the handler replacing them with white and
    // black.
    list.SetBkColor(RGB(200, 0, 0));
    list.SetTextColor(RGB(0, 200, 0));
    const UINT message = CtlColorMessage(GetParam());

    // What the list's own procedure does to a DC for this message.
    CDC expected;
    ASSERT_TRUE(expected.CreateCompatibleDC(NULL));
    expected.SetTextColor(RGB(9, 8, 7));
    ::CallWindowProcA(*list.GetSuperWndProcAddr(), list.m_hWnd, message, (WPARAM)expected.m_hDC, (LPARAM)child);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(RGB(9, 8, 7));
    // The list's handler runs the base procedure, sets transparent mode, and returns the skin
    // brush in place of the base brush.
    HBRUSH hbr = (HBRUSH)::SendMessageA(list.m_hWnd, message, (WPARAM)dc.m_hDC, (LPARAM)child);
    EXPECT_EQ(hbr, SkinBrushBackground());
    EXPECT_NE(hbr, (HBRUSH)NULL);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(::GetTextColor(dc), ::GetTextColor(expected)); // the base handler's text colour stays
    EXPECT_EQ(list.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(list.GetTextColor(), RGB(0, 0, 0));
    ::DestroyWindow(child);
}

// The bar form: the bar's own handler first (its text and background colours
// stay on the DC), then transparent mode and the skin brush, for every type.
class BarCtlColor : public ::testing::TestWithParam<std::string>
{
};

TEST_P(BarCtlColor, KeepsTheBarColoursAndReturnsTheSkinBrush)
{
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    auto bar = CreateColored(GetParam(), parent.get(), SIZE{200, 30});
    ASSERT_TRUE(bar);
    HWND child = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, bar->m_hWnd, NULL, NULL, NULL);
    ASSERT_NE(SkinBrushBackground(), (HBRUSH)NULL);
    // CTLCOLOR_MSGBOX through CTLCOLOR_STATIC covers all seven types.
    for (UINT type = CTLCOLOR_MSGBOX; type <= CTLCOLOR_STATIC; ++type) {
        SCOPED_TRACE(type);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
        dc.SetBkMode(OPAQUE);
        dc.SetTextColor(RGB(9, 8, 7));
        dc.SetBkColor(RGB(7, 8, 9));
        HBRUSH hbr = (HBRUSH)::SendMessageA(bar->m_hWnd, CtlColorMessage(type), (WPARAM)dc.m_hDC, (LPARAM)child);
        EXPECT_EQ(hbr, SkinBrushBackground());
        EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
        // The bar's own handler puts the button text and face colours on the DC, and the skin
        // keeps them.
        EXPECT_EQ(::GetTextColor(dc), ::GetSysColor(COLOR_BTNTEXT));
        EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_BTNFACE));
    }
    ::DestroyWindow(child);
}

INSTANTIATE_TEST_SUITE_P(Bars, BarCtlColor, ::testing::ValuesIn(ColoredBars()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The same seven types as the bar loop, one case each.
INSTANTIATE_TEST_SUITE_P(Types, SkinCtlColorTypes,
                         ::testing::Values(CTLCOLOR_MSGBOX, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN,
                                           CTLCOLOR_DLG, CTLCOLOR_SCROLLBAR, CTLCOLOR_STATIC));

// ---------------------------------------------------------------------------
// A change of system colours changes nothing of the skin.

TEST(SkinSysColorChange, LeavesBrushesAndPictureAsTheyWere)
{
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    std::vector<std::unique_ptr<CWnd>> windows;
    for (const std::string& cls : ColoredClasses()) {
        // Every colored class gets a window, so each one receives the colour change.
        windows.push_back(CreateColored(cls, parent.get(), SIZE{120, 90}));
        ASSERT_TRUE(windows.back()) << cls;
    }
    HBRUSH brushes[] = {SkinBrushBackground(), SkinBrushHighlight(), SkinBrushSeparator()};
    std::vector<winharness::Pixels> painted;
    for (HBRUSH b : brushes)
        painted.push_back(Painted(b, 64, 16));
    Erased erasedBefore = EraseInto(windows[0]->m_hWnd);

    ::SendMessageA(parent->m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    for (auto& w : windows)
        ::SendMessageA(w->m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    // Delivers anything posted while handling WM_SYSCOLORCHANGE before the comparison.
    winharness::PumpPending();

    HBRUSH after[] = {SkinBrushBackground(), SkinBrushHighlight(), SkinBrushSeparator()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i], brushes[i]) << i;
        // The painted pixels are compared as well as the handles, so a brush rebuilt under the
        // same handle would still be caught.
        EXPECT_EQ(Painted(after[i], 64, 16).bits, painted[i].bits) << i;
    }
    // The first window's erase must match its pixels from before the colour change.
    EXPECT_EQ(EraseInto(windows[0]->m_hWnd).pixels.bits, erasedBefore.pixels.bits);
}

} // namespace
