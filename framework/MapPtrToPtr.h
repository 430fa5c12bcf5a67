// CMapPtrToPtr: a hash map from pointer to pointer.
#pragma once
#include "Object.h"
#include <unordered_map>

// Keys are compared by address alone, and the map never owns or frees what the pointers point to.
class CMapPtrToPtr : public CObject
{
public:
    explicit CMapPtrToPtr(int nBlockSize = 10);
    ~CMapPtrToPtr() override;

    INT_PTR GetCount() const { return (INT_PTR)m_map.size(); }
    BOOL IsEmpty() const { return m_map.empty(); }
    BOOL Lookup(void* key, void*& rValue) const;
    void SetAt(void* key, void* newValue) { m_map[key] = newValue; }
    // Unlike Lookup, this inserts a NULL value for a missing key.
    void*& operator[](void* key) { return m_map[key]; }
    // Returns FALSE when the key is absent.
    BOOL RemoveKey(void* key) { return m_map.erase(key) != 0; }
    void RemoveAll() { m_map.clear(); }

private:
    std::unordered_map<void*, void*> m_map;
};
