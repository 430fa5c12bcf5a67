// Measuring and drawing of the main frame's owner-drawn items: the icon column,
// the looks of an item, a recent path with "&", the separator stripe and the
// menu-bar band, the requests left to the base class, and the GDI count over
// many rounds of building, drawing and caption painting.
#include "MenusTestSupport.h"

#include "Resource.h"
#include "Skin.h"

#include <algorithm>

using namespace menutest;
using winharness::Pixels;

namespace {

const SIZE kPicture = {240, 40};
const RECT kItem = {10, 6, 230, 34};

// Each test builds the frame's menus once in SetUp, then measures and draws single items by their
// item data; pixels the draw leaves alone keep skintest::kSentinel, which is how the tests see
// where painting stopped.
class MenuDraw : public MenuFrame
{
protected:
    // Returns before building when m_bParent is set or the base setup failed fatally. Otherwise it
    // records the item data of File's New (position 0), Print Preview (6) and Exit (18), which
    // index MenuInformationTable.
    void SetUp() override
    {
        MenuFrame::SetUp();
        if (m_bParent || HasFatalFailure())
            return;
        InitMenu(FrameMenu());
        m_new = ItemAt(FileMenu(), 0).data;
        m_preview = ItemAt(FileMenu(), 6).data;
        m_exit = ItemAt(FileMenu(), 18).data;
    }

    // Width and height start at 777 so a test can tell whether the frame's handler answered;
    // requests it leaves to the base class come back still 777.
    MEASUREITEMSTRUCT Measure(ULONG_PTR itemData, UINT nCtlType = ODT_MENU, int nIDCtl = 0)
    {
        MEASUREITEMSTRUCT mis = {};
        mis.CtlType = nCtlType;
        mis.itemWidth = 777;
        mis.itemHeight = 777;
        mis.itemData = itemData;
        m_pFrame->SendMessage(WM_MEASUREITEM, (WPARAM)nIDCtl, (LPARAM)&mis);
        return mis;
    }
    // The text's size in the font items are measured in.
    SIZE TextSize(const CString& text)
    {
        HDC hdc = ::GetWindowDC(m_pFrame->m_hWnd);
        HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(ANSI_VAR_FONT));
        SIZE size = {};
        ::GetTextExtentPoint32A(hdc, text, text.GetLength(), &size);
        ::SelectObject(hdc, old);
        ::ReleaseDC(m_pFrame->m_hWnd, hdc);
        return size;
    }
    // Draws into a kPicture-sized picture at kItem unless a test passes its own rectangle or size.
    Pixels DrawItem(ULONG_PTR itemData, UINT action, UINT state, RECT rcItem = kItem, SIZE picture = kPicture)
    {
        return Draw(m_pFrame, itemData, rcItem, action, state, picture);
    }

    ULONG_PTR m_new = 0, m_preview = 0, m_exit = 0;
};

// Pixels of rect that differ from the reference picture.
int Differing(const Pixels& pixels, const Pixels& reference, RECT rect, int dx = 0, int dy = 0)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (!winharness::ColorNear(pixels.At(x, y), reference.At(x - dx, y - dy)))
                ++n;
    return n;
}

// The leftmost column of rect holding a pixel of the colour, or -1.
int LeftmostOf(const Pixels& pixels, RECT rect, COLORREF color)
{
    // Scans column by column, so the first hit is the smallest x holding the colour.
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (winharness::ColorNear(pixels.At(x, y), color))
                return x;
    return -1;
}

// The column width only grows, while the height takes whatever icon was measured last. It works
// out to icon size plus 8. Exit's 20 x 20 gives 28 x 28. New's 16 x 16 keeps 28 but sets 24. Print
// Preview's 16 x 15 gives 23.
TEST_F(MenuDraw, TheIconColumnWidensToTheWidestIconAndTakesTheLastHeight)
{
    CHILD_ONLY();
    EXPECT_EQ(MenuColumnWidth, 0); // nothing with an icon measured yet
    const struct { ULONG_PTR* data; const char* name; int width, height; } cases[] = {
        {&m_exit, "Exit, 20 x 20", 28, 28},
        {&m_new, "New, 16 x 16", 28, 24},
        {&m_preview, "Print Preview, 16 x 15", 28, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MEASUREITEMSTRUCT mis = Measure(*c.data);
        EXPECT_EQ(MenuColumnWidth, c.width);
        EXPECT_EQ(MenuColumnHeight, c.height);
        const SIZE text = TextSize(MenuInformationTable[*c.data].m_strText);
        EXPECT_EQ((int)mis.itemWidth, text.cx + c.width);
        EXPECT_EQ((int)mis.itemHeight, std::max((int)text.cy, c.height));
    }
    // The separator, and a menu-bar item, which has no icon but the column's width.
    const MEASUREITEMSTRUCT separator = Measure(MenuSeparatorIndex);
    // A separator is always 2 x 2, whatever the column.
    EXPECT_EQ(separator.itemWidth, 2u);
    EXPECT_EQ(separator.itemHeight, 2u);
    // Record 0 is the bar's "&File": it is sized with the column's 28 and last height 23, and
    // measuring it leaves both unchanged.
    const MEASUREITEMSTRUCT file = Measure(0);
    const SIZE text = TextSize("&File");
    EXPECT_EQ((int)file.itemWidth, text.cx + 28);
    EXPECT_EQ((int)file.itemHeight, std::max((int)text.cy, 23));
    EXPECT_EQ(MenuColumnWidth, 28);
    EXPECT_EQ(MenuColumnHeight, 23);
}

TEST_F(MenuDraw, RequestsThatNoRecordAnswersGoToTheBaseClass)
{
    CHILD_ONLY();
    // Item data equal to MENU_INFORMATION_RECORDS or -1 lies past the table; a button type or a
    // nonzero control id is not a menu item.
    const struct { ULONG_PTR data; UINT type; int ctl; const char* name; } cases[] = {
        {MENU_INFORMATION_RECORDS, ODT_MENU, 0, "item data 1024"},
        {(ULONG_PTR)-1, ODT_MENU, 0, "item data -1"},
        {0, ODT_BUTTON, 0, "a button"},
        {0, ODT_MENU, 5, "a control id"},
    };
    for (const auto& c : cases) {
        const MEASUREITEMSTRUCT mis = Measure(c.data, c.type, c.ctl);
        EXPECT_EQ(mis.itemWidth, 777u) << c.name;
        EXPECT_EQ(mis.itemHeight, 777u) << c.name;
    }
    // An out-of-range record draws nothing, so the whole picture stays sentinel.
    const Pixels untouched = DrawItem(MENU_INFORMATION_RECORDS, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(CountNear(untouched, {0, 0, kPicture.cx, kPicture.cy}, skintest::kSentinel), kPicture.cx * kPicture.cy);
    // Index 1023 is the last slot of the table, so it is drawn and covers all of kItem.
    const Pixels last = DrawItem(MENU_INFORMATION_RECORDS - 1, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(CountNear(last, kItem, skintest::kSentinel), 0);
}

// One row of expectations for an action and state pair.
struct Look
{
    const char* name;
    UINT action, state;
    bool highlight; // the selected strip, else the normal background
    int textColor;  // system colour of the text
    UINT picture;   // bitmap at (left + 5, top + 5)
    bool frame;     // the push frame around it
};

TEST_F(MenuDraw, TheLooksOfAnItem)
{
    CHILD_ONLY();
    // Measuring Exit first widens the column to 28; with no icon measured the column would be 0
    // and the text area would start at the item's left.
    Measure(m_exit);
    ASSERT_EQ(MenuColumnWidth, 28);
    // The highlight strip appears only with ODA_SELECT. "Selected, drawn whole" keeps the normal
    // background but still gets the push frame. "Disabled and selected" combines the strip with
    // grey text. Checked items show the check bitmap in place of the icon.
    const Look looks[] = {
        {"normal", ODA_DRAWENTIRE, 0, false, COLOR_MENUTEXT, IDB_MENU_NEW, false},
        {"selected", ODA_SELECT, ODS_SELECTED, true, COLOR_HIGHLIGHTTEXT, IDB_MENU_NEW, true},
        {"selected, drawn whole", ODA_DRAWENTIRE, ODS_SELECTED, false, COLOR_MENUTEXT, IDB_MENU_NEW, true},
        {"unselected", ODA_SELECT, 0, false, COLOR_MENUTEXT, IDB_MENU_NEW, false},
        {"grey", ODA_DRAWENTIRE, ODS_GRAYED, false, COLOR_GRAYTEXT, IDB_MENU_NEW, false},
        {"disabled and selected", ODA_SELECT, ODS_DISABLED | ODS_SELECTED, true, COLOR_GRAYTEXT, IDB_MENU_NEW, true},
        {"checked", ODA_DRAWENTIRE, ODS_CHECKED, false, COLOR_MENUTEXT, IDB_MENU_CHECK, false},
        {"checked and selected", ODA_SELECT, ODS_CHECKED | ODS_SELECTED, true, COLOR_HIGHLIGHTTEXT, IDB_MENU_CHECK, true},
    };
    const Pixels background = BrushPicture(SkinBrushBackground(), kPicture);
    const Pixels highlight = BrushPicture(SkinBrushHighlight(), kPicture);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const Pixels pixels = DrawItem(m_new, look.action, look.state);
        // Text area: its strip, and text in the look's colour only.
        const RECT text = {kItem.left + MenuColumnWidth, kItem.top, kItem.right, kItem.bottom};
        // The rightmost 20 pixels are past the text, so they hold only the background or highlight
        // brush.
        const RECT strip = {kItem.right - 20, kItem.top, kItem.right, kItem.bottom};
        EXPECT_EQ(Differing(pixels, look.highlight ? highlight : background, strip), 0);
        EXPECT_GT(CountNear(pixels, text, ::GetSysColor(look.textColor)), 10);
        // Another system colour is checked only when it differs from the expected one, since
        // themes may give two of them the same value.
        for (int other : {COLOR_MENUTEXT, COLOR_GRAYTEXT, COLOR_HIGHLIGHTTEXT})
            if (::GetSysColor(other) != ::GetSysColor(look.textColor)) {
                EXPECT_EQ(CountNear(pixels, text, ::GetSysColor(other)), 0) << other;
            }
        // The column: background, the picture, and the push frame when selected.
        const Pixels picture = BitmapPicture(look.picture);
        // A failed bitmap load gives a width of 0 and would make the comparisons below
        // meaningless.
        ASSERT_GT(picture.width, 0);
        const int x = kItem.left + 5, y = kItem.top + 5;
        EXPECT_EQ(Differing(pixels, picture, {x, y, x + picture.width, y + picture.height}, x, y), 0);
        // The frame starts 4 pixels in and reaches 8 past the picture. For a 16 x 16 bitmap it is
        // (14, 10) to (34, 30).
        const RECT frame = {kItem.left + 4, kItem.top + 4, kItem.left + picture.width + 8, kItem.top + picture.height + 8};
        const Pixels pushed = skintest::DrawIntoPicture(kPicture.cx, kPicture.cy, [&](HDC hdc) {
            RECT r = frame;
            ::DrawFrameControl(hdc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        });
        // Only the bottom-right 2 x 2 corner is compared; it is part of the frame's edge the
        // picture does not cover.
        const RECT corner = {frame.right - 2, frame.bottom - 2, frame.right, frame.bottom};
        EXPECT_EQ(Differing(pixels, look.frame ? pushed : background, corner), 0);
        // The column's first 4 pixels stay background in every look.
        EXPECT_EQ(Differing(pixels, background, {kItem.left, kItem.top, kItem.left + 4, kItem.bottom}), 0);
        // Nothing outside the item.
        EXPECT_EQ(CountNear(pixels, {0, 0, kPicture.cx, kItem.top}, skintest::kSentinel), kPicture.cx * kItem.top);
    }
}

TEST_F(MenuDraw, ARecentPathWithAnAmpersandIsShownAsItIs)
{
    CHILD_ONLY();
    // The "&" would be taken as a mnemonic prefix by any draw that processes prefixes.
    const char kPath[] = "C:\\AC&DC\\song.mid";
    theApp.m_recentFiles[0] = kPath;
    InitMenu(FrameMenu());
    HMENU hRecent = ::GetSubMenu(FileMenu(), 11);
    const CMenuInformation* pRecord = RecordOf(hRecent, 0);
    ASSERT_TRUE(pRecord);
    const Pixels pixels = DrawItem((ULONG_PTR)pRecord->m_nItemData, ODA_DRAWENTIRE, 0);
    // The path drawn without any prefix processing, where the item's text goes.
    const RECT text = {kItem.left + MenuColumnWidth, kItem.top, kItem.right, kItem.bottom};
    // The reference uses DT_NOPREFIX, so the "&" is drawn literally instead of underlining the
    // next character.
    const Pixels literal = skintest::DrawIntoPicture(kPicture.cx, kPicture.cy, [&](HDC hdc) {
        ::FillRect(hdc, &kItem, SkinBrushBackground());
        RECT r = text;
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_MENUTEXT));
        ::DrawTextA(hdc, kPath, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_NOPREFIX);
    });
    EXPECT_GT(CountNear(literal, text, ::GetSysColor(COLOR_MENUTEXT)), 10);
    EXPECT_EQ(Differing(pixels, literal, text), 0);
    // The item's text (which the system draws when the item is plain) holds the "&" doubled.
    EXPECT_EQ(std::string(pRecord->m_strText), "C:\\AC&&DC\\song.mid");
}

// The first 28 pixels, the column's width after measuring Exit, stay background; the separator
// brush fills the rest. Selecting a separator does not highlight it.
TEST_F(MenuDraw, TheSeparatorStripeStartsRightOfTheColumn)
{
    CHILD_ONLY();
    Measure(m_exit);
    const RECT item = {10, 6, 230, 12};
    const Pixels background = BrushPicture(SkinBrushBackground(), kPicture);
    const Pixels separator = BrushPicture(SkinBrushSeparator(), kPicture);
    for (UINT state : {0u, (UINT)ODS_SELECTED}) {
        const Pixels pixels = DrawItem(MenuSeparatorIndex, state ? ODA_SELECT : ODA_DRAWENTIRE, state, item);
        EXPECT_EQ(Differing(pixels, background, {item.left, item.top, item.left + 28, item.bottom}), 0) << state;
        EXPECT_EQ(Differing(pixels, separator, {item.left + 28, item.top, item.right, item.bottom}), 0) << state;
        // The item is only 6 pixels high; everything below it must keep the sentinel.
        EXPECT_EQ(CountNear(pixels, {item.left, item.bottom, item.right, kPicture.cy}, skintest::kSentinel),
                  (item.right - item.left) * (kPicture.cy - item.bottom));
    }
}

TEST_F(MenuDraw, MenuBarItemsHaveNoIconColumn)
{
    CHILD_ONLY();
    Measure(m_exit);
    const COLORREF text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    // With the column at 28, a popup item's text would start past left + 28. The bar item's
    // selected text starting within 6 pixels shows it skips the column.
    const int bar = LeftmostOf(DrawItem(0, ODA_SELECT, ODS_SELECTED), kItem, text);
    ASSERT_GE(bar, 0);
    EXPECT_LT(bar, kItem.left + 6);
}

// The picture is the whole window, and the band is placed from the frame, caption and menu
// metrics.
TEST_F(MenuDraw, TheFirstBarItemDrawnWholePaintsTheBand)
{
    CHILD_ONLY();
    CRect window, client;
    m_pFrame->GetWindowRect(&window);
    m_pFrame->GetClientRect(&client);
    const SIZE picture = {window.Width(), window.Height()};
    const int cxFrame = ::GetSystemMetrics(SM_CXFRAME), cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    const int top = cyFrame + ::GetSystemMetrics(SM_CYCAPTION);
    const RECT band = {cxFrame, top, cxFrame + client.Width(), top + ::GetSystemMetrics(SM_CYMENU)};
    const RECT item = {band.left, band.top, band.left + 40, band.bottom};
    const RECT beyond = {item.right, band.top, band.right, band.bottom};
    const Pixels background = BrushPicture(SkinBrushBackground(), picture);
    // Only record 0 drawn whole, with no state and with a main window, paints the rest of the
    // band. Selection, focus, another bar item or a missing main window leave it sentinel.
    const struct { const char* name; ULONG_PTR data; UINT action, state; bool mainWindow, painted; } cases[] = {
        {"record 0 drawn whole", 0, ODA_DRAWENTIRE, 0, true, true},
        {"record 0 selected", 0, ODA_SELECT, ODS_SELECTED, true, false},
        {"record 0 unselected again", 0, ODA_SELECT, 0, true, false},
        {"record 0 with the focus", 0, ODA_DRAWENTIRE, ODS_FOCUS, true, false},
        {"another bar item", ItemAt(FrameMenu(), 1).data, ODA_DRAWENTIRE, 0, true, false},
        {"no main window", 0, ODA_DRAWENTIRE, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.m_pMainWnd = c.mainWindow ? m_pFrame : NULL;
        const Pixels pixels = DrawItem(c.data, c.action, c.state, item, picture);
        // Restored after every draw so later cases and teardown see the frame as the main window.
        theApp.m_pMainWnd = m_pFrame;
        if (c.painted)
            EXPECT_EQ(Differing(pixels, background, beyond), 0);
        else
            EXPECT_EQ(CountNear(pixels, beyond, skintest::kSentinel), (beyond.right - beyond.left) * (beyond.bottom - beyond.top));
        // In every case nothing above or below the band is touched.
        EXPECT_EQ(CountNear(pixels, {0, 0, picture.cx, band.top}, skintest::kSentinel), picture.cx * band.top);
        EXPECT_EQ(CountNear(pixels, {0, band.bottom, picture.cx, picture.cy}, skintest::kSentinel),
                  picture.cx * (picture.cy - band.bottom));
    }
}

TEST_F(MenuDraw, ManyRoundsOfBuildingDrawingAndCaptionPaintingLeaveTheGdiCountUnchanged)
{
    CHILD_ONLY();
    // The window is shown so the nonclient messages below have a visible caption to paint.
    m_pFrame->ShowWindow(SW_SHOWNA);
    winharness::PumpPending();
    // The second path's "&" also exercises the doubled text of the recent record.
    const char* const paths[] = {"C:\\Music\\one.mid", "C:\\AC&DC\\two.mid", "D:\\three.mid"};
    HMENU hRecent = ::GetSubMenu(FileMenu(), 11);
    CRect window;
    m_pFrame->GetWindowRect(&window);
    // Over the caption's buttons and off them: every move renders the whole caption.
    const CPoint onButtons(window.Width() - 3 * ::GetSystemMetrics(SM_CXSIZE), -::GetSystemMetrics(SM_CYCAPTION) / 2);
    const CPoint offButtons(window.Width() / 3, 20);
    // One round rebuilds the frame, context and system menus, destroying the loaded context menu
    // each time. It then measures and draws seven items in three looks. Activation alternates on
    // bit 0 of i, and the pointer moves on or off the caption buttons on bit 1.
    auto round = [&](int i) {
        theApp.m_recentFiles[0] = paths[i % 3];
        InitMenu(FrameMenu());
        HMENU hContext = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_POPUP_MENU));
        InitMenu(::GetSubMenu(hContext, 0));
        ::DestroyMenu(hContext);
        InitMenu(::GetSystemMenu(m_pFrame->m_hWnd, FALSE));
        const ULONG_PTR items[] = {0, m_new, m_preview, m_exit, (ULONG_PTR)MenuSeparatorIndex,
                                   ItemAt(FileMenu(), 13).data, ItemAt(hRecent, 0).data};
        for (ULONG_PTR data : items) {
            Measure(data);
            DrawItem(data, ODA_DRAWENTIRE, 0);
            DrawItem(data, ODA_SELECT, ODS_SELECTED | ODS_CHECKED);
            DrawItem(data, ODA_DRAWENTIRE, ODS_GRAYED);
        }
        m_pFrame->SendMessage(WM_NCACTIVATE, i & 1, 0);
        m_pFrame->SendMessage(WM_NCPAINT, 1, 0);
        const CPoint p = (i & 2) ? onButtons : offButtons;
        m_pFrame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        if (i % 25 == 0) // the caption fonts dropped, made again at the next paint
            m_pFrame->SendMessage(WM_SETTINGCHANGE, 0, 0);
        m_pFrame->SendMessage(WM_NCPAINT, 1, 0);
    };
    // Every record, icon and check mark made once.
    for (int i = 0; i < 4; ++i)
        round(i);
    ASSERT_GT(MenuColumnWidth, 0);
    // Taken after four warm-up rounds, which cover every combination of the two bits, so one-time
    // creations are already counted.
    const DWORD before = winharness::GdiObjectCount();
    // 300 rounds run each activation and pointer combination 75 times, with 12 settings changes at
    // i = 0, 25, …, 275.
    for (int i = 0; i < 300; ++i)
        round(i);
    // Pending messages are handled before counting so deferred painting has run.
    winharness::PumpPending();
    EXPECT_EQ(winharness::GdiObjectCount(), before);
}

} // namespace
