// CDocTemplate: what makes a document with its frame and view, and the seven
// fields of the template string; CSingleDocTemplate: one document and one frame,
// reused for every new and opened document.
#pragma once
#include "CmdTarget.h"
#include "String.h"
#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // Fields of the template string (string nIDResource, separated by newlines).
    enum DocStringIndex {
        windowTitle,      // the frame's title
        docName,          // base of the title of a new document
        fileNewName,      // the type's name in a New dialog
        filterName,       // the open dialog's filter text, e.g. "Midi Files (*.mid)"
        filterExt,        // the extension, e.g. ".mid"
        regFileTypeId,    // the registered file type
        regFileTypeName,  // its readable name
    };

    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    virtual void LoadTemplate(); // the template string (also read on first use)
    // The field; FALSE and an empty string when it is missing or empty.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // The ids of the embedded and in-place menus and accelerators and the in-place
    // frame class, for serving documents to containers (the in-place view is the
    // document's own view: no other view class is used).
    void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer = 0, CRuntimeClass* pOleFrameClass = NULL,
                       CRuntimeClass* pOleViewClass = NULL);

    virtual CDocument* CreateNewDocument();
    // A frame with its view for pDoc, or NULL (the frame's creation failed).
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (path NULL) or the file opened as the document, shown; NULL
    // when it fails (the user has been told).
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument);

    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    const std::vector<CDocument*>& GetDocuments() const { return m_docList; }
    // Closes every document of this template.
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    UINT m_nIDServerResource = 0;
    UINT m_nIDInPlaceResource = 0;
    CRuntimeClass* m_pOleFrameClass = NULL;

protected:
    CString m_strDocStrings;
    BOOL m_bLoaded = FALSE;
    std::vector<CDocument*> m_docList;
};

// The file dialog for documents of pTemplate (NULL: no type), over the main window:
// with bOpen an open dialog whose filter is the type, then every file; otherwise a
// save dialog for the type that asks before replacing a file. TRUE with the chosen
// path, of any length the system allows.
BOOL AfxDoPromptFileName(CString& rFileName, CDocTemplate* pTemplate, BOOL bOpen);

class CSingleDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;

    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};
