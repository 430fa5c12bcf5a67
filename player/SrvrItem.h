// CCorvanePlayerSrvrItem: the player's document as a container embeds it: a
// fixed extent and a blank picture.
#pragma once
#include "Framework.h"

class CCorvanePlayerDoc;

class CCorvanePlayerSrvrItem : public CDocObjectServerItem
{
    DECLARE_DYNAMIC(CCorvanePlayerSrvrItem)
public:
    explicit CCorvanePlayerSrvrItem(CCorvanePlayerDoc* pContainerDoc);

    CCorvanePlayerDoc* GetDocument() const;
    // The document's own data (it has none) for the embedded item.
    void Serialize(CArchive& ar) override;
    // A blank picture in a 3000 x 3000 window.
    BOOL OnDraw(CDC* pDC, CSize& rSize) override;
    // 3000 x 3000 HIMETRIC (30 mm square) for the content.
    BOOL OnGetExtent(DVASPECT dwDrawAspect, CSize& rSize) override;
};
