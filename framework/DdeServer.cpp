/*
 * Answers the shell's DDE conversations through one hidden window. WM_DDE_INITIATE is acknowledged
 * when the application and topic match or are wildcards. WM_DDE_EXECUTE text is read from the
 * client's global memory, handed to CWinApp::OnDDECommand and acknowledged, and WM_DDE_TERMINATE
 * is echoed back. OnDDECommand parses the text into bracketed commands and runs open, print and
 * printto through OpenDocumentFile. The compared atoms are set by AfxStartDdeServer before the
 * window is created.
 */
#include "DdeServer.h"

#include "CommandLineInfo.h"
#include "FrameworkIds.h"
#include "Document.h"
#include "WinApp.h"
#include "Wnd.h"

#include <dde.h>

namespace {

const char kServerClass[] = "AfxDdeServer";
const char kSystemTopic[] = "system";

ATOM g_atomApp, g_atomSystem;

// The execute text, which a client of the wide API sends as UTF-16.
CString ReadCommands(HWND hwndClient, HGLOBAL hCommands)
{
    CString text;
    LPVOID data = GlobalLock(hCommands);
    if (!data)
        return text;
    SIZE_T size = GlobalSize(hCommands);
    const BYTE* bytes = (const BYTE*)data;
    // UTF-16 is assumed only for a Unicode client window whose first two bytes look like an ASCII
    // character followed by zero; "[open" in UTF-16 starts 0x5B 0x00.
    if (IsWindowUnicode(hwndClient) && size >= 2 && bytes[0] != 0 && bytes[1] == 0) {
        LPCWSTR wide = (LPCWSTR)data;
        int count = 0;
        // Counting stops at the first zero character or at the end of the block, so text without a
        // terminator stays inside GlobalSize: a 10-byte block gives at most 5 characters.
        while ((SIZE_T)(count + 1) * 2 <= size && wide[count])
            count++;
        // The first call measures the converted length; the second converts into a buffer of
        // exactly that size.
        int length = WideCharToMultiByte(CP_ACP, 0, wide, count, NULL, 0, NULL, NULL);
        if (length > 0) {
            WideCharToMultiByte(CP_ACP, 0, wide, count, text.GetBufferSetLength(length), length, NULL, NULL);
            text.ReleaseBuffer(length);
        }
    } else {
        SIZE_T length = 0;
        // The ANSI text runs up to the first zero byte or the end of the block, whichever comes
        // first.
        while (length < size && bytes[length])
            length++;
        text = CString((LPCSTR)data, (int)length);
    }
    GlobalUnlock(hCommands);
    return text;
}

LRESULT CALLBACK DdeServerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DDE_INITIATE: {
        ATOM app = LOWORD(lParam), topic = HIWORD(lParam);
        // A zero atom is a wildcard, so a client asking for any application or any topic still
        // gets an answer.
        if ((app == 0 || app == g_atomApp) && (topic == 0 || topic == g_atomSystem)) {
            // The client deletes the atoms of the answer.
            ATOM ackApp = GlobalAddAtomA(AfxGetApp()->m_pszExeName);
            ATOM ackTopic = GlobalAddAtomA(kSystemTopic);
            SendMessageA((HWND)wParam, WM_DDE_ACK, (WPARAM)hwnd, MAKELPARAM(ackApp, ackTopic));
        }
        return 0;
    }
    case WM_DDE_EXECUTE: {
        HWND hwndClient = (HWND)wParam;
        UINT_PTR unused = 0, hCommands = 0;
        // The commands handle is taken from lParam, which for this message may be a packed pair.
        UnpackDDElParam(WM_DDE_EXECUTE, lParam, &unused, &hCommands);
        CString commands = ReadCommands(hwndClient, (HGLOBAL)hCommands);
        // GetBuffer gives the writable LPSTR that OnDDECommand takes.
        BOOL done = AfxGetApp()->OnDDECommand(commands.GetBuffer());
        commands.ReleaseBuffer();
        // The client frees the commands' memory when the answer comes (0x8000: done).
        LPARAM ackParam = ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, done ? 0x8000 : 0, hCommands);
        if (!PostMessageA(hwndClient, WM_DDE_ACK, (WPARAM)hwnd, ackParam))
            FreeDDElParam(WM_DDE_ACK, ackParam);
        return 0;
    }
    case WM_DDE_TERMINATE:
        // Answering a terminate with a terminate ends the conversation on both sides.
        PostMessageA((HWND)wParam, WM_DDE_TERMINATE, (WPARAM)hwnd, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One argument: quoted (a doubled quote stands for one) or up to , or ).
BOOL ParseArgument(LPCSTR& p, CString& arg)
{
    // Example: `  "a ""b"""  ,` gives `a "b"` and `  foo bar )` gives "foo bar". TRUE leaves p on
    // the ',' or ')' for the caller.
    while (*p == ' ')
        p++;
    if (*p == '"') {
        for (p++;; p++) {
            // A quote that is never closed fails the whole parse.
            if (!*p)
                return FALSE;
            if (*p == '"') {
                if (p[1] != '"')
                    break;
                p++;
            }
            arg += *p;
        }
        p++;
    } else {
        while (*p && *p != ',' && *p != ')')
            arg += *p++;
        arg.TrimRight();
    }
    while (*p == ' ')
        p++;
    return *p == ',' || *p == ')';
}

} // namespace

BOOL AfxParseDdeCommands(LPCSTR lpszCommands, std::vector<CDdeCommand>& commands)
{
    commands.clear();
    LPCSTR p = lpszCommands;
    for (;;) {
        while (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t')
            p++;
        // Text that is empty or only whitespace gives FALSE, because no command was found.
        if (!*p)
            return !commands.empty();
        if (*p++ != '[')
            return FALSE;
        CDdeCommand command;
        // The verb runs up to '(' or ']' and is trimmed: "[ open (" gives "open".
        while (*p && *p != '(' && *p != ']')
            command.strVerb += *p++;
        command.strVerb.Trim();
        if (command.strVerb.IsEmpty())
            return FALSE;
        if (*p == '(') {
            p++;
            while (*p == ' ')
                p++;
            // "()" is a command without arguments.
            if (*p != ')') {
                for (;;) {
                    CString arg;
                    if (!ParseArgument(p, arg))
                        return FALSE;
                    command.args.push_back(arg);
                    // Consumes the separator: ')' ends the list, ',' reads the next argument.
                    if (*p++ == ')')
                        break;
                }
            } else {
                p++;
            }
        }
        while (*p == ' ')
            p++;
        if (*p++ != ']')
            return FALSE;
        commands.push_back(command);
    }
}

HWND AfxStartDdeServer(LPCSTR lpszAppName)
{
    // A second call returns the same window without registering the class or adding atoms again.
    static HWND s_hwnd;
    if (s_hwnd)
        return s_hwnd;
    if (!AfxRegisterClass(kServerClass, [](WNDCLASSEXA& wc) { wc.lpfnWndProc = DdeServerProc; }))
        return NULL;
    g_atomApp = GlobalAddAtomA(lpszAppName);
    g_atomSystem = GlobalAddAtomA(kSystemTopic);
    // A hidden top-level window: the shell's WM_DDE_INITIATE goes to every
    // top-level window (message-only windows do not receive it).
    s_hwnd = CreateWindowExA(0, kServerClass, lpszAppName, WS_POPUP, 0, 0, 0, 0, NULL, NULL, AfxGetInstanceHandle(),
                             NULL);
    return s_hwnd;
}

void CWinApp::EnableShellOpen()
{
    m_bShellOpen = AfxStartDdeServer(m_pszExeName) != NULL;
}

BOOL CWinApp::OnDDECommand(LPSTR lpszCommand)
{
    std::vector<CDdeCommand> commands;
    if (!AfxParseDdeCommands(lpszCommand, commands))
        return FALSE;
    BOOL done = TRUE;
    for (const CDdeCommand& command : commands) {
        // Verbs match in any case, and the argument count must be exact; any other command makes
        // the result FALSE, but the remaining commands still run.
        if (command.strVerb.CompareNoCase("open") == 0 && command.args.size() == 1) {
            if (!OpenDocumentFile(AfxFullPath(command.args[0])))
                done = FALSE;
            else if (m_pMainWnd && !::IsWindowVisible(m_pMainWnd->m_hWnd))
                m_pMainWnd->ShowWindow(SW_SHOW);
        } else if ((command.strVerb.CompareNoCase("print") == 0 && command.args.size() == 1)
                   || (command.strVerb.CompareNoCase("printto") == 0 && command.args.size() == 4)) {
            CCommandLineInfo info;
            info.m_nShellCommand = command.args.size() == 1 ? CCommandLineInfo::FilePrint
                                                            : CCommandLineInfo::FilePrintTo;
            info.m_strFileName = AfxFullPath(command.args[0]);
            if (command.args.size() == 4) {
                info.m_strPrinterName = command.args[1];
                info.m_strDriverName = command.args[2];
                info.m_strPortName = command.args[3];
            }
            if (!OpenDocumentFile(info.m_strFileName) || !m_pMainWnd) {
                done = FALSE;
                // The print step is skipped for this command alone.
                continue;
            }
            // m_pCmdInfo points at a local only for the duration of the synchronous SendMessage
            // and is cleared right after.
            m_pCmdInfo = &info;
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            m_pCmdInfo = NULL;
        } else {
            done = FALSE;
        }
    }
    return done;
}
