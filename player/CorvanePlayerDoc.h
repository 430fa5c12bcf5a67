// CCorvanePlayerDoc: the player's document. It holds no data: the framework keeps
// its path, which the view plays; opening records the file's folder, makes it the
// current directory and puts the file first in the application's recent list.
#pragma once
#include "Framework.h"

class CCorvanePlayerDoc : public COleServerDoc
{
    DECLARE_DYNCREATE(CCorvanePlayerDoc)
public:
    CCorvanePlayerDoc(); // compound-file storage on

    BOOL OnNewDocument() override;
    // The base open, then the folder to the profile and as current directory and
    // the file's long name to the recent list; FALSE only when the base open fails.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // A new item for a container (deleted by the framework).
    COleServerItem* OnGetEmbeddedItem() override;
    // A new view of the document for a DocObject container's site.
    CDocObjectServer* GetDocObjectServer(LPOLEDOCUMENTSITE pDocSite) override;

protected:
    DECLARE_MESSAGE_MAP()
};
