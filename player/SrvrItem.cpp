/*
 * Serves the player document to a container as an embedded item. Only embedded items pass the
 * archive to the document. Drawing sets up a 3000 x 3000 anisotropic window and paints nothing
 * into it. The content extent is fixed at the same 3000 x 3000.
 */
#include "SrvrItem.h"
#include "CorvanePlayerDoc.h"

IMPLEMENT_DYNAMIC(CCorvanePlayerSrvrItem, CDocObjectServerItem)

CCorvanePlayerSrvrItem::CCorvanePlayerSrvrItem(CCorvanePlayerDoc* pContainerDoc)
    : CDocObjectServerItem(pContainerDoc, TRUE)
{
}

CCorvanePlayerDoc* CCorvanePlayerSrvrItem::GetDocument() const
{
    return static_cast<CCorvanePlayerDoc*>(CDocObjectServerItem::GetDocument());
}

void CCorvanePlayerSrvrItem::Serialize(CArchive& ar)
{
    // A linked item's data stays in its file, so only an embedded item writes or reads the
    // document here.
    if (!IsLinkedItem())
        GetDocument()->Serialize(ar);
}

BOOL CCorvanePlayerSrvrItem::OnDraw(CDC* pDC, CSize&)
{
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(0, 0);
    pDC->SetWindowExt(3000, 3000);
    return TRUE;
}

BOOL CCorvanePlayerSrvrItem::OnGetExtent(DVASPECT dwDrawAspect, CSize& rSize)
{
    if (dwDrawAspect != DVASPECT_CONTENT)
        return CDocObjectServerItem::OnGetExtent(dwDrawAspect, rSize);
    rSize = CSize(3000, 3000);
    return TRUE;
}
