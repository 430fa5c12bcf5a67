// CArchive: what a Serialize reads from or writes to, here a stream of a
// structured storage.
#pragma once
#include <objidl.h>

class CDocument;

class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    CArchive(IStream* pStream, UINT nMode) : m_pStream(pStream), m_nMode(nMode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }
    // The bytes read (fewer at the end of the stream).
    UINT Read(void* lpBuf, UINT nMax);
    // FALSE when the stream took fewer bytes.
    BOOL Write(const void* lpBuf, UINT nMax);

    IStream* m_pStream;
    CDocument* m_pDocument = NULL;

private:
    UINT m_nMode;
};
