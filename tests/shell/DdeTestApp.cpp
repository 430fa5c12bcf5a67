// A GUI program of the framework with one document type that answers the
// shell's DDE commands and writes what it was asked to the file that
// SHELL_DDE_LOG names: "started <pid> <command>" once, then "open <path>" for
// every document it is asked to open.
#include "CommandLineInfo.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "View.h"
#include "WinApp.h"

#include <stdio.h>

namespace {

void Record(const CString& line)
{
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("SHELL_DDE_LOG", path, sizeof path))
        return;
    FILE* f = fopen(path, "a");
    if (!f)
        return;
    fprintf(f, "%s\n", (LPCSTR)line);
    fclose(f);
}

// Opens every path but one naming "missing"; the file need not exist.
class CDdeTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CDdeTestDoc)
public:
    BOOL OnOpenDocument(LPCSTR lpszPathName) override
    {
        Record(CString("open ") + lpszPathName);
        return strstr(lpszPathName, "missing") == NULL;
    }
};
IMPLEMENT_DYNCREATE(CDdeTestDoc, CDocument)

class CDdeTestView : public CView
{
    DECLARE_DYNCREATE(CDdeTestView)
};
IMPLEMENT_DYNCREATE(CDdeTestView, CView)

class CDdeTestApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CDdeTestDoc), RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CDdeTestView)));
        EnableShellOpen();
        CCommandLineInfo info;
        ParseCommandLine(info);
        CString line;
        line.Format("started %lu %d", GetCurrentProcessId(), (int)info.m_nShellCommand);
        Record(line);
        if (!ProcessShellCommand(info))
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

CDdeTestApp theApp;

} // namespace
