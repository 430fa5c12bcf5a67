// The fuzz build runs on one thread: the lock does nothing.
#pragma once

class CCriticalSection {
public:
    BOOL Lock(DWORD = 0) { return TRUE; }
    BOOL Unlock() { return TRUE; }
};
