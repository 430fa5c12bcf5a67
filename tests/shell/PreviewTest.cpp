// The print preview without a printer: blank pages drawn through the view,
// one or two side by side, and a Close button; send mail's update handler.
#include "CmdTarget.h"
#include "Document.h"
#include "Printing.h"
#include "View.h"
#include "WinApp.h"

#include <gtest/gtest.h>

namespace {

CWinApp theApp;

class CCountingView : public CView
{
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        preview = pInfo->m_bPreview;
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { begun++; }
    void OnPrint(CDC*, CPrintInfo* pInfo) override { pages += pInfo->m_nCurPage; }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ended++; }
    BOOL preview = FALSE;
    int begun = 0, pages = 0, ended = 0;
};

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string Text(HWND hwnd)
{
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

TEST(PrintPreview, ShowsBlankPagesAndClosesWithItsButton)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, NULL, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, NULL, NULL));
    CCountingView* pView = new CCountingView;
    ASSERT_TRUE(pView->Create(NULL, "", AFX_WS_DEFAULT_VIEW, CRect(0, 0, 100, 100), &frame, 0xE900));

    CPrintInfo info;
    ASSERT_TRUE(AfxPrintPreview(pView, &info));
    HWND preview = AfxGetPreviewWindow();
    ASSERT_TRUE(preview);
    EXPECT_EQ("Print Preview", Text(preview));
    EXPECT_TRUE(pView->preview);
    // No page count: one page, drawn once when the preview opens.
    EXPECT_EQ(1, pView->begun);
    EXPECT_EQ(1, pView->pages);
    EXPECT_EQ(1, pView->ended);
    EXPECT_FALSE(IsWindowEnabled(frame.m_hWnd));

    HWND close = GetDlgItem(preview, AFX_ID_PREVIEW_CLOSE);
    HWND numPages = GetDlgItem(preview, AFX_ID_PREVIEW_NUMPAGE);
    ASSERT_TRUE(close && numPages);
    EXPECT_EQ("&Close", Text(close));
    EXPECT_EQ("Two Pages", Text(numPages));

    // The page is white in the grey background.
    Pump();
    UpdateWindow(preview);
    RECT client;
    GetClientRect(preview, &client);
    HDC dc = GetDC(preview);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, client.right / 2, client.bottom / 2));
    COLORREF grey = GetPixel(dc, 2, client.bottom - 2);
    EXPECT_NE(RGB(255, 255, 255), grey);
    ReleaseDC(preview, dc);

    // Two pages side by side: the middle is now the gap between them.
    SendMessageA(numPages, BM_CLICK, 0, 0);
    EXPECT_EQ(2u, theApp.m_nNumPreviewPages);
    EXPECT_EQ("One Page", Text(numPages));
    UpdateWindow(preview);
    dc = GetDC(preview);
    EXPECT_EQ(grey, GetPixel(dc, client.right / 2, client.bottom / 2));
    ReleaseDC(preview, dc);

    SendMessageA(close, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_EQ(NULL, AfxGetPreviewWindow());
    EXPECT_TRUE(IsWindowEnabled(frame.m_hWnd));
    frame.DestroyWindow();
}

class CRecordingCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override { enabled = bOn; }
    int enabled = -1;
};

TEST(SendMail, TheUpdateHandlerFollowsTheSystemsMail)
{
    // This system has the simple mail interface (value "MAPI" = "1").
    CDocument doc;
    CRecordingCmdUI ui;
    doc.OnUpdateFileSendMail(&ui);
    EXPECT_EQ(TRUE, ui.enabled);
}

} // namespace
