/*
 * Manages CMidiError's error flag and its owned heap copy of the error text. Copies and
 * assignments duplicate the text, SetErrorText replaces it, and AppendErrorText joins lines with
 * "\r\n". Allocation uses nothrow new, so running out of memory gives no exception: a failed copy
 * leaves no text, read back as "", and a failed append keeps the old text.
 */
#include "MidiError.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = strlen(text) + 1;
    char* copy = new (std::nothrow) char[n];
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

} // namespace

CMidiError::CMidiError(const CMidiError& other)
    : m_bError(other.m_bError), m_pErrorText(CopyText(other.m_pErrorText))
{
}

CMidiError& CMidiError::operator=(const CMidiError& other)
{
    if (this != &other) {
        // Copied before the old text is freed, so assigning a text that shares the buffer still
        // reads valid memory.
        char* copy = CopyText(other.m_pErrorText);
        delete[] m_pErrorText;
        m_pErrorText = copy;
        m_bError = other.m_bError;
    }
    return *this;
}

void CMidiError::ClearError()
{
    m_bError = 0;
}

void CMidiError::SetError()
{
    m_bError = 1;
}

const char* CMidiError::GetErrorText() const
{
    return m_pErrorText ? m_pErrorText : "";
}

void CMidiError::SetErrorText(const char* text)
{
    // Copy before freeing: text may be our own.
    char* copy = CopyText(text);
    delete[] m_pErrorText;
    m_pErrorText = copy;
}

bool CMidiError::IsOk() const
{
    return m_bError == 0;
}

BYTE CMidiError::IsError() const
{
    return m_bError;
}

void CMidiError::AppendErrorText(const char* line)
{
    if (!line)
        return;
    if (!m_pErrorText) {
        m_pErrorText = CopyText(line);
        return;
    }
    size_t oldLength = strlen(m_pErrorText);
    size_t lineLength = strlen(line);
    // Plus three bytes: two for "\r\n" and one for the terminator. Joining "ab" and "cd" makes
    // "ab\r\ncd", seven bytes.
    char* text = new (std::nothrow) char[oldLength + lineLength + 3];
    if (!text)
        return;
    memcpy(text, m_pErrorText, oldLength);
    memcpy(text + oldLength, "\r\n", 2);
    memcpy(text + oldLength + 2, line, lineLength + 1);
    delete[] m_pErrorText;
    m_pErrorText = text;
}
