#include "CorvanePlayerDoc.h"
#include "CorvanePlayer.h"
#include "SrvrItem.h"

IMPLEMENT_DYNCREATE(CCorvanePlayerDoc, COleServerDoc)

BEGIN_MESSAGE_MAP(CCorvanePlayerDoc, COleServerDoc)
    ON_COMMAND(ID_FILE_SEND_MAIL, COleDocument::OnFileSendMail)
    ON_UPDATE_COMMAND_UI(ID_FILE_SEND_MAIL, CDocument::OnUpdateFileSendMail)
END_MESSAGE_MAP()

CCorvanePlayerDoc::CCorvanePlayerDoc() { EnableCompoundFile(); }

BOOL CCorvanePlayerDoc::OnNewDocument() { return COleServerDoc::OnNewDocument(); }

BOOL CCorvanePlayerDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    if (!COleServerDoc::OnOpenDocument(lpszPathName))
        return FALSE;
    if (!lpszPathName)
        return TRUE;
    CCorvanePlayerApp* pApp = static_cast<CCorvanePlayerApp*>(AfxGetApp());

    // The folder: the text before the last backslash ("D:" for a file in a root).
    CString strPath(lpszPathName);
    int nSlash = strPath.ReverseFind('\\');
    CString strFolder = nSlash < 0 ? CString() : strPath.Left(nSlash);
    pApp->WriteProfileString(PROFILE_SETTINGS, PROFILE_DEFAULT_DIRECTORY, strFolder);
    ::SetCurrentDirectoryA(strFolder); // a folder that cannot be made current is passed over

    // The long form of the file's name; the folder part stays as given (the open
    // has refused wildcards, so the search finds this one file), and a path that is
    // not found is kept as it is.
    CString strName = strPath;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA(strPath, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        ::FindClose(hFind);
        strName = nSlash < 0 ? CString(fd.cFileName) : strFolder + "\\" + fd.cFileName;
    }
    if (strName != pApp->m_recentFiles[0])
        pApp->AddToRecentList(strName);
    return TRUE;
}

COleServerItem* CCorvanePlayerDoc::OnGetEmbeddedItem() { return new CCorvanePlayerSrvrItem(this); }

CDocObjectServer* CCorvanePlayerDoc::GetDocObjectServer(LPOLEDOCUMENTSITE pDocSite)
{
    return new CDocObjectServer(this, pDocSite);
}
