#include <winsock2.h>

#include "ProcessInit.h"

#include <stdlib.h>

static void SocketTerm() { ::WSACleanup(); }

BOOL AfxSocketInit(WSAData* lpwsaData)
{
    WSADATA data;
    if (!lpwsaData)
        lpwsaData = &data;
    if (::WSAStartup(MAKEWORD(1, 1), lpwsaData) != 0)
        return FALSE;
    // Each start-up is balanced by one clean-up when the process ends.
    atexit(SocketTerm);
    return TRUE;
}

void AfxEnableControlContainer() {}
