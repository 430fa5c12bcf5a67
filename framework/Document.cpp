/*
 * Implements the document's life cycle. Views register through AddView and RemoveView, and a title
 * change refreshes each distinct parent frame once. Closing destroys each view's frame (or the
 * view itself), clears the contents and, with m_bAutoDelete, deletes the document; m_bClosing
 * stops the views' removal from closing it a second time. Paths go through the wide API and back
 * through Narrow, and ".lnk" files are resolved through the shell link object.
 */
#include "Document.h"
#include "DocTemplate.h"
#include "FrameWnd.h"
#include "FrameworkIds.h"
#include "View.h"
#include "WinApp.h"
#include <algorithm>
#include <vector>

#include <shlobj.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

// Back from the wide calls (the ANSI ones stop at MAX_PATH characters).
static CString Narrow(const wchar_t* pwsz, int nLength)
{
    int n = ::WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, NULL, 0, NULL, NULL);
    // The buffer has at least one element, so data() stays valid; a failed conversion (n 0) gives
    // an empty string.
    std::vector<char> buf(n > 0 ? (size_t)n : 1);
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, pwsz, nLength, buf.data(), n, NULL, NULL);
    return CString(buf.data(), n);
}

CString AfxFullPath(LPCSTR lpszFileIn)
{
    // NULL or an empty name is returned as given.
    if (!lpszFileIn || !*lpszFileIn)
        return CString(lpszFileIn);
    std::wstring in = AfxWiden(lpszFileIn);
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        // On success GetFullPathNameW returns the length without the NUL; when the buffer is too
        // small, it returns the size needed including the NUL. A 300-character result in 260 slots
        // returns 301, the buffer grows to 302, and the next call returns 300.
        DWORD n = ::GetFullPathNameW(in.c_str(), (DWORD)buf.size(), buf.data(), NULL);
        // On failure the input is returned unchanged.
        if (n == 0)
            return CString(lpszFileIn);
        if (n < buf.size())
            return Narrow(buf.data(), (int)n);
        buf.resize(n + 1); // the path may have changed between the calls: ask again
    }
}

CString AfxResolveShortcut(LPCSTR lpszFileIn)
{
    const CString strPath(lpszFileIn);
    // Only names ending in ".lnk", in any case, are resolved; other names come back unchanged.
    if (strPath.GetLength() < 4 || strPath.Mid(strPath.GetLength() - 4).CompareNoCase(".lnk") != 0)
        return strPath;
    IShellLinkA* pLink = NULL;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink)))
        return strPath;
    CString strTarget;
    IPersistFile* pFile = NULL;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
        // Room for the longest path the system knows.
        std::vector<char> buf(32768, '\0');
        if (SUCCEEDED(pFile->Load(AfxWiden(strPath).c_str(), STGM_READ))
            && pLink->GetPath(buf.data(), (int)buf.size(), NULL, 0) == S_OK)
            strTarget = buf.data();
        pFile->Release();
    }
    pLink->Release();
    // Any failure along the way returns the original path.
    return strTarget.IsEmpty() ? strPath : strTarget;
}

CDocument::~CDocument()
{
    // The views lose their back-pointer before the document leaves its template.
    for (CView* pView : m_viewList)
        pView->m_pDocument = NULL;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    std::vector<CFrameWnd*> frames;
    // A frame that holds several views is updated once.
    for (CView* pView : m_viewList)
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), pFrame) == frames.end())
                frames.push_back(pFrame);
    for (CFrameWnd* pFrame : frames)
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    m_strPathName = AfxFullPath(lpszPathName);
    // The title is the part after the last '\' or '/': "C:\a\b.txt" gives "b.txt", and with no
    // separator, -1 + 1 keeps the whole path.
    int nSlash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
    SetTitle(m_strPathName.Mid(nSlash + 1));
    if (bAddToMRU)
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = NULL;
    // Removing the last view closes an auto-delete document, except during OnCloseDocument, which
    // removes the views itself.
    if (m_viewList.empty() && m_bAutoDelete && !m_bClosing)
        OnCloseDocument(); // deletes this document
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy: an update may add or remove views.
    std::vector<CView*> views = m_viewList;
    for (CView* pView : views)
        if (pView != pSender && std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
            pView->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    HANDLE hFile = INVALID_HANDLE_VALUE;
    if (lpszPathName && *lpszPathName)
        hFile = ::CreateFileW(AfxWiden(lpszPathName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        CString strPrompt;
        if (!strPrompt.LoadString(AFX_IDP_FAILED_TO_OPEN_DOC))
            strPrompt = "Failed to open document.";
        // The failure message names the path when one was given.
        if (lpszPathName && *lpszPathName)
            strPrompt = CString(lpszPathName) + "\n" + strPrompt;
        AfxMessageBox(strPrompt, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ::CloseHandle(hFile);
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // A re-entrant call made while the views are being destroyed returns at once.
    if (m_bClosing)
        return;
    m_bClosing = TRUE;
    // Each frame goes with its views; a copy, as the views leave the list.
    std::vector<CView*> views = m_viewList;
    for (CView* pView : views) {
        // Destroying one frame can take other views with it; views already gone are skipped.
        if (std::find(m_viewList.begin(), m_viewList.end(), pView) == m_viewList.end())
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame)
            pFrame->DestroyWindow();
        else
            pView->DestroyWindow();
    }
    DeleteContents();
    m_bClosing = FALSE;
    // Nothing may touch this object after the delete.
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString strName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    // Yes saves to the current path, No keeps going without saving, and Cancel stops the caller.
    switch (AfxMessageBox(CString("Save changes to ") + strName + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return OnSaveDocument(m_strPathName);
    default:
        return TRUE;
    }
}

// The frame closes only when the save prompt was not cancelled.
BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }
