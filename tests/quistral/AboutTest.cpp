// QuistralVersionAbout: the box opens modally (owned by the given window, else
// by the caller's active window) with the caller's name, version, copyright,
// icon and picture, and returns when OK is pressed from outside.
#include "QuistralVersion.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

enum class Press { Click, Command, Close };

// What the watcher saw of the box before it pressed the button.
struct Seen
{
    bool found = false;
    std::string title, name, copyright;
    bool icon = false;
    SIZE picture = {0, 0};
    COLORREF left = CLR_INVALID, right = CLR_INVALID;
    HWND owner = NULL;
    // Of the window given as watched: enabled while the box is open, and the box
    // still above it once that window is brought to the top.
    HWND watched = NULL;
    bool watchedEnabled = true;
    bool aboveWatched = false;
};

std::string Text(HWND hwnd)
{
    char text[512] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Opens the box on this thread; a second thread finds it, reads it and presses.
int OpenAndPress(HWND owner, HINSTANCE instance, UINT iconAndNameId, UINT bitmapId, Press press, Seen& seen)
{
    std::thread watcher([&] {
        HWND box = NULL;
        for (int i = 0; i < 1000 && !box; ++i) {
            box = winharness::FindDialogOf();
            if (!box)
                Sleep(10);
        }
        if (!box)
            return;
        seen.found = true;
        seen.title = Text(box);
        seen.name = Text(GetDlgItem(box, IDC_QUISTRAL_NAME));
        seen.copyright = Text(GetDlgItem(box, IDC_QUISTRAL_COPYRIGHT));
        seen.icon = SendDlgItemMessageA(box, IDC_QUISTRAL_ICON, STM_GETICON, 0, 0) != 0;
        seen.owner = GetWindow(box, GW_OWNER);
        if (seen.watched) {
            seen.watchedEnabled = IsWindowEnabled(seen.watched) != FALSE;
            SetWindowPos(seen.watched, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            for (HWND below = GetWindow(box, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
                seen.aboveWatched |= below == seen.watched;
        }
        HBITMAP picture = (HBITMAP)SendDlgItemMessageA(box, IDC_QUISTRAL_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0);
        BITMAP bm;
        if (picture && GetObjectA(picture, sizeof bm, &bm)) {
            seen.picture = {bm.bmWidth, bm.bmHeight};
            HWND control = GetDlgItem(box, IDC_QUISTRAL_PICTURE);
            UpdateWindow(box);
            HDC dc = GetDC(control);
            seen.left = GetPixel(dc, 8, 32);
            seen.right = GetPixel(dc, 56, 32);
            ReleaseDC(control, dc);
        }
        switch (press) {
        case Press::Click:
            SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            break;
        case Press::Command:
            PostMessageA(box, WM_COMMAND, IDOK, (LPARAM)GetDlgItem(box, IDOK));
            break;
        case Press::Close:
            PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    });
    int result = QuistralVersionAbout(owner, instance, iconAndNameId, bitmapId);
    watcher.join();
    return result;
}

TEST(QuistralAbout, ShowsTheCallersNameVersionPictureAndReturnsOnOk)
{
    Seen seen;
    EXPECT_EQ(IDOK, OpenAndPress(NULL, GetModuleHandleA(NULL), 128, 132, Press::Click, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ("About Quistral Test", seen.title);
    EXPECT_EQ("Quistral Test Version 2.3.4.5", seen.name);
    EXPECT_EQ("Copyright (C) 2024 Quistral Software", seen.copyright);
    EXPECT_TRUE(seen.icon);
    EXPECT_EQ(64, seen.picture.cx);
    EXPECT_EQ(64, seen.picture.cy);
    EXPECT_EQ(RGB(255, 0, 0), seen.left);
    EXPECT_EQ(RGB(0, 0, 255), seen.right);
    EXPECT_EQ(NULL, seen.owner);
    EXPECT_EQ(NULL, winharness::FindDialogOf());
}

TEST(QuistralAbout, OwnedByTheGivenWindowAndClosedByCommand)
{
    HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL,
                               NULL, NULL);
    ASSERT_TRUE(owner);
    Seen seen;
    EXPECT_EQ(IDOK, OpenAndPress(owner, GetModuleHandleA(NULL), 128, 132, Press::Command, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(owner, seen.owner);
    // A modal box disables its owner while it is open and enables it again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(QuistralAbout, WithoutAnOwnerTheCallersActiveWindowOwnsAndDisablesIt)
{
    // This thread's active window, whichever window of another program is in the foreground.
    winharness::ForegroundElsewhere elsewhere;
    HWND active = CreateWindowA("STATIC", "active", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(active);
    ShowWindow(active, SW_SHOWNA);
    SetActiveWindow(active);
    ASSERT_EQ(active, GetActiveWindow());
    Seen seen;
    seen.watched = active;
    EXPECT_EQ(IDOK, OpenAndPress(NULL, GetModuleHandleA(NULL), 128, 132, Press::Click, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(active, seen.owner);
    EXPECT_FALSE(seen.watchedEnabled);
    EXPECT_TRUE(seen.aboveWatched);
    EXPECT_TRUE(IsWindowEnabled(active));
    DestroyWindow(active);
}

TEST(QuistralAbout, WithoutTheNameStringTheProductNameIsShown)
{
    Seen seen;
    EXPECT_EQ(IDCANCEL, OpenAndPress(NULL, GetModuleHandleA(NULL), 130, 132, Press::Close, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ("About Quistral Test Product", seen.title);
    EXPECT_EQ("Quistral Test Product Version 2.3.4.5", seen.name);
    EXPECT_TRUE(seen.icon);
}

TEST(QuistralAbout, AModuleWithoutResourcesShowsItsFileName)
{
    Seen seen;
    HMODULE library = GetModuleHandleA("QuistralVersion.dll");
    ASSERT_TRUE(library);
    EXPECT_EQ(IDOK, OpenAndPress(NULL, library, 128, 132, Press::Click, seen));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ("About QuistralVersion", seen.title);
    EXPECT_EQ("QuistralVersion", seen.name);
    EXPECT_EQ("", seen.copyright);
    EXPECT_FALSE(seen.icon);
    EXPECT_EQ(0, seen.picture.cx);
}

} // namespace
