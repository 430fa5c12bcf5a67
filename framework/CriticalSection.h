// CCriticalSection: a Windows critical section with the framework's lock members.
#pragma once
#include <windows.h>

class CCriticalSection
{
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Waits without a time limit; the timeout is accepted for the framework's signature only.
    BOOL Lock(DWORD dwTimeout = INFINITE);
    BOOL Unlock();
    operator CRITICAL_SECTION*() { return &m_sect; }

private:
    CRITICAL_SECTION m_sect;
};
