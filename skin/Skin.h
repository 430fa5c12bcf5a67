// The skin: one picture stretched over the client area of every skinned window
// and three pattern brushes cut from gradient strips. Loaded from the resource
// module on first use and kept, unchanged, until the process ends.
#pragma once
#include "Framework.h"
#include "SkinResourceIds.h"

// Loads the four bitmaps and makes the three brushes, once; a bitmap or brush
// that fails stays empty and is not tried again.
void SkinLoadResources();

// Paints the skin picture stretched over pWnd's client area into pDC: TRUE. FALSE
// without a DC (nothing painted); the caller then leaves the erase to the window's own.
BOOL SkinEraseBackground(CWnd* pWnd, CDC* pDC);

// For OnCtlColor: transparent background mode on pDC (when there is one) and the
// background brush (NULL when it is empty), whatever the child and the control type.
HBRUSH SkinCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
// SkinCtlColor after the base handler has done its part on the DC: the skin
// brush, or the base handler's brush hbrBase when the skin has none.
HBRUSH SkinOrBase(HBRUSH hbrBase, CDC* pDC, CWnd* pWnd, UINT nCtlColor);

// Copies the top-left cxSource x cySource of pBitmap into rcDest of pDC,
// stretched when the sizes differ, through a memory DC compatible with pDC.
// Paints nothing and returns FALSE when the memory DC cannot be made (the
// process is short of GDI handles) or the bitmap cannot be selected into it.
BOOL SkinDrawBitmap(CDC* pDC, const RECT& rcDest, CBitmap* pBitmap, int cxSource, int cySource);

// The brushes, owned by the skin (never delete them); NULL when empty.
HBRUSH SkinBrushBackground();
HBRUSH SkinBrushHighlight();
HBRUSH SkinBrushSeparator();
