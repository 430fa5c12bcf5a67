// COleServerDoc: the document that containers embed, its in-place activation
// and its storage.
#include "OleServer.h"
#include "Dc.h"
#include "DocTemplate.h"
#include "FrameWnd.h"
#include "FrameworkIds.h"
#include "OleFrame.h"
#include "View.h"
#include "WinApp.h"
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)

BEGIN_MESSAGE_MAP(COleServerDoc, COleDocument)
    ON_COMMAND(ID_FILE_UPDATE, OnFileUpdate)
    ON_COMMAND(ID_FILE_SAVE_COPY_AS, OnFileSaveCopyAs)
END_MESSAGE_MAP()

static const wchar_t kContentsStream[] = L"Contents";

// ---------------------------------------------------------------------------
// The document

static std::set<COleServerDoc*>& LiveServerDocs()
{
    static std::set<COleServerDoc*> docs;
    return docs;
}

COleServerDoc::COleServerDoc() : m_pObject(AfxNewServerDocObject(this))
{
    AfxOleLockApp();
    LiveServerDocs().insert(this);
}

COleServerDoc::~COleServerDoc()
{
    LiveServerDocs().erase(this);
    DeactivateInPlace();
    SetClientSite(NULL);
    if (m_pDocObjectServer) {
        m_pDocObjectServer->ReleaseDocument();
        m_pDocObjectServer->GetView()->Release();
    }
    if (m_pEmbeddedItem && m_pEmbeddedItem->m_bAutoDelete)
        delete m_pEmbeddedItem;
    AfxDetachServerDocObject(m_pObject);
    AfxOleUnlockApp();
}

COleServerItem* COleServerDoc::GetEmbeddedItem()
{
    if (!m_pEmbeddedItem)
        m_pEmbeddedItem = OnGetEmbeddedItem();
    return m_pEmbeddedItem;
}

CDocObjectServer* COleServerDoc::GetDocObjectServer(LPOLEDOCUMENTSITE) { return NULL; }

void COleServerDoc::SetClientSite(IOleClientSite* pSite)
{
    if (pSite)
        pSite->AddRef();
    if (m_pClientSite)
        m_pClientSite->Release();
    m_pClientSite = pSite;
    // A DocObject container's site: the view it will show.
    IOleDocumentSite* pDocSite = NULL;
    if (pSite && !m_pDocObjectServer && SUCCEEDED(pSite->QueryInterface(IID_IOleDocumentSite, (void**)&pDocSite))) {
        m_pDocObjectServer = GetDocObjectServer(pDocSite);
        pDocSite->Release();
    }
}

// On the document's own thread, when nothing took the object again meanwhile.
static void CloseReleasedDocument(void* pArg)
{
    COleServerDoc* pDoc = (COleServerDoc*)pArg;
    if (LiveServerDocs().count(pDoc) && pDoc->GetUnknownRefCount() == 0)
        pDoc->OnCloseDocument();
}

void COleServerDoc::OnFinalRelease()
{
    if (m_bEmbedded)
        AfxOleCallOnUIThread(CloseReleasedDocument, this);
}

void COleServerDoc::OnCloseDocument()
{
    DeactivateInPlace();
    COleDocument::OnCloseDocument();
}

// ---------------------------------------------------------------------------
// In place

BOOL COleServerDoc::ActivateInPlace(IOleInPlaceSite* pSite, BOOL bUIActivate)
{
    if (m_pInPlaceFrame && m_pInPlaceSite != pSite)
        DeactivateInPlace();
    if (!m_pInPlaceFrame) {
        CDocTemplate* pTemplate = GetDocTemplate();
        if (!pTemplate || !pTemplate->m_pOleFrameClass || GetViews().empty())
            return FALSE;
        if (pSite->CanInPlaceActivate() != S_OK || FAILED(pSite->OnInPlaceActivate()))
            return FALSE;
        pSite->AddRef();
        m_pInPlaceSite = pSite;
        COleIPFrameWnd* pFrame = AfxCreateWindowObject<COleIPFrameWnd>(
            pTemplate->m_pOleFrameClass,
            [&](COleIPFrameWnd* p) { return p->CreateInPlace(this, pSite, pTemplate->m_nIDInPlaceResource); });
        if (!pFrame) {
            DeactivateInPlace();
            return FALSE;
        }
        m_pInPlaceFrame = pFrame;
    }
    // The bars, their layout and the menus come before the view moves in: under
    // Wine every window made or moved below the container's windows makes the
    // process check each window that holds a cached device context, which costs
    // server round trips for a window whose ancestors live in another process.
    // While the view's controls still live in our own frame they cost nothing.
    if (bUIActivate && !m_pInPlaceFrame->ActivateUI()) {
        DeactivateInPlace();
        return FALSE;
    }
    CView* pView = GetViews().empty() ? NULL : GetViews().front();
    if (pView && ::GetParent(pView->m_hWnd) != m_pInPlaceFrame->m_hWnd) {
        // The view moves into the in-place frame.
        COleIPFrameWnd* pFrame = m_pInPlaceFrame;
        m_hWndViewParent = ::GetParent(pView->m_hWnd);
        ::SetParent(pView->m_hWnd, pFrame->m_hWnd);
        pFrame->SetActiveView(pView, FALSE);
        pFrame->RecalcLayout(FALSE); // the bars in the container's frame stay where they are
        pView->ShowWindow(SW_SHOW);
        pFrame->ShowWindow(SW_SHOW);
        if (bUIActivate)
            pView->SetFocus();
    }
    return TRUE;
}

void COleServerDoc::DeactivateUI()
{
    if (m_pInPlaceFrame)
        m_pInPlaceFrame->DeactivateUI();
}

void COleServerDoc::OnDeactivateUI(BOOL)
{
    DeactivateInPlace();
}

void COleServerDoc::DeactivateInPlace()
{
    COleIPFrameWnd* pFrame = m_pInPlaceFrame;
    if (pFrame) {
        pFrame->DeactivateUI();
        // The view goes back to its own frame before the in-place frame goes.
        if (!GetViews().empty()) {
            CView* pView = GetViews().front();
            if (::GetParent(pView->m_hWnd) == pFrame->m_hWnd) {
                pFrame->SetActiveView(NULL, FALSE);
                ::SetParent(pView->m_hWnd, m_hWndViewParent);
                if (CFrameWnd* pOwnFrame = pView->GetParentFrame()) {
                    pOwnFrame->SetActiveView(pView, FALSE);
                    pOwnFrame->RecalcLayout();
                }
            }
        }
        m_pInPlaceFrame = NULL;
        pFrame->DestroyWindow(); // deletes the frame and its bars
    }
    if (m_pInPlaceSite) {
        IOleInPlaceSite* pSite = m_pInPlaceSite;
        m_pInPlaceSite = NULL;
        pSite->OnInPlaceDeactivate();
        pSite->Release();
    }
}

// ---------------------------------------------------------------------------
// Storage and saving

BOOL COleServerDoc::SaveToStorage(IStorage* pStorage)
{
    ::WriteClassStg(pStorage, AfxServerDocClassID(this));
    IStream* pStream = NULL;
    if (FAILED(pStorage->CreateStream(kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      &pStream)))
        return FALSE;
    SerializeContents(pStream, CArchive::store);
    pStream->Release();
    return SUCCEEDED(pStorage->Commit(STGC_DEFAULT));
}

BOOL COleServerDoc::LoadFromStorage(IStorage* pStorage)
{
    IStream* pStream = NULL;
    if (FAILED(pStorage->OpenStream(kContentsStream, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &pStream)))
        return FALSE;
    SerializeContents(pStream, CArchive::load);
    pStream->Release();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The stream "Contents" holds what the embedded item serializes, or the
// document itself when it has no item.
void COleServerDoc::SerializeContents(IStream* pStream, UINT nMode)
{
    CArchive ar(pStream, nMode);
    ar.m_pDocument = this;
    if (COleServerItem* pItem = GetEmbeddedItem())
        pItem->Serialize(ar);
    else
        Serialize(ar);
}

// The same file, whatever the spelling of its path.
static BOOL SameFile(LPCSTR a, LPCSTR b)
{
    BY_HANDLE_FILE_INFORMATION ia = {}, ib = {};
    auto info = [](LPCSTR path, BY_HANDLE_FILE_INFORMATION& fi) {
        HANDLE h = ::CreateFileW(AfxWiden(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return FALSE;
        BOOL bDone = ::GetFileInformationByHandle(h, &fi);
        ::CloseHandle(h);
        return bDone;
    };
    if (!info(a, ia) || !info(b, ib))
        return lstrcmpiA(AfxFullPath(a), AfxFullPath(b)) == 0;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

BOOL COleServerDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return FALSE;
    // The opened file is not a compound file: writing one over it would lose it.
    if (!m_strPathName.IsEmpty() && SameFile(lpszPathName, m_strPathName) &&
        ::StgIsStorageFile(AfxWiden(m_strPathName).c_str()) != S_OK)
        return FALSE;
    if (!IsCompoundFile())
        return COleDocument::OnSaveDocument(lpszPathName);
    IStorage* pStorage = NULL;
    if (FAILED(::StgCreateDocfile(AfxWiden(lpszPathName).c_str(),
                                  STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0,
                                  &pStorage)))
        return FALSE;
    BOOL bDone = SaveToStorage(pStorage);
    pStorage->Release();
    if (bDone)
        SetModifiedFlag(FALSE);
    return bDone;
}

void COleServerDoc::OnFileUpdate()
{
    if (m_pClientSite)
        m_pClientSite->SaveObject();
}

void COleServerDoc::OnFileSaveCopyAs()
{
    CString strPath;
    if (!AfxDoPromptFileName(strPath, GetDocTemplate(), FALSE))
        return;
    if (!OnSaveDocument(strPath))
        AfxMessageBox("The copy could not be saved there.", MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------

CLSID AfxServerDocClassID(COleServerDoc* pDoc)
{
    return COleTemplateServer::ClassIDOf(pDoc ? pDoc->GetDocTemplate() : NULL);
}
