// The resource build: every kind of resource in test.rc reads back through the
// ordinary Win32 loaders.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "test_resource.h"

namespace {

// Resources are looked up in the running executable, so test.rc must be linked into this test
// program.
HINSTANCE Module() { return GetModuleHandleA(NULL); }

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The bitmap is selected into a memory DC only for the one GetPixel call and then swapped back
// out, because a bitmap can be selected into only one DC at a time and DeleteObject on a
// still-selected bitmap fails.
COLORREF PixelOfBitmap(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return color;
}

TEST(Resources, BitmapHasItsSizeAndPixels)
{
    // The strip is 48 by 16 and split into three 16-pixel cells, so x = 8, 24 and 40 land in the
    // middle of cells one, two and three, while (0,0) and (47,15) are the corners.
    HBITMAP bitmap = LoadBitmapA(Module(), MAKEINTRESOURCEA(IDB_STRIP));
    ASSERT_TRUE(bitmap);
    BITMAP info;
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 48);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(PixelOfBitmap(bitmap, 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(PixelOfBitmap(bitmap, 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(PixelOfBitmap(bitmap, 24, 8), RGB(0, 255, 0));
    EXPECT_EQ(PixelOfBitmap(bitmap, 40, 8), RGB(0, 0, 255));
    EXPECT_EQ(PixelOfBitmap(bitmap, 47, 15), RGB(255, 0, 255));
    DeleteObject(bitmap);
}

TEST(Resources, IconDrawsItsImage)
{
    // This asks for the 16 by 16 image explicitly, so DrawIconEx below draws it without scaling.
    HICON icon = static_cast<HICON>(LoadImageA(Module(), MAKEINTRESOURCEA(IDI_TEST), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(icon);
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen DC, not the memory DC, because a new memory DC
    // holds only a monochrome 1 by 1 bitmap and would give a two-colour target.
    HBITMAP target = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all = {0, 0, 16, 16};
    // The gray fill differs from both expected pixels, so a point that DI_NORMAL leaves
    // transparent through the mask fails the check instead of passing by chance.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 16, 16, 0, NULL, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 2, 8), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 13, 8), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    DestroyIcon(icon);
}

TEST(Resources, MenuHasItsItemsAndStates)
{
    HMENU menu = LoadMenuA(Module(), MAKEINTRESOURCEA(IDR_TEST_MENU));
    ASSERT_TRUE(menu);
    // The top bar has two items: a File popup and a plain command, so GetMenuItemID at position 1
    // gives a command id and not -1.
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_TRUE(file);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    char text[64];
    GetMenuStringA(file, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_TEST_OPEN));
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(file, ID_TEST_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(ID_TEST_PLAY));
    DestroyMenu(menu);
}

TEST(Resources, AcceleratorsHaveTheirKeys)
{
    HACCEL accel = LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(IDR_TEST_ACCEL));
    ASSERT_TRUE(accel);
    ACCEL entries[4];
    // The buffer has room for four entries, so a return of 2 means the table holds exactly two
    // entries.
    ASSERT_EQ(CopyAcceleratorTableA(accel, entries, 4), 2);
    EXPECT_EQ(entries[0].fVirt & ~0x80, FVIRTKEY | FCONTROL);  // 0x80 marks the last entry in the resource
    EXPECT_EQ(entries[0].key, 'O');
    EXPECT_EQ(entries[0].cmd, ID_TEST_OPEN);
    EXPECT_EQ(entries[1].fVirt & ~0x80, FVIRTKEY);
    EXPECT_EQ(entries[1].key, VK_SPACE);
    EXPECT_EQ(entries[1].cmd, ID_TEST_PLAY);
    DestroyAcceleratorTable(accel);
}

TEST(Resources, StringsReadBackInTheAnsiCodePage)
{
    char text[64];
    // LoadStringA returns the characters copied without the terminating zero: "Hello from a string
    // table" is 25.
    ASSERT_EQ(LoadStringA(Module(), IDS_HELLO, text, sizeof text), 25);
    EXPECT_STREQ(text, "Hello from a string table");
    ASSERT_GT(LoadStringA(Module(), IDS_SECOND, text, sizeof text), 0);
    EXPECT_STREQ(text, "Caf\xE9 \"quoted\"");
    // An id with no string in the table gives 0 and is not an error the test treats as fatal.
    EXPECT_EQ(LoadStringA(Module(), 9999, text, sizeof text), 0);
}

TEST(Resources, ToolbarIsRawDataOfType241)
{
    HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(IDR_TEST_TOOLBAR), MAKEINTRESOURCEA(241));
    ASSERT_TRUE(found);
    // A resource of type 241 is read as raw words: version 1, button width 16, height 15, item
    // count 4, then one command id per item with 0 as a separator, which makes 8 words or 16
    // bytes.
    ASSERT_EQ(SizeofResource(Module(), found), 8 * sizeof(WORD));
    const WORD* words = static_cast<const WORD*>(LockResource(LoadResource(Module(), found)));
    ASSERT_TRUE(words);
    const std::vector<WORD> expected = {1, 16, 15, 4, ID_TEST_OPEN, ID_TEST_SAVE, 0, ID_TEST_PLAY};
    EXPECT_EQ(std::vector<WORD>(words, words + 8), expected);
}

TEST(Resources, DialogTemplateMakesItsControls)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    // The trackbar class must be registered before the template is instantiated, otherwise
    // creating the slider control fails and CreateDialogParamA returns NULL.
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    // The dialog procedure returns FALSE for every message, so all handling is left to the default
    // dialog behaviour; the dialog is modeless and has no owner.
    HWND dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_TEST), NULL, NoDialogProc, 0);
    ASSERT_TRUE(dialog);
    char text[64];
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Resource Test");
    HWND slider = GetDlgItem(dialog, IDC_TEST_SLIDER);
    ASSERT_TRUE(slider);
    GetClassNameA(slider, text, sizeof text);
    EXPECT_STREQ(text, TRACKBAR_CLASSA);
    HWND ok = GetDlgItem(dialog, IDOK);
    ASSERT_TRUE(ok);
    // WM_GETDLGCODE reports DLGC_DEFPUSHBUTTON only for a button that has the default push-button
    // style.
    EXPECT_TRUE(SendMessageA(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    DestroyWindow(dialog);
}

TEST(Resources, VersionInformation)
{
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(NULL, path, sizeof path), 0u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" returns the VS_FIXEDFILEINFO block, whose dwSignature is always
    // 0xFEEF04BD.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD holds two version parts, high word first, so 0x00010002 and 0x00030004 together
    // mean 1.2.3.4.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
    char* product = nullptr;
    // The string block key is the language (0409) followed by the code page (04b0), both in hex.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\040904b0\\ProductName",
                               reinterpret_cast<void**>(&product), &length));
    EXPECT_STREQ(product, "CorvanePlayer");
}

}  // namespace
