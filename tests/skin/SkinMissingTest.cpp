// The skin when its pictures are missing from the resource module: the
// background picture alone (this program binds only the three brush pictures),
// or every picture.
#include "Skin.h"
#include "ColoredControls.h"
#include "OwnProcess.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

class NoBackgroundPicture : public ::testing::TestWithParam<EraseCase>
{
};

TEST_P(NoBackgroundPicture, EraseFillsTheClientAreaWithTheFaceColour)
{
    ASSERT_EQ(::FindResourceA(NULL, MAKEINTRESOURCEA(IDB_SKIN_BACKGROUND), (LPCSTR)RT_BITMAP), (HRSRC)NULL);
    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    auto wnd = CreateColored(GetParam().cls, parent.get(), GetParam().client);
    ASSERT_TRUE(wnd);
    Erased e = EraseInto(wnd->m_hWnd);
    EXPECT_EQ(e.result, TRUE);
    const int w = e.client.right, h = e.client.bottom;
    ASSERT_EQ(w, GetParam().client.cx);
    EXPECT_TRUE(winharness::RectNear(e.pixels, {w, 0, w + 8, h + 8}, kSentinel, 0));
    EXPECT_TRUE(winharness::RectNear(e.pixels, {0, h, w + 8, h + 8}, kSentinel, 0));
    if (w && h) {
        EXPECT_TRUE(winharness::RectNear(e.pixels, {0, 0, w, h}, ::GetSysColor(COLOR_3DFACE)));
    }
    // The brush pictures are there all the same.
    EXPECT_NE(SkinBrushBackground(), (HBRUSH)NULL);
    EXPECT_NE(SkinBrushHighlight(), (HBRUSH)NULL);
    EXPECT_NE(SkinBrushSeparator(), (HBRUSH)NULL);
}

INSTANTIATE_TEST_SUITE_P(Classes, NoBackgroundPicture, ::testing::ValuesIn(EraseCases()), EraseCaseName);

// Makes the resource module one with none of the four pictures. The skin loads
// once in a process's life: a case that loads it from there runs in a process
// of its own.
void UseModuleWithoutPictures()
{
    HMODULE hModule = ::GetModuleHandleA("kernel32.dll");
    for (UINT id : {IDB_SKIN_BACKGROUND, IDB_SKIN_BRUSH, IDB_SKIN_HIGHLIGHT, IDB_SKIN_SEPARATOR})
        ASSERT_EQ(::FindResourceA(hModule, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP), (HRSRC)NULL) << id;
    AfxSetResourceHandle(hModule);
}

TEST(NoPictures, BrushesAreEmptyAndTheListFallsBackToItsOwnBrush)
{
    if (midi_test::RanInChildProcess())
        return;
    ASSERT_NO_FATAL_FAILURE(UseModuleWithoutPictures());

    EXPECT_EQ(SkinBrushBackground(), (HBRUSH)NULL);
    EXPECT_EQ(SkinBrushHighlight(), (HBRUSH)NULL);
    EXPECT_EQ(SkinBrushSeparator(), (HBRUSH)NULL);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    dc.SetBkMode(OPAQUE);
    EXPECT_EQ(SkinCtlColor(&dc, NULL, CTLCOLOR_EDIT), (HBRUSH)NULL);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);

    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    CColoredListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), parent.get(), 100));
    list.SetBkColor(RGB(200, 0, 0));
    for (UINT type : {CTLCOLOR_EDIT, CTLCOLOR_STATIC}) {
        SCOPED_TRACE(type);
        CDC base;
        ASSERT_TRUE(base.CreateCompatibleDC(NULL));
        HBRUSH expected = (HBRUSH)::CallWindowProcA(*list.GetSuperWndProcAddr(), list.m_hWnd, CtlColorMessage(type),
                                                    (WPARAM)base.m_hDC, (LPARAM)list.m_hWnd);
        HBRUSH hbr = (HBRUSH)::SendMessageA(list.m_hWnd, CtlColorMessage(type), (WPARAM)dc.m_hDC, (LPARAM)list.m_hWnd);
        EXPECT_EQ(hbr, expected);
        EXPECT_NE(hbr, (HBRUSH)NULL);
        EXPECT_EQ(list.GetBkColor(), RGB(255, 255, 255));
    }

    // Still TRUE, and the face colour where the picture would be.
    Erased e = EraseInto(list.m_hWnd);
    EXPECT_EQ(e.result, TRUE);
    EXPECT_TRUE(winharness::RectNear(e.pixels, e.client, ::GetSysColor(COLOR_3DFACE)));
}

TEST(NoPictures, BarsFallBackToTheBarBrush)
{
    if (midi_test::RanInChildProcess())
        return;
    // The skin is loaded, empty, from a module without pictures; the bars (the
    // dialog bar's template among them) come from the program's own resources.
    HINSTANCE hProgram = AfxGetResourceHandle();
    ASSERT_NO_FATAL_FAILURE(UseModuleWithoutPictures());
    ASSERT_EQ(SkinBrushBackground(), (HBRUSH)NULL);
    AfxSetResourceHandle(hProgram);

    auto parent = CreateParent();
    ASSERT_TRUE(parent);
    for (const std::string& cls : ColoredBars()) {
        SCOPED_TRACE(cls);
        auto bar = CreateColored(cls, parent.get(), SIZE{200, 30});
        ASSERT_TRUE(bar);
        for (UINT type : {CTLCOLOR_EDIT, CTLCOLOR_STATIC}) {
            SCOPED_TRACE(type);
            CDC dc;
            ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
            dc.SetBkMode(OPAQUE);
            HBRUSH hbr = (HBRUSH)::SendMessageA(bar->m_hWnd, CtlColorMessage(type), (WPARAM)dc.m_hDC, (LPARAM)bar->m_hWnd);
            EXPECT_EQ(hbr, ::GetSysColorBrush(COLOR_BTNFACE));
            EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
        }
    }
}

} // namespace
