// Shared by the menu tests: the player's main frame made in-process, the
// record-table tests run in a process of their own, pictures of draw requests.
#pragma once
#include "CorvanePlayer.h"
#include "MainFrame.h"
#include "MenuInformation.h"
#include "OwnProcess.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace menutest {

extern CCorvanePlayerApp theApp;

// The record table is the process's own: a test that fills it runs in a
// process of its own.
using midi_test::RanInChildProcess;

// The main frame with menu 128, made (hidden) in SetUp, in the child process only.
class MenuFrame : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool m_bParent = false;
    CMainFrame* m_pFrame = NULL;
    std::string m_strKey;

    HMENU FrameMenu() const { return ::GetMenu(m_pFrame->m_hWnd); }
    HMENU FileMenu() const { return ::GetSubMenu(FrameMenu(), 0); }
    // The opening of pMenu as the frame sees it (its own menu bar, or a tracked menu).
    void InitMenu(HMENU hMenu) { m_pFrame->SendMessage(WM_INITMENU, (WPARAM)hMenu, 0); }
};

#define CHILD_ONLY()     \
    do {                 \
        if (m_bParent)   \
            return;      \
    } while (0)

struct Item
{
    UINT type = 0;
    UINT id = 0;
    ULONG_PTR data = 0;
    HMENU subMenu = NULL;
};
Item ItemAt(HMENU hMenu, int nPos);

// The record the item draws from, or NULL when the item is not owner-drawn.
CMenuInformation* RecordOf(HMENU hMenu, int nPos);

// What the frame paints for one draw request into a picture of that size,
// first filled with skintest::kSentinel.
winharness::Pixels Draw(CMainFrame* pFrame, ULONG_PTR itemData, RECT rcItem, UINT action, UINT state,
                        SIZE picture);
// What a brush, or a bitmap resource, gives over a picture of that size.
winharness::Pixels BrushPicture(HBRUSH hBrush, SIZE picture);
winharness::Pixels BitmapPicture(UINT nBitmapId);

// Pixels of the rectangle within 3 of the colour.
int CountNear(const winharness::Pixels& pixels, RECT rect, COLORREF color);

// open() opens a menu and returns when it has closed; while it is open,
// whileOpen runs once (from a timer), then the menu is closed.
void WhileOpen(const std::function<void()>& open, const std::function<void()>& whileOpen);

} // namespace menutest
