/*
 * Turns the program's arguments into a CCommandLineInfo and acts on it. ParseCommandLine walks the
 * arguments after the program name, strips a leading '/' or '-', and hands each to ParseParam.
 * ParseParam sorts flags from plain arguments and, on the last one, turns a new-file request into
 * an open when a file was named. ProcessShellCommand then creates, opens, prints or registers, and
 * its result tells whether the program should go on.
 */
#include "CommandLineInfo.h"

#include "FrameworkIds.h"
#include "Document.h"
#include "WinApp.h"
#include "Wnd.h"

#include <stdlib.h>

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(LPCSTR pszParam)
{
    CString flag(pszParam);
    // Flags match without regard to case. An unknown flag changes nothing, and of several command
    // flags the last one wins.
    if (flag.CompareNoCase("pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (flag.CompareNoCase("p") == 0)
        m_nShellCommand = FilePrint;
    else if (flag.CompareNoCase("Register") == 0 || flag.CompareNoCase("Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (flag.CompareNoCase("Unregister") == 0 || flag.CompareNoCase("Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (flag.CompareNoCase("dde") == 0)
        m_nShellCommand = FileDDE;
    else if (flag.CompareNoCase("Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(LPCSTR pszParam)
{
    // The first plain argument is the file, made full against the directory the
    // program was started in; after "pt" the next three name the printer.
    if (m_strFileName.IsEmpty())
        m_strFileName = AfxFullPath(pszParam);
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // Only FileNew becomes FileOpen, so "/p doc.txt" stays a print while "doc.txt" alone gives
    // FileOpen with the full path.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (int i = 1; i < __argc; i++) {
        LPCSTR pszParam = __argv[i];
        BOOL bFlag = pszParam[0] == '-' || pszParam[0] == '/';
        rCmdInfo.ParseParam(bFlag ? pszParam + 1 : pszParam, bFlag, i + 1 == __argc);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileDDE:
        // A program started for DDE opens with an empty document; the file
        // comes with the DDE command that follows.
        OnFileNew();
        // Success means a main window now exists.
        return m_pMainWnd != NULL;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != NULL;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Print the file and end: the window never shows.
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd) {
            // Set only for the synchronous SendMessage, so the print handler can reach the "pt"
            // printer, driver and port.
            m_pCmdInfo = &rCmdInfo;
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            m_pCmdInfo = NULL;
        }
        // Always FALSE here, as for registering, whether or not the print ran.
        return FALSE;
    case CCommandLineInfo::AppRegister:
        // A failure only sets m_bRegistrationFailed; the result stays FALSE either way.
        if (!RegisterShellFileTypes(TRUE))
            m_bRegistrationFailed = TRUE;
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        if (!UnregisterShellFileTypes())
            m_bRegistrationFailed = TRUE;
        // The unregistering callback is optional, and it runs even when removing the shell types
        // failed.
        if (m_pfnUnregisterServers && !m_pfnUnregisterServers())
            m_bRegistrationFailed = TRUE;
        return FALSE;
    // FileNothing opens nothing and returns TRUE.
    case CCommandLineInfo::FileNothing:
        break;
    }
    return TRUE;
}
