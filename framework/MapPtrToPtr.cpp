/*
 * The block size only reserves buckets up front; lookups go straight to the hash map.
 */
#include "MapPtrToPtr.h"

// A size of zero or less reserves nothing.
CMapPtrToPtr::CMapPtrToPtr(int nBlockSize) { m_map.reserve(nBlockSize > 0 ? (size_t)nBlockSize : 0); }

CMapPtrToPtr::~CMapPtrToPtr() = default;

BOOL CMapPtrToPtr::Lookup(void* key, void*& rValue) const
{
    auto it = m_map.find(key);
    if (it == m_map.end())
        return FALSE;
    // On a miss rValue is left untouched.
    rValue = it->second;
    return TRUE;
}
