// The OLE document server: start-up of OLE and the application's life as a
// server, the class factory of a document template (COleTemplateServer), the
// server document with the interfaces containers call (COleServerDoc), the item
// that stands for the whole document (COleServerItem, CDocObjectServerItem) and
// the view of a DocObject container (CDocObjectServer).
#pragma once
#include <ole2.h>
#include <docobj.h>
#include "Archive.h"
#include "Document.h"
#include "Geometry.h"

class CDocTemplate;
class CDC;
class COleIPFrameWnd;
class COleServerItem;
class COleServerDoc;
class CDocObjectServer;
class COleServerDocObject;

// OleInitialize for the thread; FALSE when OLE cannot be started. That thread
// is the one the documents' windows belong to.
BOOL AfxOleInit();
// Calls pfn(pArg) on the thread that started OLE: at once from that thread,
// else through its message queue (COM may release objects from its own threads).
void AfxOleCallOnUIThread(void (*pfn)(void*), void* pArg);

// The application's objects: while any is alive a server started by OLE stays;
// when the last goes and the user has no control of the program (it was started
// for embedding or automation), the program ends.
void AfxOleLockApp();
void AfxOleUnlockApp();
void AfxOleSetUserCtrl(BOOL bUserCtrl);
BOOL AfxOleGetUserCtrl();

// The object that containers hold for a document, and its end when the document
// goes (it goes with the last hold on it).
COleServerDocObject* AfxNewServerDocObject(COleServerDoc* pDoc);
void AfxDetachServerDocObject(COleServerDocObject* pObject);
// The class id of a server document: the one its template server was connected with.
CLSID AfxServerDocClassID(COleServerDoc* pDoc);

// What UpdateRegistry registers the template's class as.
enum OLE_APPTYPE
{
    OAT_INPLACE_SERVER = 0,
    OAT_SERVER = 1,
    OAT_CONTAINER = 2,
    OAT_DISPATCH_OBJECT = 3,
    OAT_DOC_OBJECT_SERVER = 4,
    OAT_DOC_OBJECT_CONTAINER = 5,
};

// The class factory of a document template: each object it makes is a new
// document of the template.
class COleTemplateServer : public CObject
{
public:
    COleTemplateServer();
    ~COleTemplateServer() override; // revokes the factory

    // With bMultiInstance each server process serves one object
    // (REGCLS_SINGLEUSE): a second container starts a second process.
    void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
    // The class's keys under HKEY_CLASSES_ROOT (CLSID\{...} with LocalServer32
    // naming this program quoted, ProgID, InprocHandler32, verbs, MiscStatus,
    // DocObject for OAT_DOC_OBJECT_SERVER; the ProgID's CLSID). FALSE when a key
    // cannot be written.
    BOOL UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER);
    // Removes those keys.
    BOOL Unregister();
    BOOL Register(); // the factory as running (CoRegisterClassObject)
    void Revoke();
    // Every connected factory registered as running, the user's control of the
    // program off (it ends with its last object). FALSE when one fails.
    static BOOL RegisterAll();
    static void RevokeAll();

    const CLSID& GetClassID() const { return m_clsid; }
    // The class id of the template's server, CLSID_NULL when none is connected.
    static CLSID ClassIDOf(CDocTemplate* pDocTemplate);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    // A new document of the template made for a container: S_OK with it,
    // CLASS_E_CLASSNOTAVAILABLE when a single-document server already has its
    // document, E_OUTOFMEMORY when none could be made.
    HRESULT CreateDocument(COleServerDoc** ppDoc);

private:
    class XClassFactory;
    CLSID m_clsid = CLSID_NULL;
    CDocTemplate* m_pDocTemplate = NULL;
    BOOL m_bMultiInstance = FALSE;
    DWORD m_dwRegister = 0;
    XClassFactory* m_pFactory = NULL;
};

// The item of a server document that a container embeds: its picture and
// extent, and its data in the container's storage.
class COleServerItem : public CCmdTarget
{
    DECLARE_DYNAMIC(COleServerItem)
public:
    COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete);
    ~COleServerItem() override;

    COleServerDoc* GetDocument() const { return m_pServerDoc; }
    BOOL IsLinkedItem() const { return FALSE; } // no linking: every item is the embedded one
    // Draws the item (into the metafile of the container's picture) at the size
    // in HIMETRIC units; FALSE when it cannot.
    virtual BOOL OnDraw(CDC* pDC, CSize& rSize) = 0;
    // The size of the aspect in HIMETRIC units; the base knows none.
    virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
    // The extent the container set, kept for OnGetExtent of other aspects.
    CSize m_sizeExtent;
    BOOL m_bAutoDelete;

private:
    COleServerDoc* m_pServerDoc;
};

class CDocObjectServerItem : public COleServerItem
{
    DECLARE_DYNAMIC(CDocObjectServerItem)
public:
    using COleServerItem::COleServerItem;
};

// A document that OLE containers embed and activate in place.
class COleServerDoc : public COleDocument
{
    DECLARE_DYNAMIC(COleServerDoc)
public:
    COleServerDoc();  // holds the application while it lives
    ~COleServerDoc() override;

    // The item of the whole document, made by OnGetEmbeddedItem on first use and
    // deleted with the document when it is an auto-delete item.
    COleServerItem* GetEmbeddedItem();
    virtual COleServerItem* OnGetEmbeddedItem() = 0;
    // The view a DocObject container shows; the base makes none.
    virtual CDocObjectServer* GetDocObjectServer(LPOLEDOCUMENTSITE pDocSite);

    // The object the containers hold (its IUnknown, not added to).
    IUnknown* GetUnknown();
    IOleInPlaceActiveObject* GetInPlaceActiveObject();
    LONG GetUnknownRefCount() const; // the containers' holds on the object
    IOleClientSite* GetClientSite() const { return m_pClientSite; }
    BOOL IsEmbedded() const { return m_bEmbedded; }
    void SetEmbedded(BOOL bEmbedded) { m_bEmbedded = bEmbedded; }

    // In place: the in-place frame made in the site's window with the view moved
    // into it, and with bUIActivate its bars in the container's frame, the shared
    // menu and the accelerators. FALSE when the container or the frame refuses.
    BOOL ActivateInPlace(IOleInPlaceSite* pSite, BOOL bUIActivate);
    // Leaves UI activation, and in-place activation with it: the bars, the frame
    // and the shared menu go, the view goes back to its frame.
    virtual void OnDeactivateUI(BOOL bUndoable);
    void DeactivateUI();
    void DeactivateInPlace();
    COleIPFrameWnd* GetInPlaceFrame() const { return m_pInPlaceFrame; }
    IOleInPlaceSite* GetInPlaceSite() const { return m_pInPlaceSite; }

    // Saves go to a structured storage; the file that was opened, which is not
    // one, is never written over. FALSE when the path is that file or the
    // storage cannot be written.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    // The item's data into the stream "Contents" of the storage, and back.
    BOOL SaveToStorage(IStorage* pStorage);
    BOOL LoadFromStorage(IStorage* pStorage);
    void OnCloseDocument() override;

    afx_msg void OnFileUpdate();     // the container saves the object
    afx_msg void OnFileSaveCopyAs(); // a copy to a file that the user names

protected:
    void SerializeContents(IStream* pStream, UINT nMode);
    friend class COleServerDocObject;
    friend class CDocObjectServer;
    void SetClientSite(IOleClientSite* pSite);
    // The containers released the object: a document made for them closes.
    virtual void OnFinalRelease();

    COleServerDocObject* m_pObject;
    COleServerItem* m_pEmbeddedItem = NULL;
    IOleClientSite* m_pClientSite = NULL;
    IOleInPlaceSite* m_pInPlaceSite = NULL;
    CDocObjectServer* m_pDocObjectServer = NULL;
    COleIPFrameWnd* m_pInPlaceFrame = NULL;
    HWND m_hWndViewParent = NULL; // where the view lives when not in place
    BOOL m_bEmbedded = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The view of a server document in a DocObject container (IOleDocumentView).
class CDocObjectServer : public CObject
{
public:
    CDocObjectServer(COleServerDoc* pDoc, LPOLEDOCUMENTSITE pDocSite);
    ~CDocObjectServer() override;

    IOleDocumentView* GetView();
    COleServerDoc* GetDocument() const { return m_pDoc; }
    void ReleaseDocument() { m_pDoc = NULL; } // the document is going

private:
    class XDocumentView;
    friend class XDocumentView;
    COleServerDoc* m_pDoc;
    IOleDocumentSite* m_pDocSite;
    IOleInPlaceSite* m_pViewSite = NULL;
    XDocumentView* m_pView;
    RECT m_rcView = {};
};
