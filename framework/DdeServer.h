// The program's DDE server for the shell: application name the program's
// file name, topic "system", commands such as [open("path")].
#pragma once
#include "String.h"

#include <vector>

// One DDE command of the shell's kind, [verb("arg", ...)] or [verb(arg, ...)].
struct CDdeCommand
{
    CString strVerb;
    std::vector<CString> args;
};

// Splits an execute string into its bracketed commands; FALSE when the text
// is not a sequence of well-formed commands.
BOOL AfxParseDdeCommands(LPCSTR lpszCommands, std::vector<CDdeCommand>& commands);

// Starts the responder window (once); lpszAppName is the application name it answers to.
HWND AfxStartDdeServer(LPCSTR lpszAppName);
