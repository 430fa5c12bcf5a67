// CRecentFileList: the most recently used file paths, newest first, kept in the
// profile section lpszSection as values lpszEntryFormat (e.g. "File%d") 1 to N.
#pragma once
#include "String.h"
#include <vector>

class CRecentFileList
{
public:
    CRecentFileList(LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return (int)m_arrNames.size(); }
    CString& operator[](int nIndex) { return m_arrNames.at((size_t)nIndex); }
    // Puts the path first; the same path (compared without case) moves up from
    // where it was, and the oldest entry falls off a full list.
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();  // from the application's profile
    virtual void WriteList(); // to the application's profile; empty entries are removed

    CString m_strSectionName;
    CString m_strEntryFormat;

protected:
    std::vector<CString> m_arrNames; // m_nSize entries, empty ones unused
};
