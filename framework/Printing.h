// Printing: the state of one print job or preview (CPrintInfo), the printer
// the job uses, and the print-preview window. Pages are printed through the
// view's OnBeginPrinting, OnPrint and OnEndPrinting.
#pragma once
#include "Geometry.h"
#include "String.h"

#include <commdlg.h>

class CView;

class CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo(); // deletes the printer DC

    void SetMinPage(UINT nMinPage) { m_pd.nMinPage = (WORD)nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pd.nMaxPage = (WORD)nMaxPage; }
    UINT GetMinPage() const { return m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pd.nMaxPage; }
    UINT GetFromPage() const { return (m_pd.Flags & PD_PAGENUMS) ? m_pd.nFromPage : GetMinPage(); }
    UINT GetToPage() const { return (m_pd.Flags & PD_PAGENUMS) ? m_pd.nToPage : GetMaxPage(); }

    PRINTDLGA m_pd;               // the print dialog's data; hDC the printer's DC
    BOOL m_bDirect = FALSE;       // print at once on the default (or named) printer
    BOOL m_bPreview = FALSE;      // for the preview window, not the printer
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;  // 1 or 2 pages side by side
    CRect m_rectDraw;             // the page's printable area, in the DC's units
};

// The framework's message when nothing can be printed because no printer is installed.
extern const char AFX_NO_PRINTER_MESSAGE[];

// Gets the printer for pInfo: the one named by the command in progress
// ("pt"/printto), else for a direct job or a preview the default printer, else
// the one the user picks in the print dialog. FALSE (after telling the user
// when no printer is installed) when there is none or the dialog is cancelled;
// a preview goes on without a printer.
BOOL AfxPreparePrinter(CPrintInfo* pInfo);
// Runs the print job of pView on the DC that AfxPreparePrinting got.
void AfxPrintJob(CView* pView, CPrintInfo* pInfo);
// Opens the print-preview window of pView over its frame.
BOOL AfxPrintPreview(CView* pView, CPrintInfo* pInfo);

// The preview window open in this thread, or NULL.
HWND AfxGetPreviewWindow();
enum { AFX_ID_PREVIEW_CLOSE = 0xE301, AFX_ID_PREVIEW_NUMPAGE = 0xE302 };
