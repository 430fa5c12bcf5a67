// Print setup: the printer the application prints on, chosen in the print setup
// dialog and kept for the next print.
#include "WinApp.h"
#include "Wnd.h"
#include <commdlg.h>

void CWinApp::OnFilePrintSetup()
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = AfxHwnd(m_pMainWnd);
    pd.hDevMode = m_hDevMode;
    pd.hDevNames = m_hDevNames;
    pd.Flags = PD_PRINTSETUP;
    if (::PrintDlgA(&pd)) {
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
}
