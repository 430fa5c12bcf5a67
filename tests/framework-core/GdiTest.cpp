// GDI: objects free their handles, selection puts the old object back, and a
// thousand paints leave the process's GDI handle count where it was.
#include "Framework.h"
#include <gtest/gtest.h>
#include "WinHarness.h"

namespace {

// Converted to int, so before + 10 and the equality checks compare signed values.
int GdiObjectCount() { return (int)winharness::GdiObjectCount(); }

class CPaintingWnd : public CWnd
{
public:
    // An 8x8 monochrome bitmap the test makes before the window exists, used for a pattern brush
    // on every paint.
    CBitmap m_pattern;
    int m_nPaints = 0;

protected:
    afx_msg void OnPaint()
    {
        // Every GDI object in OnPaint is a local, so each paint creates and destroys them all. Any
        // handle left behind would show up in the count after 1000 paints.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CBrush solid(RGB(10, 20, 30));
        CBrush pattern(&m_pattern);
        CFont font;
        font.CreatePointFont(90, "Arial", &dc);
        CRgn rgn, other;
        rgn.CreateRectRgn(0, 0, 20, 20);
        other.CreateEllipticRgn(5, 5, 30, 30);
        // rgn is both destination and source; the union of the rectangle and the ellipse replaces
        // it.
        rgn.CombineRgn(&rgn, &other, RGN_OR);
        CGdiObject pen;
        // Attach hands the raw pen handle to pen, which deletes it when destroyed.
        pen.Attach(::CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));

        CFont* pOldFont = dc.SelectObject(&font);
        CGdiObject* pOldPen = dc.SelectObject(&pen);
        // Selected by handle, so the previous brush comes back as a raw handle rather than a
        // wrapper.
        HGDIOBJ hOldBrush = dc.SelectObject(pattern.m_hObject);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkColor(RGB(200, 0, 0));
        dc.DrawText(CString("drawn"), &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        dc.GetTextExtent(CString("drawn"));
        dc.PatBlt(0, 0, 8, 8, PATCOPY);
        ::FillRect(dc, &rc, (HBRUSH)solid.m_hObject);
        ::FillRgn(dc, (HRGN)rgn.m_hObject, (HBRUSH)solid.m_hObject);
        ::MoveToEx(dc, 0, 0, NULL);
        ::LineTo(dc, 10, 10);
        CRect button(30, 30, 50, 45);
        dc.DrawFrameControl(&button, DFC_BUTTON, DFCS_BUTTONPUSH);
        ::DrawIconEx(dc, 0, 0, ::LoadIcon(NULL, IDI_APPLICATION), 16, 16, 0, NULL, DI_NORMAL);

        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&dc, 40, 30);
        CBitmap* pOldBmp = mem.SelectObject(&bmp);
        mem.PatBlt(0, 0, 40, 30, WHITENESS);
        dc.BitBlt(0, 0, 40, 30, &mem, 0, 0, SRCCOPY);
        dc.StretchBlt(0, 0, 80, 60, &mem, 0, 0, 40, 30, SRCCOPY);
        // The bitmap leaves the memory DC before bmp and mem are destroyed, since GDI will not
        // delete a bitmap still selected into a DC.
        mem.SelectObject(pOldBmp);

        // Restoring the original objects deselects the font, pen and pattern brush before their
        // destructors try to delete them.
        dc.SelectObject(hOldBrush);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldFont);
        m_nPaints++;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Gdi, AThousandPaintsLeaveTheGdiHandleCountUnchanged)
{
    CPaintingWnd wnd;
    // Rows of a monochrome bitmap are padded to 16 bits, so each of the 8 rows takes one WORD.
    WORD bits[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    ASSERT_TRUE(wnd.m_pattern.CreateBitmap(8, 8, 1, 1, bits));
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "paint", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, NULL, NULL));
    // The first paints make the objects the system caches; counted from then on.
    for (int i = 0; i < 5; i++)
        wnd.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    // Temporary wrappers are freed before each count, so both counts see the same state.
    AfxDeleteTempMaps();
    int before = GdiObjectCount();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 1000; i++)
        wnd.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    AfxDeleteTempMaps();
    // 5 warm-up paints plus 1000 counted ones.
    EXPECT_EQ(wnd.m_nPaints, 1005);
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(Gdi, TheCounterSeesALeak)
{
    int before = GdiObjectCount();
    HBRUSH leaked[10];
    for (HBRUSH& h : leaked)
        h = ::CreateSolidBrush(RGB(1, 1, 1));
    // Proves the counter moves: 10 brushes raise it by exactly 10, and deleting them brings it
    // back.
    EXPECT_EQ(GdiObjectCount(), before + 10);
    for (HBRUSH h : leaked)
        ::DeleteObject(h);
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(Gdi, ObjectsDeleteTheirHandleAndDetachedOnesDoNot)
{
    HGDIOBJ hOwned, hDetached;
    {
        CBrush owned(RGB(1, 2, 3));
        hOwned = owned.m_hObject;
        CBrush detached(RGB(4, 5, 6));
        hDetached = detached.Detach();
        EXPECT_EQ(detached.m_hObject, (HGDIOBJ)NULL);
    }
    // GetObjectType returns 0 for a handle that no longer exists. So the owned brush's destructor
    // deleted its handle, while the detached brush survives.
    EXPECT_EQ(::GetObjectType(hOwned), 0u);
    EXPECT_EQ(::GetObjectType(hDetached), (DWORD)OBJ_BRUSH);
    ::DeleteObject(hDetached);
    // A temporary object of FromHandle does not own the handle.
    HBRUSH h = ::CreateSolidBrush(0);
    CBrush* pTemp = CBrush::FromHandle(h);
    EXPECT_EQ(pTemp->m_hObject, (HGDIOBJ)h);
    // Dropping the temporary wrapper leaves the handle it wrapped alive.
    AfxDeleteTempMaps();
    EXPECT_EQ(::GetObjectType(h), (DWORD)OBJ_BRUSH);
    ::DeleteObject(h);
    EXPECT_EQ(CBrush::FromHandle(NULL), (CBrush*)NULL);
}

TEST(Gdi, SelectReturnsTheObjectItReplaced)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(NULL));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(4, 4, 1, 32, NULL));
    // A new memory DC holds a stock bitmap, which SelectObject must hand back wrapped.
    HGDIOBJ hStock = ::GetCurrentObject(mem.m_hDC, OBJ_BITMAP);
    CBitmap* pOld = mem.SelectObject(&bmp);
    ASSERT_NE(pOld, (CBitmap*)NULL);
    EXPECT_EQ(pOld->m_hObject, hStock);
    EXPECT_EQ(::GetCurrentObject(mem.m_hDC, OBJ_BITMAP), bmp.m_hObject);
    // Drawing reaches the selected bitmap.
    EXPECT_TRUE(mem.PatBlt(0, 0, 4, 4, WHITENESS));
    // WHITENESS drawn into the DC lands in bmp, as read back from its middle pixel.
    EXPECT_EQ(::GetPixel(mem, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(mem.SelectObject(pOld)->m_hObject, bmp.m_hObject);
    // A stock object in, then the previous one back by handle.
    HGDIOBJ hFont = ::GetCurrentObject(mem, OBJ_FONT);
    CGdiObject* pOldFont = mem.SelectStockObject(ANSI_VAR_FONT);
    ASSERT_NE(pOldFont, (CGdiObject*)NULL);
    EXPECT_EQ(pOldFont->m_hObject, hFont);
    // Selecting by handle returns the replaced handle, which is the stock font just put in.
    EXPECT_EQ(mem.SelectObject(hFont), ::GetStockObject(ANSI_VAR_FONT));
    EXPECT_EQ(bmp.GetSize(), CSize(4, 4));
}

TEST(Gdi, APointFontReadsBackItsLogFont)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, "Arial"));
    LOGFONTA lf = {};
    ASSERT_EQ(font.GetLogFont(&lf), (int)sizeof(lf));
    HDC hdc = ::GetDC(NULL);
    // 120 is in tenths of a point, so 12 pt. The height is the negated pixel size; at 96 dpi that
    // is -MulDiv(96, 12, 72) = -16.
    EXPECT_EQ(lf.lfHeight, -::MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), 12, 72));
    ::ReleaseDC(NULL, hdc);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    lf.lfWeight = FW_BOLD;
    CFont bold;
    ASSERT_TRUE(bold.CreateFontIndirect(&lf));
    LOGFONTA back = {};
    bold.GetLogFont(&back);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
}

TEST(Gdi, MapModeOriginAndExtentMapLogicalToDevice)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(NULL));
    // A fresh DC is in MM_TEXT with window extent 1x1 and origin 0,0, and the first Set calls
    // return those values.
    EXPECT_EQ(mem.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(mem.SetWindowExt(100, 100), CSize(1, 1));
    ::SetViewportExtEx(mem, 50, 200, NULL);
    EXPECT_EQ(mem.SetWindowOrg(10, 0), CPoint(0, 0));
    // Setting the same origin again returns the one just set, proving the first call took effect.
    EXPECT_EQ(mem.SetWindowOrg(10, 0), CPoint(10, 0));
    EXPECT_EQ(mem.SetWindowExt(100, 100), CSize(100, 100));
    POINT p = {30, 10};
    ::LPtoDP(mem, &p, 1);
    // With the viewport origin at 0,0: x = (30 - 10) * 50 / 100 = 10 and y = (10 - 0) * 200 / 100
    // = 20.
    EXPECT_EQ(CPoint(p), CPoint(10, 20));
}

TEST(Gdi, ARegionAnswersPointAndRectangleTests)
{
    CRgn a, b, diff;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 10, 10);
    diff.CreateRectRgn(0, 0, 0, 0);
    // Cutting the 5..10 corner from the 10x10 square leaves an L shape, which is not one
    // rectangle, hence COMPLEXREGION.
    EXPECT_EQ(diff.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(diff.PtInRegion(2, 2));
    EXPECT_FALSE(diff.PtInRegion(7, 7));
    CRect inside(6, 6, 9, 9);
    // 6..9 lies wholly in the removed corner, so no part of it is in the region.
    EXPECT_FALSE(diff.RectInRegion(&inside));
    CRect box;
    diff.GetRgnBox(&box);
    // The bounding box of the L is still the whole square.
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
}

} // namespace
