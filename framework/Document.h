// CDocument: the data behind the views of one file: its path and title, its
// views, and the open, save and close steps. COleDocument is the base of
// documents kept in structured storage (the server side is OleServer.h).
#pragma once
#include "CmdTarget.h"
#include "String.h"
#include <vector>

class CView;
class CDocTemplate;
class CFrameWnd;

// The full form of a path (GetFullPathName, of any length); the path itself when
// it cannot be made full.
CString AfxFullPath(LPCSTR lpszFileIn);
// The target of a shortcut (a ".lnk" file, read through the shell's link object;
// COM must be started); any other path, and a shortcut that cannot be read or
// names no file, as given.
CString AfxResolveShortcut(LPCSTR lpszFileIn);

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override; // leaves its template

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle); // also the titles of the frames showing it
    const CString& GetPathName() const { return m_strPathName; }
    // The full path, the file name as title, and with bAddToMRU the application's
    // recent-file list.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views: in the order they were added.
    void AddView(CView* pView);
    void RemoveView(CView* pView); // the last view gone closes an auto-delete document
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    // OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);

    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    // Checks that the file can be opened for reading and reads nothing; a file that
    // cannot be opened is reported to the user and gives FALSE.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // The document holds no data: nothing is written, the file stays as it is.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    // Destroys the frames of the views and, with m_bAutoDelete, the document.
    virtual void OnCloseDocument();
    // Asks to save a modified document: FALSE when the user cancels.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);

    // Send mail (with the mail support): the command is enabled when the system
    // has mail.
    afx_msg void OnUpdateFileSendMail(CCmdUI* pCmdUI);

    BOOL m_bAutoDelete = TRUE; // deleted when its last view goes or it is closed
    CDocTemplate* m_pDocTemplate = NULL;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;

private:
    BOOL m_bClosing = FALSE;
};

// A document that may be kept in a compound file (structured storage).
class COleDocument : public CDocument
{
    DECLARE_DYNAMIC(COleDocument)
public:
    void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
    BOOL IsCompoundFile() const { return m_bCompoundFile; }

    // Sends the document's file as a mail attachment (with the mail support).
    afx_msg void OnFileSendMail();

protected:
    BOOL m_bCompoundFile = FALSE;
};
