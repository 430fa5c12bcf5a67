// Registration of a document type with the shell, under HKEY_CLASSES_ROOT.
#pragma once
#include "String.h"

// Writes the file type lpszTypeId for the program at lpszExePath: its name,
// its open verb (through DDE when bDde, lpszDdeApp being the DDE application),
// and with bCompat its default icon and print and printto verbs. The extension
// is pointed at the type only when it has no type yet. FALSE when the
// extension or the type is missing or a key could not be written.
BOOL AfxRegisterShellFileType(LPCSTR lpszExt, LPCSTR lpszTypeId, LPCSTR lpszTypeName, LPCSTR lpszExePath,
                              BOOL bDde, LPCSTR lpszDdeApp, BOOL bCompat);
// Removes the file type and, when it points at that type, the extension's type;
// FALSE when one stays.
BOOL AfxUnregisterShellFileType(LPCSTR lpszExt, LPCSTR lpszTypeId);
