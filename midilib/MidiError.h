// Error flag and error text carried by every object of the MIDI model.
#pragma once

#include "MidiTypes.h"

class CMidiError {
public:
    CMidiError() : m_bError(0), m_pErrorText(nullptr) {}
    CMidiError(const CMidiError& other);
    CMidiError& operator=(const CMidiError& other);

    virtual void ClearError();
    virtual void SetError();
    // The text, or "" when none was set.
    virtual const char* GetErrorText() const;
    // Keeps a heap copy of text (which may be this object's own text).
    virtual void SetErrorText(const char* text);
    virtual bool IsOk() const;
    virtual BYTE IsError() const;
    virtual ~CMidiError() { delete[] m_pErrorText; }

    // Adds one line, separated from the previous text by "\r\n".
    void AppendErrorText(const char* line);

protected:
    BYTE m_bError;
    char* m_pErrorText;
};
