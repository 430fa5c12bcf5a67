// A GUI program of the framework with one document type whose view prints
// through the framework: started with "/p file" or "/pt file printer driver
// port" it prints the file and ends.
#include "CommandLineInfo.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "FrameworkIds.h"
#include "Printing.h"
#include "View.h"
#include "WinApp.h"

namespace {

class CPrintTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CPrintTestDoc)
};
IMPLEMENT_DYNCREATE(CPrintTestDoc, CDocument)

class CPrintTestView : public CView
{
    DECLARE_DYNCREATE(CPrintTestView)
public:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPrintTestView, CView)

BEGIN_MESSAGE_MAP(CPrintTestView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
END_MESSAGE_MAP()

class CPrintTestApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CPrintTestDoc), RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CPrintTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

CPrintTestApp theApp;

} // namespace
