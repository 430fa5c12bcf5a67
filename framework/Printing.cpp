/*
 * Gets a printer DC for a CPrintInfo, prints a view's pages on it, and builds a preview window
 * from the same drawing code. CView::OnFilePrint and OnFilePrintPreview each make a CPrintInfo on
 * the stack, and AfxPreparePrinter, which CView::DoPreparePrinting calls, leaves the DC in
 * m_pd.hDC. AfxPrintJob then hands that DC to a CDC and calls OnBeginPrinting, OnPrint for each
 * page, and OnEndPrinting. The preview draws at most two pages once into quarter-size bitmaps,
 * which the window's user data holds until WM_DESTROY. The chosen printer's DEVMODE and DEVNAMES
 * handles live on CWinApp, shared with print setup.
 */
#include "Printing.h"

#include "CommandLineInfo.h"
#include "Dc.h"
#include "Document.h"
#include "FrameworkIds.h"
#include "View.h"
#include "WinApp.h"

const char AFX_NO_PRINTER_MESSAGE[] =
    "No printer is installed.\n\nInstall a printer, then print again.";

namespace {

const char kPreviewClass[] = "AfxPreviewWnd";
// Page numbers are WORDs in PRINTDLGA, so 0xFFFF is the largest value; as nMaxPage it means the
// view set no page count.
const UINT kNoPageCount = 0xFFFF;

// A page of US Letter at 96 dots an inch stands in for a printer that is not there.
const SIZE kLetterPage = {816, 1056};

// The printer chosen in print setup, else the system's default printer.
HDC DefaultPrinterDC()
{
    CWinApp* pApp = AfxGetApp();
    // The DC is made from the driver, device and port names packed at offsets inside DEVNAMES,
    // with the DEVMODE's settings.
    if (pApp->m_hDevMode && pApp->m_hDevNames) {
        LPDEVNAMES names = (LPDEVNAMES)GlobalLock(pApp->m_hDevNames);
        LPDEVMODEA mode = (LPDEVMODEA)GlobalLock(pApp->m_hDevMode);
        HDC hDC = NULL;
        if (names)
            hDC = CreateDCA((LPCSTR)names + names->wDriverOffset, (LPCSTR)names + names->wDeviceOffset,
                            (LPCSTR)names + names->wOutputOffset, mode);
        GlobalUnlock(pApp->m_hDevMode);
        GlobalUnlock(pApp->m_hDevNames);
        return hDC;
    }
    PRINTDLGA query = {};
    query.lStructSize = sizeof query;
    // Asks for the default printer without showing the dialog; with none installed it returns
    // FALSE without a warning, and NULL comes back.
    query.Flags = PD_RETURNDEFAULT | PD_RETURNDC | PD_NOWARNING;
    if (!PrintDlgA(&query))
        return NULL;
    // Only the DC is wanted here, so the settings handles this call allocated are freed rather
    // than kept.
    if (query.hDevMode)
        GlobalFree(query.hDevMode);
    if (query.hDevNames)
        GlobalFree(query.hDevNames);
    return query.hDC;
}

void TellNoPrinter()
{
    AfxMessageBox(AFX_NO_PRINTER_MESSAGE, MB_OK | MB_ICONEXCLAMATION);
}

SIZE PageSize(HDC hPrinterDC)
{
    if (!hPrinterDC)
        return kLetterPage;
    SIZE size = {GetDeviceCaps(hPrinterDC, HORZRES), GetDeviceCaps(hPrinterDC, VERTRES)};
    // A printer that reports no size is treated like no printer, so the preview never divides by a
    // zero page size.
    return size.cx > 0 && size.cy > 0 ? size : kLetterPage;
}

// The number of pages to print or show: one when the view set no count.
UINT LastPage(const CPrintInfo* pInfo)
{
    // For example, a view that never calls SetMaxPage leaves nMaxPage at 0xFFFF, so only page 1 is
    // printed; otherwise the dialog's To page when PD_PAGENUMS is set, else nMaxPage.
    return pInfo->GetMaxPage() == kNoPageCount ? pInfo->GetMinPage() : pInfo->GetToPage();
}

// The preview window: up to two pages drawn once when it opens, a Close
// button and a button that switches between one and two pages. The window
// holds its state in its user data from its creation to its destruction.
struct Preview
{
    HWND hwnd = NULL;
    HWND hwndOwner = NULL;
    // The printer page in device pixels; each bitmap in pages is a quarter of it on each side.
    SIZE page = {};
    UINT nPages = 0;
    HBITMAP pages[2] = {};
};

const int kButtonHeight = 24, kMargin = 8;

void UpdatePagesButton(Preview* pPreview)
{
    CWinApp* pApp = AfxGetApp();
    // The label names the mode the button switches to, not the one shown.
    SetDlgItemTextA(pPreview->hwnd, AFX_ID_PREVIEW_NUMPAGE, pApp->m_nNumPreviewPages == 2 ? "One Page" : "Two Pages");
}

void PaintPreview(Preview* pPreview, HDC hDC)
{
    RECT client;
    GetClientRect(pPreview->hwnd, &client);
    // The whole client area is painted here, which is why WM_ERASEBKGND does nothing.
    FillRect(hDC, &client, (HBRUSH)GetStockObject(GRAY_BRUSH));
    UINT shown = AfxGetApp()->m_nNumPreviewPages == 2 ? 2 : 1;
    int top = kButtonHeight + 2 * kMargin;
    int height = client.bottom - top - kMargin;
    if (height <= 0)
        return;
    // Each page as large as fits, keeping its shape, side by side and centred.
    int pageHeight = height;
    int pageWidth = MulDiv(pageHeight, pPreview->page.cx, pPreview->page.cy);
    // Example: an 800x600 client, a Letter page, two pages shown: height 552 gives width 427, but
    // room is (800-24)/2 = 388, so width becomes 388 and height 502; left is (800-776-8)/2 = 8.
    int room = (client.right - (int)(shown + 1) * kMargin) / (int)shown;
    if (pageWidth > room) {
        pageWidth = room;
        pageHeight = MulDiv(pageWidth, pPreview->page.cy, pPreview->page.cx);
    }
    int left = (client.right - (int)shown * pageWidth - (int)(shown - 1) * kMargin) / 2;
    HDC hMemDC = CreateCompatibleDC(hDC);
    for (UINT i = 0; i < shown; i++) {
        RECT rect = {left, top, left + pageWidth, top + pageHeight};
        left += pageWidth + kMargin;
        FrameRect(hDC, &rect, (HBRUSH)GetStockObject(BLACK_BRUSH));
        InflateRect(&rect, -1, -1);
        // A slot with no bitmap, as when a one-page document is shown two up, is drawn as a blank
        // white page.
        if (i < pPreview->nPages && pPreview->pages[i]) {
            HGDIOBJ old = SelectObject(hMemDC, pPreview->pages[i]);
            // HALFTONE averages pixels when the bitmap is scaled, instead of dropping rows and
            // columns.
            SetStretchBltMode(hDC, HALFTONE);
            StretchBlt(hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, hMemDC, 0, 0,
                       pPreview->page.cx / 4, pPreview->page.cy / 4, SRCCOPY);
            SelectObject(hMemDC, old);
        } else {
            FillRect(hDC, &rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
        }
    }
    DeleteDC(hMemDC);
}

LRESULT CALLBACK PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // NULL until AfxPrintPreview stores the state after creation, so messages during
    // CreateWindowExA find none, and again after WM_DESTROY clears it.
    Preview* pPreview = (Preview*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    switch (message) {
    case WM_COMMAND:
        if (!pPreview)
            break;
        if (LOWORD(wParam) == AFX_ID_PREVIEW_CLOSE || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (LOWORD(wParam) == AFX_ID_PREVIEW_NUMPAGE) {
            CWinApp* pApp = AfxGetApp();
            // The one- or two-page choice is kept on the application, so the next preview opens in
            // the same mode.
            pApp->m_nNumPreviewPages = pApp->m_nNumPreviewPages == 2 ? 1 : 2;
            UpdatePagesButton(pPreview);
            InvalidateRect(hwnd, NULL, TRUE);
            return 0;
        }
        break;
    case WM_SIZE:
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hwnd, &ps);
        if (pPreview)
            PaintPreview(pPreview, hDC);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        if (pPreview) {
            for (HBITMAP page : pPreview->pages)
                if (page)
                    DeleteObject(page);
            // The owner was disabled when the preview opened; it is enabled again here however the
            // preview closes.
            if (pPreview->hwndOwner)
                EnableWindow(pPreview->hwndOwner, TRUE);
            // Cleared before the delete so later messages to the window find no state.
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            delete pPreview;
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

BOOL CALLBACK FindPreviewProc(HWND hwnd, LPARAM lParam)
{
    // One byte more than the name needs: a longer class name with the same prefix is copied with
    // one extra character and so does not compare equal.
    char name[sizeof kPreviewClass + 1];
    if (!GetClassNameA(hwnd, name, sizeof name) || lstrcmpA(name, kPreviewClass) != 0)
        return TRUE;
    *(HWND*)lParam = hwnd;
    return FALSE;
}

} // namespace

CPrintInfo::CPrintInfo()
{
    ZeroMemory(&m_pd, sizeof m_pd);
    m_pd.lStructSize = sizeof m_pd;
    m_pd.nMinPage = 1;
    // nMaxPage and nToPage at 0xFFFF mean no page count until the view sets one through
    // SetMaxPage.
    m_pd.nMaxPage = kNoPageCount;
    m_pd.nFromPage = 1;
    m_pd.nToPage = kNoPageCount;
    m_pd.nCopies = 1;
}

CPrintInfo::~CPrintInfo()
{
    if (m_pd.hDC)
        DeleteDC(m_pd.hDC);
}

BOOL AfxPreparePrinter(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    PRINTDLGA& pd = pInfo->m_pd;
    CCommandLineInfo* pCmdInfo = pApp->m_pCmdInfo;
    // A printto command from the shell names the printer, and no dialog is shown.
    if (pCmdInfo && pCmdInfo->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
        // The printer that the command names; the driver name is the spooler's.
        pd.hDC = CreateDCA("WINSPOOL", pCmdInfo->m_strPrinterName, NULL, NULL);
        if (!pd.hDC) {
            TellNoPrinter();
            return FALSE;
        }
        return TRUE;
    }
    // Direct printing and preview take the chosen or default printer without asking; a preview
    // with no printer still succeeds, and PageSize then falls back to a Letter page.
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        pd.hDC = DefaultPrinterDC();
        if (!pd.hDC && !pInfo->m_bPreview) {
            TellNoPrinter();
            return FALSE;
        }
        return TRUE;
    }

    pd.hwndOwner = pApp->m_pMainWnd ? pApp->m_pMainWnd->m_hWnd : NULL;
    pd.Flags = PD_RETURNDC | PD_NOWARNING | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION;
    // Without a page count from the view, the dialog offers no page range.
    if (pd.nMaxPage == kNoPageCount)
        pd.Flags |= PD_NOPAGENUMS;
    pd.hDevMode = pApp->m_hDevMode;
    pd.hDevNames = pApp->m_hDevNames;
    BOOL ok = PrintDlgA(&pd);
    // The dialog may give new handles of the printer's settings: the program keeps them.
    pApp->m_hDevMode = pd.hDevMode;
    pApp->m_hDevNames = pd.hDevNames;
    // Cleared so the CPrintInfo no longer refers to handles the application now holds.
    pd.hDevMode = NULL;
    pd.hDevNames = NULL;
    if (!ok) {
        // Only a missing default printer gets the message; a cancelled dialog ends quietly.
        if (CommDlgExtendedError() == PDERR_NODEFAULTPRN)
            TellNoPrinter();
        return FALSE;
    }
    return pd.hDC != NULL;
}

void AfxPrintJob(CView* pView, CPrintInfo* pInfo)
{
    // Precondition: m_pd.hDC is a printer DC, which OnFilePrint checks before calling.
    HDC hDC = pInfo->m_pd.hDC;
    CString title = "Untitled";
    if (CDocument* pDoc = pView->GetDocument())
        title = pDoc->GetTitle();
    DOCINFOA docInfo = {};
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = title;
    CDC dc;
    dc.Attach(hDC);
    pInfo->m_pd.hDC = NULL; // the CDC owns it now
    if (StartDocA(hDC, &docInfo) <= 0) {
        AfxMessageBox("The document could not be printed.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    pView->OnBeginPrinting(&dc, pInfo);
    BOOL ok = TRUE;
    // Pages run from the From page to LastPage, stopping early when the view clears
    // m_bContinuePrinting or a page fails.
    for (UINT page = pInfo->GetFromPage(); page <= LastPage(pInfo) && ok; page++) {
        pInfo->m_nCurPage = page;
        if (!pInfo->m_bContinuePrinting)
            break;
        if (StartPage(hDC) <= 0) {
            ok = FALSE;
            break;
        }
        // Reset before each page so a change the view makes to m_rectDraw for one page does not
        // carry over.
        pInfo->m_rectDraw.SetRect(0, 0, GetDeviceCaps(hDC, HORZRES), GetDeviceCaps(hDC, VERTRES));
        pView->OnPrint(&dc, pInfo);
        ok = EndPage(hDC) > 0;
    }
    pView->OnEndPrinting(&dc, pInfo);
    // A failed page aborts the job in the spooler instead of sending the pages printed so far.
    if (ok)
        EndDoc(hDC);
    else
        AbortDoc(hDC);
}

BOOL AfxPrintPreview(CView* pView, CPrintInfo* pInfo)
{
    // One preview per thread: a second request brings the open one forward.
    if (HWND hwndOpen = AfxGetPreviewWindow()) {
        SetForegroundWindow(hwndOpen);
        return TRUE;
    }
    // Set before OnPreparePrinting so AfxPreparePrinter takes the default printer without a dialog
    // and accepts having none.
    pInfo->m_bPreview = TRUE;
    if (!pView->OnPreparePrinting(pInfo))
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_nNumPreviewPages != 2)
        pInfo->m_nNumPreviewPages = 1;
    else
        pInfo->m_nNumPreviewPages = 2;

    Preview* pPreview = new Preview;
    pPreview->page = PageSize(pInfo->m_pd.hDC);

    // The pages are drawn once, at a quarter of the page's size, through the
    // view as on the printer.
    HDC hScreen = GetDC(NULL);
    CDC dc;
    dc.Attach(CreateCompatibleDC(hScreen));
    pView->OnBeginPrinting(&dc, pInfo);
    // Only the first two pages from the From page are drawn, since at most two are ever shown.
    for (UINT page = pInfo->GetFromPage(); page <= LastPage(pInfo) && pPreview->nPages < 2; page++) {
        pInfo->m_nCurPage = page;
        if (!pInfo->m_bContinuePrinting)
            break;
        HBITMAP bitmap = CreateCompatibleBitmap(hScreen, pPreview->page.cx / 4, pPreview->page.cy / 4);
        HGDIOBJ old = SelectObject(dc.m_hDC, bitmap);
        RECT white = {0, 0, pPreview->page.cx / 4, pPreview->page.cy / 4};
        FillRect(dc.m_hDC, &white, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // Saved so each page starts from the DC's original mapping and the view's own changes do
        // not reach the next page.
        int saved = SaveDC(dc.m_hDC);
        // Example: a Letter page of 816x1056 gives a 204x264 bitmap; the view draws in printer
        // pixels and the 4:1 window-to-viewport extents shrink its output to fit.
        SetMapMode(dc.m_hDC, MM_ANISOTROPIC);
        SetWindowExtEx(dc.m_hDC, pPreview->page.cx, pPreview->page.cy, NULL);
        SetViewportExtEx(dc.m_hDC, pPreview->page.cx / 4, pPreview->page.cy / 4, NULL);
        // The view gets the full printer page as its drawing area, in the same units as on the
        // printer.
        pInfo->m_rectDraw.SetRect(0, 0, pPreview->page.cx, pPreview->page.cy);
        pView->OnPrint(&dc, pInfo);
        RestoreDC(dc.m_hDC, saved);
        SelectObject(dc.m_hDC, old);
        pPreview->pages[pPreview->nPages++] = bitmap;
    }
    pView->OnEndPrinting(&dc, pInfo);
    ReleaseDC(NULL, hScreen);

    HINSTANCE hInstance = AfxGetInstanceHandle();
    LPCSTR lpszClass = AfxRegisterClass(kPreviewClass, [](WNDCLASSEXA& wc) {
        wc.lpfnWndProc = PreviewProc;
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    });

    // Over the frame, which waits disabled until the preview closes.
    CWnd* pFrame = pView->GetTopLevelParent();
    // Without an owner the window opens at 640x480 in the screen's corner.
    pPreview->hwndOwner = pFrame ? pFrame->m_hWnd : NULL;
    RECT rect = {0, 0, 640, 480};
    if (pPreview->hwndOwner)
        GetWindowRect(pPreview->hwndOwner, &rect);
    if (lpszClass)
        pPreview->hwnd = CreateWindowExA(0, lpszClass, "Print Preview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                         rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                         pPreview->hwndOwner, NULL, hInstance, NULL);
    // The window never held the state, so the bitmaps and the state are freed here.
    if (!pPreview->hwnd) {
        for (HBITMAP page : pPreview->pages)
            if (page)
                DeleteObject(page);
        delete pPreview;
        return FALSE;
    }
    // From here the window owns its state and frees it when it is destroyed.
    SetWindowLongPtrA(pPreview->hwnd, GWLP_USERDATA, (LONG_PTR)pPreview);
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    HWND close = CreateWindowA("BUTTON", "&Close", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kMargin, kMargin, 90,
                               kButtonHeight, pPreview->hwnd, (HMENU)(UINT_PTR)AFX_ID_PREVIEW_CLOSE, hInstance,
                               NULL);
    HWND pages = CreateWindowA("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 2 * kMargin + 90, kMargin, 90,
                               kButtonHeight, pPreview->hwnd, (HMENU)(UINT_PTR)AFX_ID_PREVIEW_NUMPAGE,
                               hInstance, NULL);
    SendMessageA(close, WM_SETFONT, (WPARAM)font, 0);
    SendMessageA(pages, WM_SETFONT, (WPARAM)font, 0);
    UpdatePagesButton(pPreview);
    // The frame takes no input until WM_DESTROY enables it again.
    if (pPreview->hwndOwner)
        EnableWindow(pPreview->hwndOwner, FALSE);
    ShowWindow(pPreview->hwnd, SW_SHOW);
    return TRUE;
}

HWND AfxGetPreviewWindow()
{
    HWND hwnd = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindPreviewProc, (LPARAM)&hwnd);
    return hwnd;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    return AfxPreparePrinter(pInfo);
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* pMsg = GetCurrentMessage();
    // One handler serves print and print-direct; the command id of the message being handled tells
    // them apart.
    info.m_bDirect = pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
    // Printing goes ahead only when preparation left a DC, since a preview-style preparation can
    // succeed without one.
    if (OnPreparePrinting(&info) && info.m_pd.hDC)
        AfxPrintJob(this, &info);
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    AfxPrintPreview(this, &info);
}
