/*
 * Implements the CString operations that wrap the std::string m_str: printf-style formatting that
 * measures before writing, loading of string resources from the resource module, searches that
 * return -1, extraction clamped to the string, trimming, and buffer access that lets C APIs write
 * straight into m_str before ReleaseBuffer fixes the length. AfxWiden converts an ANSI string to
 * UTF-16 for the wide API calls.
 */
#include "String.h"
#include "WinApp.h"
#include <stdio.h>
#include <algorithm>

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    va_list count;
    // A va_list is used up by one vsnprintf, so the measuring pass works on a copy and the writing
    // pass uses the original.
    va_copy(count, args);
    int n = vsnprintf(NULL, 0, pszFormat, count);
    va_end(count);
    // A negative count means a format or encoding error; the string is then left empty.
    if (n < 0) {
        m_str.clear();
        return;
    }
    // One extra byte for the terminator vsnprintf writes, removed again by the resize.
    std::string s((size_t)n + 1, '\0');
    vsnprintf(&s[0], s.size(), pszFormat, args);
    s.resize((size_t)n);
    m_str.swap(s);
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    // A string resource is counted UTF-16 in a block of 16; its ANSI form may need
    // up to two bytes a character.
    m_str.clear();
    // String resources are stored sixteen to a block whose id is (nID >> 4) + 1; e.g. nID 35 lies
    // in block 3 as entry 3.
    HRSRC hRes = ::FindResourceA(hInstance, MAKEINTRESOURCEA((nID >> 4) + 1), (LPCSTR)RT_STRING);
    HGLOBAL hData = hRes ? ::LoadResource(hInstance, hRes) : NULL;
    const WCHAR* p = hData ? (const WCHAR*)::LockResource(hData) : NULL;
    if (!p)
        return FALSE;
    // Each entry is its character count followed by that many characters, so the walk skips whole
    // entries up to the wanted one.
    for (UINT i = 0; i < (nID & 15); i++)
        p += 1 + *p;
    int nChars = *p;
    // A count of zero marks a string that is absent from its block.
    if (nChars == 0)
        return FALSE;
    // The characters carry no terminator, so the length is passed explicitly and the first call
    // only measures.
    int nBytes = ::WideCharToMultiByte(CP_ACP, 0, p + 1, nChars, NULL, 0, NULL, NULL);
    m_str.resize((size_t)nBytes);
    ::WideCharToMultiByte(CP_ACP, 0, p + 1, nChars, &m_str[0], nBytes, NULL, NULL);
    return TRUE;
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart > GetLength())
        return -1;
    size_t i = m_str.find(ch, (size_t)nStart);
    return i == std::string::npos ? -1 : (int)i;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    size_t i = m_str.find(pszSub, (size_t)nStart);
    return i == std::string::npos ? -1 : (int)i;
}

int CString::ReverseFind(char ch) const
{
    size_t i = m_str.rfind(ch);
    return i == std::string::npos ? -1 : (int)i;
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    nFirst = std::max(0, std::min(nFirst, GetLength()));
    // Example: for "hello", Mid(3, 10) keeps nFirst 3 and cuts the count to 2, giving "lo";
    // Mid(-2, 3) starts at 0 and gives "hel".
    nCount = std::max(0, std::min(nCount, GetLength() - nFirst));
    return CString(m_str.c_str() + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

static bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    // An empty pattern would match everywhere and never advance, so it replaces nothing.
    if (!pszOld || !*pszOld)
        return 0;
    std::string sOld(pszOld), sNew(pszNew ? pszNew : "");
    int n = 0;
    // The next search starts after the inserted text, so a replacement containing the pattern is
    // not replaced again: "aa" with "a" to "aa" becomes "aaaa" and returns 2.
    for (size_t i = m_str.find(sOld); i != std::string::npos; i = m_str.find(sOld, i + sNew.size())) {
        m_str.replace(i, sOld.size(), sNew);
        n++;
    }
    return n;
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i]))
        i++;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsSpace(m_str[n - 1]))
        n--;
    m_str.resize(n);
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // The buffer only grows here; a smaller request keeps the current contents and length.
    if (nMinBufLength > GetLength())
        m_str.resize((size_t)nMinBufLength);
    return &m_str[0];
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(nNewLength > 0 ? (size_t)nNewLength : 0);
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    // With -1 the length is taken up to the first NUL the caller wrote, bounded by the buffer's
    // size; the min keeps any given length from growing the string.
    if (nNewLength < 0)
        nNewLength = (int)strnlen(m_str.c_str(), m_str.size());
    m_str.resize(std::min((size_t)nNewLength, m_str.size()));
}

std::wstring AfxWiden(LPCSTR psz)
{
    int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
    // The count includes the terminator; on a failed conversion a single character is kept so the
    // resize below leaves an empty string.
    std::wstring w(n > 0 ? (size_t)n : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &w[0], n);
    w.resize(w.size() - 1);
    return w;
}
