#pragma once

#include <windows.h>

#include "VQObject.h"

// A re-entrant lock on a Windows critical section. "held" is one flag, not a
// count: after two Locks by one thread a single Unlock clears it.
class VQSimpleCriticalSection : public VQObject
{
public:
    VQSimpleCriticalSection();
    ~VQSimpleCriticalSection() override;

    // The DWORD arguments have no effect.
    virtual bool Lock(DWORD = 0, DWORD = 0, DWORD = 0, bool enter = true);
    virtual bool Unlock(DWORD = 0, bool leave = true);

private:
    CRITICAL_SECTION m_section;
    bool m_held;
    bool m_valid;
};
