/*
 * Passes reads and writes straight to the IStream; with no stream or a failed call, Read gives 0
 * and Write FALSE.
 */
#include "Archive.h"

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    ULONG nRead = 0;
    if (m_pStream && FAILED(m_pStream->Read(lpBuf, nMax, &nRead)))
        return 0;
    return nRead;
}

BOOL CArchive::Write(const void* lpBuf, UINT nMax)
{
    ULONG nWritten = 0;
    return m_pStream && SUCCEEDED(m_pStream->Write(lpBuf, nMax, &nWritten)) && nWritten == nMax;
}
