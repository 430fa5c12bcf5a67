/*
 * Wraps a Windows critical section: Lock enters it and sets m_held, while Unlock leaves only while
 * m_held is set, so an Unlock without a Lock does nothing.
 */
#include "VQSimpleCriticalSection.h"

VQSimpleCriticalSection::VQSimpleCriticalSection()
{
    InitializeCriticalSection(&m_section);
    m_held = false;
    m_valid = true;
}

VQSimpleCriticalSection::~VQSimpleCriticalSection()
{
    DeleteCriticalSection(&m_section);
    m_held = false;
    m_valid = false;
}

bool VQSimpleCriticalSection::Lock(DWORD, DWORD, DWORD, bool enter)
{
    if (enter && m_valid) {
        EnterCriticalSection(&m_section);
        m_held = true;
    }
    return true;
}

bool VQSimpleCriticalSection::Unlock(DWORD, bool leave)
{
    if (leave && m_valid && m_held) {
        m_held = false;
        LeaveCriticalSection(&m_section);
    }
    return true;
}
