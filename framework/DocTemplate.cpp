/*
 * Implements document templates and the application's document commands. New and open requests go
 * to the first template, and close requests go to every template. A template creates the document
 * from its runtime class, lists it in m_docList with the document's back-pointer set, then builds
 * a frame with its view through LoadFrame and a CCreateContext. CSingleDocTemplate reuses its one
 * document and frame for each new or opened file. GetDocString reads fields of the
 * newline-separated template string, which is loaded once.
 */
#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "FrameworkIds.h"
#include "WinApp.h"
#include <algorithm>
#include <commdlg.h>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    // The documents' back-pointers are cleared, so their destructors do not call RemoveDocument on
    // this deleted template.
    for (CDocument* pDoc : m_docList)
        pDoc->m_pDocTemplate = NULL;
}

void CDocTemplate::LoadTemplate()
{
    if (m_bLoaded)
        return;
    m_strDocStrings.LoadString(m_nIDResource);
    m_bLoaded = TRUE;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    const_cast<CDocTemplate*>(this)->LoadTemplate();
    rString.Empty();
    int nStart = 0;
    // Skips one newline per field before the index. With "Title\nDoc\n\nFiles (*.x)\n.x",
    // filterExt (4) lands on ".x", and fileNewName (2) is empty, which gives FALSE.
    for (int i = 0; i < (int)index; i++) {
        nStart = m_strDocStrings.Find('\n', nStart);
        // A string with fewer fields gives FALSE with rString left empty.
        if (nStart < 0)
            return FALSE;
        nStart++;
    }
    int nEnd = m_strDocStrings.Find('\n', nStart);
    rString = nEnd < 0 ? m_strDocStrings.Mid(nStart) : m_strDocStrings.Mid(nStart, nEnd - nStart);
    return !rString.IsEmpty();
}

void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer, CRuntimeClass* pOleFrameClass,
                                 CRuntimeClass*)
{
    m_nIDServerResource = nIDOleEmbedding;
    m_nIDInPlaceResource = nIDOleInPlaceServer;
    m_pOleFrameClass = pOleFrameClass;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    // Adding a listed document again does not duplicate it, but it still sets the back-pointer.
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end())
        m_docList.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
    pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* pObject = m_pDocClass ? m_pDocClass->CreateObject() : NULL;
    // An object that is not a CDocument is deleted, and NULL is returned.
    CDocument* pDoc = dynamic_cast<CDocument*>(pObject);
    if (!pDoc) {
        delete pObject;
        return NULL;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    // The context carries the view class and the document into LoadFrame.
    context.m_pCurrentDoc = pDoc;
    return AfxCreateWindowObject<CFrameWnd>(m_pFrameClass, [&](CFrameWnd* pFrame) {
        return pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context);
    });
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strTitle;
    // The title falls back from the docName field to the AFX_IDS_UNTITLED string, then to
    // "Untitled".
    if (!GetDocString(strTitle, docName) && !strTitle.LoadString(AFX_IDS_UNTITLED))
        strTitle = "Untitled";
    pDocument->SetTitle(strTitle);
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Iterates over a copy, because closing a document can delete it and remove it from m_docList.
    // The find skips documents that are already gone.
    std::vector<CDocument*> docs = m_docList;
    for (CDocument* pDoc : docs)
        if (std::find(m_docList.begin(), m_docList.end(), pDoc) != m_docList.end())
            pDoc->OnCloseDocument();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = m_docList.empty() ? NULL : m_docList.front();
    CFrameWnd* pFrame = NULL;
    BOOL bCreated = FALSE;
    if (pDoc) {
        // A Cancel at the save prompt leaves the current document open and returns NULL.
        if (!pDoc->SaveModified())
            return NULL;
        if (!pDoc->GetViews().empty())
            pFrame = pDoc->GetViews().front()->GetParentFrame();
    } else {
        pDoc = CreateNewDocument();
        if (!pDoc)
            return NULL;
        bCreated = TRUE;
    }
    if (!pFrame) {
        // The document stays even if its new view goes again.
        BOOL bAutoDelete = pDoc->m_bAutoDelete;
        pDoc->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDoc, NULL);
        pDoc->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            // Only a document created here is deleted; a reused document stays.
            if (bCreated)
                delete pDoc;
            return NULL;
        }
    }
    BOOL bDone;
    // A NULL path makes a new document; a file's path is stored only once it opens.
    if (!lpszPathName) {
        SetDefaultTitle(pDoc);
        bDone = pDoc->OnNewDocument();
    } else {
        bDone = pDoc->OnOpenDocument(lpszPathName);
        if (bDone)
            pDoc->SetPathName(lpszPathName);
    }
    if (!bDone) {
        // A new frame goes, and with its view the new document.
        if (bCreated)
            pFrame->DestroyWindow();
        return NULL;
    }
    CWinApp* pApp = AfxGetApp();
    // The first frame created becomes the main window when there is none.
    if (bCreated && pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}

// ---------------------------------------------------------------------------
// The application's documents

static void DeleteDocTemplates(CWinApp* pApp)
{
    for (CDocTemplate* pTemplate : pApp->m_templateList)
        delete pTemplate;
    pApp->m_templateList.clear();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The template string is read when the template is added, not on first use.
    pTemplate->LoadTemplate();
    m_templateList.push_back(pTemplate);
    // Each template in the list is deleted through DeleteDocTemplates, which then clears the list.
    m_pfnDeleteTemplates = DeleteDocTemplates;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (m_templateList.empty())
        return NULL;
    // A shortcut (dropped, given on the command line or to DDE) opens its target.
    CString strPath = AfxFullPath(AfxResolveShortcut(lpszFileName));
    return m_templateList.front()->OpenDocumentFile(strPath);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templateList)
        pTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(NULL);
}

BOOL AfxDoPromptFileName(CString& rFileName, CDocTemplate* pTemplate, BOOL bOpen)
{
    // Filter: the template's type, then (to open) every file.
    std::string filter;
    CString strFilterName, strExt;
    if (pTemplate && pTemplate->GetDocString(strFilterName, CDocTemplate::filterName) &&
        pTemplate->GetDocString(strExt, CDocTemplate::filterExt)) {
        // The filter is pairs of NUL-terminated strings ended by an extra NUL: "Midi Files
        // (*.mid)\0*.mid\0All Files (*.*)\0*.*\0\0".
        filter.append(strFilterName).push_back('\0');
        filter.append("*").append(strExt).push_back('\0');
    } else
        strExt.Empty();
    if (bOpen) {
        filter.append("All Files (*.*)").push_back('\0');
        filter.append("*.*").push_back('\0');
    }
    filter.push_back('\0');

    // Room for the longest path the system knows.
    std::vector<char> file(32768, '\0');
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = AfxHwnd(AfxGetMainWnd());
    // Only the final NUL means no type and no "All Files" entry, so no filter is passed.
    ofn.lpstrFilter = filter.size() > 1 ? filter.c_str() : NULL;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = (DWORD)file.size();
    // The default extension is given without its dot: ".mid" gives "mid".
    ofn.lpstrDefExt = strExt.IsEmpty() ? NULL : (LPCSTR)strExt + 1;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    // Open requires an existing file. Save asks before overwriting and leaves the current
    // directory unchanged.
    ofn.Flags |= bOpen ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!(bOpen ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn)))
        return FALSE;
    rFileName = file.data();
    return TRUE;
}

void CWinApp::OnFileOpen()
{
    CString strPath;
    if (AfxDoPromptFileName(strPath, m_templateList.empty() ? NULL : m_templateList.front(), TRUE))
        OpenDocumentFile(strPath);
}
