// CCommandLineInfo: what the program's command line asks for, as
// CWinApp::ParseCommandLine reads it and CWinApp::ProcessShellCommand carries it out.
#pragma once
#include "Object.h"
#include "String.h"

class CCommandLineInfo : public CObject
{
public:
    CCommandLineInfo() = default;

    // One argument; bFlag when it was written after "/" or "-" (pszParam is then
    // the text after that sign), bLast for the last argument.
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);

    enum
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;

    BOOL m_bRunEmbedded = FALSE;  // "Embedding": started by OLE as a server
    BOOL m_bRunAutomated = FALSE; // "Automation"
    CString m_strFileName;        // full path
    CString m_strPrinterName, m_strDriverName, m_strPortName; // "pt" printer, driver, port

protected:
    void ParseParamFlag(LPCSTR pszParam);
    void ParseParamNotFlag(LPCSTR pszParam);
    void ParseLast(BOOL bLast);
};
