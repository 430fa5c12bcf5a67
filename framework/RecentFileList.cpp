/*
 * Keeps a fixed number of recent paths, newest at index 0, with empty strings as unused slots;
 * ReadList and WriteList move them from and to the application's profile.
 */
#include "RecentFileList.h"
#include "WinApp.h"

CRecentFileList::CRecentFileList(LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize)
    : m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_arrNames(nSize > 0 ? (size_t)nSize : 0)
{
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (m_arrNames.empty() || !lpszPathName)
        return;
    size_t i = 0;
    // The search stops at the last slot, so a path not found overwrites the oldest: [a,b,c] plus d
    // gives [d,a,b], and plus b gives [b,a,c].
    while (i + 1 < m_arrNames.size() && m_arrNames[i].CompareNoCase(lpszPathName) != 0)
        i++;
    // Entry i (the same path, else the oldest) leaves; the newer ones move down.
    for (; i > 0; i--)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = lpszPathName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // An empty slot is appended so the size never changes.
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    CString strEntry;
    for (int i = 0; i < GetSize(); i++) {
        strEntry.Format(m_strEntryFormat, i + 1);
        m_arrNames[(size_t)i] = pApp ? pApp->GetProfileString(m_strSectionName, strEntry, "") : CString();
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // The whole section is deleted first, so entries for slots now empty do not linger.
    pApp->WriteProfileString(m_strSectionName, NULL, NULL);
    CString strEntry;
    for (int i = 0; i < GetSize(); i++) {
        if (m_arrNames[(size_t)i].IsEmpty())
            continue;
        strEntry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, strEntry, m_arrNames[(size_t)i]);
    }
}
