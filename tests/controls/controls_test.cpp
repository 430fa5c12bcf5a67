// Each control wrapper on a real control: its effect read back with the control's
// own messages, not through the wrapper.
#include "Framework.h"
#include "WinHarness.h"

#include <string>
#include <vector>

#include "controls_resource.h"

using namespace winharness;

namespace {

// A 200 by 30 rectangle at (10, 10) in the parent's client area.
const RECT kChildRect = {10, 10, 210, 40};

// Each case gets a fresh logging parent window. pParent wraps its handle so that the wrappers'
// Create calls can take it.
class Controls : public ::testing::Test
{
protected:
    LogWindow parent{{40, 40, 340, 340}};
    CWnd* pParent = CWnd::FromHandle(parent.hwnd());
};

// Fills a screen-compatible bitmap with one colour. The bitmap is selected out before its DC is
// deleted, so it is free to be handed to a control or an image list; the caller deletes it.
HBITMAP SolidBitmap(int cx, int cy, COLORREF color)
{
    HDC screen = GetDC(NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all = {0, 0, cx, cy};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return bitmap;
}

TEST_F(Controls, ButtonBitmapCheckAndClick)
{
    CButton button;
    ASSERT_TRUE(button.Create("Play", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, kChildRect, pParent, 1011));
    HBITMAP bitmap = SolidBitmap(20, 20, RGB(0, 128, 0));
    // The first SetBitmap returns the previous image, and there was none.
    EXPECT_EQ(button.SetBitmap(bitmap), (HBITMAP)NULL);
    EXPECT_EQ((HBITMAP)SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), bitmap);
    EXPECT_EQ(button.GetBitmap(), bitmap);

    // A click arrives at the parent as a command with the control's id.
    parent.Clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    const LoggedMessage* command = parent.Find(WM_COMMAND);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(LOWORD(command->wParam), 1011);
    EXPECT_EQ(HIWORD(command->wParam), BN_CLICKED);
    EXPECT_EQ((HWND)command->lParam, button.m_hWnd);
    // The bitmap is deleted only after the button that shows it is gone.
    button.DestroyWindow();
    DeleteObject(bitmap);

    CButton check;
    // Not visible: the check state is read through messages, so the box need not show.
    ASSERT_TRUE(check.Create("Loop", WS_CHILD | BS_AUTOCHECKBOX, kChildRect, pParent, 1012));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(check, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
}

TEST_F(Controls, DestroyingTheObjectDestroysTheControl)
{
    HWND hwnd;
    {
        CButton button;
        ASSERT_TRUE(button.Create("x", WS_CHILD, kChildRect, pParent, 1));
        hwnd = button.m_hWnd;
        EXPECT_TRUE(IsWindow(hwnd));
    }
    // The window lives only as long as its wrapper object.
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Controls, EditSelectionReplaceAndReadOnly)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, kChildRect, pParent, 1001));
    edit.SetWindowText("hello");
    // On "hello", the selection 1 to 3 is "el"; replacing it with "XY" gives "h" + "XY" + "lo".
    edit.SetSel(1, 3);
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 3);
    edit.ReplaceSel("XY");
    char text[32];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "hXYlo");

    EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    edit.SetReadOnly();
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    // The limit is set after the text, so it only caps later input.
    edit.SetLimitText(7);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 7);
}

// Ranges past 16 bits survive (TBM_SETRANGE would cut 70000 to 4464).
TEST_F(Controls, SliderRangeAndPositionKeep32Bits)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_BOTH | TBS_NOTICKS, kChildRect, pParent, 1020));
    struct Case { int min, max, pos; };
    // 70000 fits in no 16-bit word, -5 is a negative minimum, 131072 is 2 to the 17th, and 0 to 0
    // is an empty range.
    for (const Case& c : {Case{0, 100, 40}, Case{0, 70000, 65000}, Case{-5, 200000, 131072}, Case{0, 0, 0}})
    {
        SCOPED_TRACE(c.max);
        slider.SetRange(c.min, c.max, TRUE);
        EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), c.min);
        EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), c.max);
        int min = -1, max = -1;
        slider.GetRange(min, max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
        slider.SetPos(c.pos);
        EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), c.pos);
        EXPECT_EQ(slider.GetPos(), c.pos);
    }
    // Ranges set by the control's own messages read back through the wrapper.
    SendMessageA(slider, TBM_SETRANGEMAX, FALSE, 90000);
    EXPECT_EQ(slider.GetRangeMax(), 90000);
}

TEST_F(Controls, ProgressRangeIs32Bits)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, kChildRect, pParent, 1014));
    // 100000 is past 16 bits. PBM_GETRANGE fills the whole PBRANGE structure whatever its first
    // argument.
    progress.SetRange32(0, 100000);
    PBRANGE range = {};
    SendMessageA(progress, PBM_GETRANGE, FALSE, (LPARAM)&range);
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100000);
    int lower = -1, upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(upper, 100000);
    EXPECT_EQ(progress.SetPos(70000), 0);  // the old position
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 70000);
    // Each SetPos returns the position it replaces.
    EXPECT_EQ(progress.SetPos(99999), 70000);
    EXPECT_EQ(progress.GetPos(), 99999);
}

TEST(ImageList, FromBitmapResourceHasItsImages)
{
    CImageList images;
    ASSERT_TRUE(images.Create(IDB_CONTROLS_STRIP, 16, 14, CLR_NONE));
    // Three images at width 16 means the strip is three images wide. The height of 16 read below
    // comes from the bitmap, not from the 14 passed as the second number.
    EXPECT_EQ(ImageList_GetImageCount(images.m_hImageList), 3);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    IMAGEINFO info = {};
    ASSERT_TRUE(images.GetImageInfo(0, &info));
    EXPECT_EQ(info.hbmMask, (HBITMAP)NULL);  // CLR_NONE: no mask
    EXPECT_FALSE(images.Create(IDB_CONTROLS_STRIP, 16, 14, CLR_NONE));  // holds one already

    // It grows past its first images.
    HBITMAP more = SolidBitmap(32, 16, RGB(9, 9, 9));
    // The 32 by 16 bitmap adds two images 16 wide. Add returns the index of the first one, 3, and
    // the count goes from 3 to 5.
    EXPECT_EQ(images.Add(more, (HBITMAP)NULL), 3);
    EXPECT_EQ(images.GetImageCount(), 5);
    DeleteObject(more);

    CImageList missing;
    // No resource has id 999, so Create fails and leaves the handle NULL.
    EXPECT_FALSE(missing.Create(999, 16, 14, CLR_NONE));
    EXPECT_EQ(missing.m_hImageList, (HIMAGELIST)NULL);
}

// Without a mask colour the ground of each image is drawn as it is.
TEST(ImageList, DrawsImagesWithoutMask)
{
    CImageList images;
    ASSERT_TRUE(images.Create(IDB_CONTROLS_STRIP, 16, 14, CLR_NONE));
    HDC screen = GetDC(NULL);
    CDC* pDC = CDC::FromHandle(CreateCompatibleDC(screen));
    HBITMAP target = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(pDC->m_hDC, target);
    // Draws image 1 at the origin of a 16 by 16 target.
    ASSERT_TRUE(images.Draw(pDC, 1, POINT{0, 0}, ILD_NORMAL));
    Pixels pixels = CaptureDC(pDC->m_hDC, 0, 0, 16, 16);
    EXPECT_TRUE(PixelNear(pixels, 8, 8, RGB(0, 255, 0)));
    // The corner keeps its own magenta: with no mask, nothing of the image is left out.
    EXPECT_TRUE(PixelNear(pixels, 0, 0, RGB(255, 0, 255)));
    // The screenshot is saved only on failure.
    if (HasFailure())
        SaveScreenshot(pixels, "controls-imagelist");
    SelectObject(pDC->m_hDC, old);
    DeleteObject(target);
    DeleteDC(pDC->m_hDC);
    ReleaseDC(NULL, screen);
}

TEST(ImageList, DuplicateIsItsOwnListAndDestructorsFreeThem)
{
    DeleteDC(CreateCompatibleDC(NULL));
    // The count taken inside the scope is higher than this one, and the count after both
    // destructors equals it, so the copy was freed as well as the original.
    const DWORD before = GdiObjectCount();
    HIMAGELIST copyHandle;
    {
        CImageList images;
        ASSERT_TRUE(images.Create(IDB_CONTROLS_STRIP, 16, 14, CLR_NONE));
        CImageList copy;
        ASSERT_TRUE(copy.Create(&images));
        copyHandle = copy.m_hImageList;
        EXPECT_NE(copyHandle, images.m_hImageList);
        EXPECT_EQ(ImageList_GetImageCount(copyHandle), 3);
        // The original is freed while the copy still lives; the copy keeps its three images.
        images.DeleteImageList();
        EXPECT_EQ(images.m_hImageList, (HIMAGELIST)NULL);
        EXPECT_EQ(copy.GetImageCount(), 3);  // unaffected by the original's end
        EXPECT_GT(GdiObjectCount(), before);
    }
    EXPECT_EQ(GdiObjectCount(), before);

    CImageList attached;
    HIMAGELIST raw = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    EXPECT_TRUE(attached.Attach(raw));
    EXPECT_EQ(attached.Detach(), raw);
    // After Detach the wrapper holds nothing, so there is nothing to delete, and the raw list is
    // freed by hand.
    EXPECT_FALSE(attached.DeleteImageList());
    ImageList_Destroy(raw);
}

TEST_F(Controls, ListColumnsItemsImagesAndColours)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                            {10, 10, 200, 280}, pParent, 1055));
    CImageList images;
    ASSERT_TRUE(images.Create(IDB_CONTROLS_STRIP, 16, 14, CLR_NONE));
    // Created on the heap because the control destroys this list along with itself; see the end of
    // the case.
    CImageList* shown = new CImageList;
    ASSERT_TRUE(shown->Create(&images));
    // SetImageList returns the list it replaces, and there was none.
    EXPECT_EQ(list.SetImageList(shown, LVSIL_SMALL), (HIMAGELIST)NULL);
    EXPECT_EQ((HIMAGELIST)SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), shown->m_hImageList);

    ASSERT_EQ(list.InsertColumn(0, "Chan", LVCFMT_LEFT, 128), 0);
    char heading[16] = {};
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = heading;
    column.cchTextMax = sizeof heading;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 0, (LPARAM)&column));
    EXPECT_STREQ(heading, "Chan");
    EXPECT_EQ(column.cx, 128);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);

    // One item is inserted and all are deleted, so the list starts empty.
    list.InsertItem(0, "old");
    ASSERT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
    for (int i = 0; i < 16; ++i)
    {
        // Each insert at index i returns i, with empty text, image 0, and i as its data.
        EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_IMAGE, i, "", 0, 0, 0, 0), i);
        EXPECT_TRUE(list.SetItemData(i, (DWORD_PTR)i));
    }
    EXPECT_EQ(list.GetItemCount(), 16);

    // Image only (the mask LVIF_IMAGE), then text: each leaves the other alone.
    LVITEMA image = {};
    image.mask = LVIF_IMAGE;
    image.iItem = 5;
    image.iImage = 2;
    ASSERT_TRUE(list.SetItem(&image));
    ASSERT_TRUE(list.SetItemText(5, 0, "Acoustic Grand Piano"));
    char text[64] = {};
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = 5;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item));
    EXPECT_STREQ(text, "Acoustic Grand Piano");
    EXPECT_EQ(item.iImage, 2);
    // The data set earlier is untouched by SetItem with only LVIF_IMAGE in its mask.
    EXPECT_EQ(item.lParam, 5);
    EXPECT_EQ(list.GetItemData(15), 15u);
    EXPECT_STREQ(list.GetItemText(5, 0), "Acoustic Grand Piano");

    // A text longer than any first buffer comes back whole.
    const std::string longText(700, 'n');
    list.SetItemText(6, 0, longText.c_str());
    // The whole 700 characters come back, compared as a string.
    EXPECT_EQ(std::string(list.GetItemText(6, 0)), longText);
    // Item 7's text was never set, so it reads back empty.
    EXPECT_STREQ(list.GetItemText(7, 0), "");

    ASSERT_TRUE(list.SetBkColor(RGB(255, 255, 255)));
    ASSERT_TRUE(list.SetTextColor(RGB(0, 0, 0)));
    EXPECT_EQ((COLORREF)SendMessageA(list, LVM_GETBKCOLOR, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ((COLORREF)SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0), RGB(0, 0, 0));
    list.SetBkColor(RGB(10, 20, 30));
    EXPECT_EQ(list.GetBkColor(), RGB(10, 20, 30));

    // The row's image shows: image 2 is the blue square of the strip.
    list.SetBkColor(RGB(255, 255, 255));
    Pixels pixels = CaptureClient(list);
    // LVM_GETITEMRECT takes in left the part of the item whose rectangle it returns.
    RECT row = {LVIR_ICON, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 5, (LPARAM)&row));
    // The centre of the icon's rectangle, checked against the blue of image 2.
    const int cx = (row.left + row.right) / 2, cy = (row.top + row.bottom) / 2;
    EXPECT_TRUE(PixelNear(pixels, cx, cy, RGB(0, 0, 255)));
    // Saved whether the case passes or fails.
    SaveScreenshot(CaptureWindow(parent), "controls-list");

    // Without LVS_SHAREIMAGELISTS the control destroyed the list with itself.
    list.DestroyWindow();
    // Detach drops the handle the control already destroyed, so delete does not destroy it a
    // second time.
    shown->Detach();
    delete shown;
}

}  // namespace
