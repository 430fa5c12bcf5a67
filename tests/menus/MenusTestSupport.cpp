/*
 * Implements the menu-test helpers. The MenuFrame fixture builds the hidden main frame under a
 * per-process registry key, checks and destroys it, and deletes the key again; when
 * RanInChildProcess() is true it builds nothing. ItemAt and RecordOf read a menu item and map
 * owner-drawn item data to its MenuInformationTable record. Draw, BrushPicture and BitmapPicture
 * render a WM_DRAWITEM request, a brush or a bitmap into a picture, and CountNear counts matching
 * pixels. WhileOpen and OnMenuOpen share two statics so that a callback runs once from a timer
 * while a modal menu is open.
 */
#include "MenusTestSupport.h"

#include "Resource.h"

namespace menutest {

// The application object whose registry key SetUp sets and whose m_pMainWnd TearDown destroys and
// clears.
CCorvanePlayerApp theApp;

namespace {

std::function<void()> s_whileOpen;
// Set by OnMenuOpen so whileOpen runs at most once for each WhileOpen call; WhileOpen resets it
// and then checks it.
bool s_ran = false;

// Kills its own timer first so it cannot fire again, then EndMenu closes the open menu so that
// open() can return.
VOID CALLBACK OnMenuOpen(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(NULL, nTimer);
    if (!s_ran) {
        s_ran = true;
        s_whileOpen();
    }
    ::EndMenu();
}

} // namespace

void MenuFrame::SetUp()
{
    // Test bodies then return through CHILD_ONLY, and TearDown skips all cleanup.
    if (RanInChildProcess()) {
        m_bParent = true;
        return;
    }
    theApp.InitNames();
    // The process id keeps concurrent test processes on separate settings; TearDown deletes
    // "Software\\" plus this key.
    m_strKey = "Corvane Tests\\Menus " + std::to_string(::GetCurrentProcessId());
    theApp.SetRegistryKey(m_strKey.c_str());
    m_pFrame = new CMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
    theApp.m_pMainWnd = m_pFrame;
}

void MenuFrame::TearDown()
{
    if (m_bParent)
        return;
    // Each menu build must undo its own nesting of MenuInformationDepth.
    EXPECT_EQ(MenuInformationDepth, 0) << "a build left its depth behind";
    if (theApp.m_pMainWnd)
        theApp.m_pMainWnd->DestroyWindow();
    theApp.m_pMainWnd = NULL;
    // Runs the messages posted by the destruction before the registry tree goes.
    winharness::PumpPending();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + m_strKey).c_str());
}

Item ItemAt(HMENU hMenu, int nPos)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
    Item item;
    // TRUE makes nPos a position, not a command id; on failure the zeroed Item comes back, whose
    // type lacks MFT_OWNERDRAW.
    if (::GetMenuItemInfoA(hMenu, nPos, TRUE, &info)) {
        item.type = info.fType;
        item.id = info.wID;
        item.data = info.dwItemData;
        item.subMenu = info.hSubMenu;
    }
    return item;
}

CMenuInformation* RecordOf(HMENU hMenu, int nPos)
{
    const Item item = ItemAt(hMenu, nPos);
    // Item data is an index into the table: with a MenuInformationCount of 3, data 5 gives NULL.
    if (!(item.type & MFT_OWNERDRAW) || item.data >= (ULONG_PTR)MenuInformationCount)
        return NULL;
    return &MenuInformationTable[item.data];
}

winharness::Pixels Draw(CMainFrame* pFrame, ULONG_PTR itemData, RECT rcItem, UINT action, UINT state, SIZE picture)
{
    return skintest::DrawIntoPicture(picture.cx, picture.cy, [&](HDC hdc) {
        // Pixels the frame leaves unpainted keep kSentinel, so tests can tell painted from
        // unpainted.
        HBRUSH sentinel = ::CreateSolidBrush(skintest::kSentinel);
        RECT all = {0, 0, picture.cx, picture.cy};
        ::FillRect(hdc, &all, sentinel);
        ::DeleteObject(sentinel);
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_MENU;
        dis.itemAction = action;
        dis.itemState = state;
        dis.hDC = hdc;
        dis.rcItem = rcItem;
        dis.itemData = itemData;
        // SendMessage is synchronous, so the frame paints into hdc before the lambda returns.
        pFrame->SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis);
    });
}

winharness::Pixels BrushPicture(HBRUSH hBrush, SIZE picture)
{
    return skintest::DrawIntoPicture(picture.cx, picture.cy, [&](HDC hdc) {
        RECT all = {0, 0, picture.cx, picture.cy};
        ::FillRect(hdc, &all, hBrush);
    });
}

winharness::Pixels BitmapPicture(UINT nBitmapId)
{
    CBitmap bitmap;
    // A missing resource gives an empty picture.
    if (!bitmap.LoadBitmap(nBitmapId))
        return winharness::Pixels();
    const CSize size = bitmap.GetSize();
    return skintest::DrawIntoPicture(size.cx, size.cy, [&](HDC hdc) {
        HDC mem = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(mem, (HBITMAP)bitmap);
        ::BitBlt(hdc, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    });
}

// Counts over the half-open rectangle: {0,0,4,2} checks 8 pixels, which must all lie inside the
// picture.
int CountNear(const winharness::Pixels& pixels, RECT rect, COLORREF color)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (winharness::ColorNear(pixels.At(x, y), color))
                ++n;
    return n;
}

void WhileOpen(const std::function<void()>& open, const std::function<void()>& whileOpen)
{
    s_whileOpen = whileOpen;
    s_ran = false;
    // A thread timer with no window, fired by the message loop that the modal menu runs.
    const UINT_PTR nTimer = ::SetTimer(NULL, 0, 300, OnMenuOpen);
    open();
    ::KillTimer(NULL, nTimer);
    EXPECT_TRUE(s_ran) << "no menu stayed open";
    s_whileOpen = nullptr;
}

} // namespace menutest
