// Process-wide services a program switches on at start-up: Windows sockets and
// the containment of OLE controls in dialogs.
#pragma once
#include <windows.h>

// Starts Windows sockets (version 1.1 or later) for the rest of the process; the
// matching clean-up runs when the process ends. FALSE when no usable version is
// there. The WSADATA is filled in when lpwsaData is not NULL.
struct WSAData;
BOOL AfxSocketInit(WSAData* lpwsaData = NULL);

// Lets dialogs hold OLE controls. No dialog of this layer creates one, so there
// is nothing to switch on; programs call it where their start-up asks for it.
void AfxEnableControlContainer();
