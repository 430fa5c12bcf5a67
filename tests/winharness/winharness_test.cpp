/*
 * Tests of the window harness. LogWindow keeps a log, in arrival order, of the messages its window
 * receives and hands each one to an optional handler that may answer it. PumpUntil dispatches
 * queued messages until a condition holds or a timeout passes. CaptureClient and CaptureWindow
 * read back pixels, which ColorNear, PixelNear and RectNear compare within three per channel.
 * GdiObjectCount follows live GDI objects, and SaveScreenshot writes pixels to a file.
 */
#include "WinHarness.h"

#include <commctrl.h>

using namespace winharness;

namespace {

// Both are WM_APP-based, so they cannot collide with system messages the window also logs.
const UINT kSent = WM_APP + 1;
const UINT kPosted = WM_APP + 2;

TEST(LogWindow, RecordsSentAndPostedMessages)
{
    LogWindow window;
    ASSERT_TRUE(window.hwnd());
    EXPECT_TRUE(window.Received(WM_CREATE));
    // Clearing drops the creation messages, so Find and Count below see only this test's traffic.
    window.Clear();

    // SendMessageA on the window's own thread calls the procedure directly, so kSent is logged
    // before it returns, unlike the posted message.
    SendMessageA(window, kSent, 12, 34);
    PostMessageA(window, kPosted, 56, 78);
    EXPECT_FALSE(window.Received(kPosted));  // still queued
    ASSERT_TRUE(PumpUntil([&] { return window.Received(kPosted); }));

    const LoggedMessage* sent = window.Find(kSent);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->wParam, 12u);
    EXPECT_EQ(sent->lParam, 34);
    const LoggedMessage* posted = window.Find(kPosted);
    EXPECT_EQ(posted->wParam, 56u);
    EXPECT_EQ(posted->lParam, 78);
    // Comparing addresses works because both entries sit in the same log, the sent one first.
    EXPECT_LT(sent, posted);  // in order of arrival
    window.Clear();
    EXPECT_TRUE(window.Log().empty());
}

TEST(LogWindow, RecordsCreationToDestruction)
{
    HWND hwnd;
    std::vector<UINT> order;
    {
        LogWindow window;
        hwnd = window.hwnd();
        // The handler is set after creation, so it sees only later messages; returning false
        // leaves each message to default processing.
        window.SetHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == WM_DESTROY || message == WM_NCDESTROY)
                order.push_back(message);
            return false;
        });
        // The first message of a creation arrives before WM_NCCREATE's user data is set.
        ASSERT_FALSE(window.Log().empty());
        EXPECT_TRUE(window.Received(WM_NCCREATE));
        EXPECT_EQ(window.Count(WM_CREATE), 1u);
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(order, std::vector<UINT>{WM_DESTROY});  // WM_NCDESTROY is logged, not handed on
}

TEST(LogWindow, HandlerAnswers)
{
    LogWindow window;
    // Returning true makes *result the reply: SendMessageA with wParam 21 yields 42.
    window.SetHandler([](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != kSent)
            return false;
        *result = static_cast<LRESULT>(wParam * 2);
        return true;
    });
    EXPECT_EQ(SendMessageA(window, kSent, 21, 0), 42);
    EXPECT_EQ(window.Count(kSent), 1u);
}

TEST(LogWindow, RecordsNotifyCodeOfAChild)
{
    LogWindow parent;
    NMHDR header = {parent.hwnd(), 7, static_cast<UINT>(NM_CLICK)};
    // The header lives on the stack, so it must be sent, not posted: the log reads the code and id
    // from it during the call.
    SendMessageA(parent, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header));
    const LoggedMessage* notify = parent.Find(WM_NOTIFY);
    ASSERT_NE(notify, nullptr);
    EXPECT_EQ(notify->notifyCode, static_cast<UINT>(NM_CLICK));
    EXPECT_EQ(notify->notifyId, 7u);
}

TEST(Pump, UntilTimesOutWhenNothingHappens)
{
    const DWORD start = GetTickCount();
    EXPECT_FALSE(PumpUntil([] { return false; }, 100));
    // The bound is 90, not 100, to allow for GetTickCount's coarse resolution.
    EXPECT_GE(GetTickCount() - start, 90u);
}

TEST(Pump, UntilSeesATimer)
{
    LogWindow window;
    // With no callback the timer posts WM_TIMER to the window's queue, so only pumping delivers
    // it; 2000 ms leaves wide margin over 30.
    SetTimer(window, 1, 30, NULL);
    EXPECT_TRUE(PumpUntil([&] { return window.Received(WM_TIMER); }, 2000));
    KillTimer(window, 1);
}

TEST(Pixels, ClientReadsBackItsFillColour)
{
    LogWindow window({40, 40, 140, 100});
    window.SetFillColor(RGB(200, 30, 90));
    Pixels pixels = CaptureClient(window);
    // The rectangle {40,40,140,100} gives 140-40 = 100 by 100-40 = 60.
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 60);
    EXPECT_TRUE(RectNear(pixels, {0, 0, 100, 60}, RGB(200, 30, 90)));

    // A new colour shows at once: the capture redraws synchronously.
    window.SetFillColor(RGB(10, 220, 40));
    pixels = CaptureClient(window);
    EXPECT_TRUE(PixelNear(pixels, 50, 30, RGB(10, 220, 40)));
}

// A window painting its own non-client area (a 5-pixel green frame): the window
// DC's read-back includes it.
TEST(Pixels, WindowIncludesCustomNonClientPainting)
{
    LogWindow window({60, 60, 160, 140}, WS_POPUP);
    window.SetFillColor(RGB(0, 0, 255));
    window.SetHandler([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        // Shrinking the proposed rectangle by 5 on every side leaves a 90 x 70 client area in the
        // 100 x 80 window: the 5-pixel frame.
        if (message == WM_NCCALCSIZE)
        {
            RECT* rect = reinterpret_cast<RECT*>(lParam);
            InflateRect(rect, -5, -5);
            *result = 0;
            return true;
        }
        if (message == WM_NCPAINT)
        {
            HDC hdc = GetWindowDC(hwnd);
            RECT rect;
            GetWindowRect(hwnd, &rect);
            OffsetRect(&rect, -rect.left, -rect.top);
            HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
            FillRect(hdc, &rect, green);  // the client area is excluded from the window DC
            DeleteObject(green);
            ReleaseDC(hwnd, hdc);
            *result = 0;
            return true;
        }
        (void)wParam;
        return false;
    });
    // SWP_FRAMECHANGED resends WM_NCCALCSIZE, so the handler set after creation gets to shrink the
    // client area.
    SetWindowPos(window, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    Pixels pixels = CaptureWindow(window);
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 80);
    EXPECT_TRUE(RectNear(pixels, {0, 0, 100, 5}, RGB(0, 160, 0)));
    EXPECT_TRUE(RectNear(pixels, {0, 75, 100, 80}, RGB(0, 160, 0)));
    EXPECT_TRUE(RectNear(pixels, {0, 0, 5, 80}, RGB(0, 160, 0)));
    // Only the client area, inset 5 on each side, keeps the blue fill.
    EXPECT_TRUE(RectNear(pixels, {5, 5, 95, 75}, RGB(0, 0, 255)));
    if (HasFailure())
        SaveScreenshot(pixels, "winharness-nonclient");
}

TEST(Colors, ToleranceIsThreePerChannel)
{
    EXPECT_TRUE(ColorNear(RGB(100, 100, 100), RGB(103, 97, 100)));
    // 104 is 4 away from 100, one more than the tolerance.
    EXPECT_FALSE(ColorNear(RGB(100, 100, 100), RGB(104, 100, 100)));
    EXPECT_FALSE(ColorNear(RGB(100, 100, 100), RGB(100, 100, 96)));
    EXPECT_EQ(std::string(ColorNear(RGB(1, 2, 3), RGB(9, 8, 7)).message()),
              "colour is RGB(1,2,3), expected RGB(9,8,7) +-3");
}

TEST(Colors, RectFailureNamesTheFirstDifferingPixel)
{
    Pixels pixels;
    pixels.width = 4;
    pixels.height = 2;
    // Pixels are 0x00RRGGBB, so the last two, (2,1) and (3,1), are red while row 0 stays black.
    pixels.bits = {0, 0, 0, 0, 0, 0, 0x00FF0000, 0x00FF0000};
    EXPECT_TRUE(RectNear(pixels, {0, 0, 4, 1}, RGB(0, 0, 0)));
    const ::testing::AssertionResult result = RectNear(pixels, {0, 0, 4, 2}, RGB(0, 0, 0));
    EXPECT_FALSE(result);
    EXPECT_EQ(std::string(result.message()),
              "2 pixels of (0,0)-(4,2) differ from RGB(0,0,0) +-3; the first, (2,1), is RGB(255,0,0)");
    // x = 4 equals the width, so the pixel is outside and the check fails rather than reading past
    // the row.
    EXPECT_FALSE(PixelNear(pixels, 4, 0, RGB(0, 0, 0)));  // outside
    EXPECT_FALSE(RectNear(pixels, {0, 0, 5, 2}, RGB(0, 0, 0)));
}

TEST(Gdi, CountFollowsCreatedAndDeletedObjects)
{
    DeleteDC(CreateCompatibleDC(NULL));  // the first DC makes the default bitmap, once
    const DWORD before = GdiObjectCount();
    ASSERT_GT(before, 0u);
    HBRUSH brushes[10];
    for (HBRUSH& b : brushes)
        b = CreateSolidBrush(RGB(1, 2, 3));
    // Each brush adds one object.
    EXPECT_EQ(GdiObjectCount(), before + 10);
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    // The DC, bitmap and region add three more: 10 + 3 = 13.
    EXPECT_EQ(GdiObjectCount(), before + 13);
    for (HBRUSH b : brushes)
        DeleteObject(b);
    DeleteObject(region);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(GdiObjectCount(), before);
}

// Written for check_png.py, which decodes it with an independent reader: 300 x 100
// pixels (more than one stored deflate block), pixel (x, y) = (x & 255, 2y, (x + y) & 255).
TEST(Png, WritesKnownPicture)
{
    Pixels pixels;
    pixels.width = 300;
    pixels.height = 100;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.bits.push_back(((x & 255u) << 16) | ((2u * y) << 8) | ((x + y) & 255u));
    EXPECT_FALSE(SaveScreenshot(pixels, "winharness-known").empty());
}

}  // namespace
