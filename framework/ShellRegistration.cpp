/*
 * Writes and removes file types under HKEY_CLASSES_ROOT for the application's document templates.
 * Each type key gets a display name and an open verb, and with bCompat also an icon and print and
 * printto verbs; each verb has a command line and, with DDE, ddeexec subkeys. The extension key is
 * pointed at the type only when no type owns it, and unregistering clears it only when it still
 * names this type. Results of the writes are ANDed, and each write is done even after one fails.
 */
#include "ShellRegistration.h"

#include "DocTemplate.h"
#include "WinApp.h"

#include <vector>

namespace {

BOOL SetClassesValue(const CString& key, LPCSTR value, LPCSTR valueName = NULL)
{
    HKEY hKey;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return FALSE;
    // The length counts the terminating null, as REG_SZ data needs.
    LONG result = RegSetValueExA(hKey, valueName, 0, REG_SZ, (const BYTE*)value, lstrlenA(value) + 1);
    RegCloseKey(hKey);
    return result == ERROR_SUCCESS;
}

// The default value of a key under HKEY_CLASSES_ROOT; empty when missing.
CString GetClassesValue(LPCSTR key)
{
    HKEY hKey;
    CString value;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD type = 0, size = 0;
    // The first query only gets the size; the second reads into a buffer of that size.
    if (RegQueryValueExA(hKey, NULL, NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_SZ && size > 0) {
        LPSTR buffer = value.GetBuffer((int)size);
        // Stored strings need not end in a null, so the last byte read is forced to one.
        if (RegQueryValueExA(hKey, NULL, NULL, &type, (BYTE*)buffer, &size) == ERROR_SUCCESS)
            buffer[size - 1] = '\0';
        else
            buffer[0] = '\0';
        value.ReleaseBuffer();
    }
    RegCloseKey(hKey);
    return value;
}

BOOL CALLBACK CountIconGroup(HMODULE, LPCSTR, LPSTR, LONG_PTR lParam)
{
    ++*(int*)lParam;
    return TRUE;
}

// The document's icon is the program's second icon when it has one.
int DocumentIconIndex(LPCSTR lpszExePath)
{
    // Loaded as data only, to count its icon groups without running it.
    HMODULE hModule = LoadLibraryExA(lpszExePath, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!hModule)
        return 0;
    int count = 0;
    EnumResourceNamesA(hModule, RT_GROUP_ICON, CountIconGroup, (LONG_PTR)&count);
    FreeLibrary(hModule);
    return count > 1 ? 1 : 0;
}

// A key removed, or one that was not there.
BOOL DeleteClassesTree(LPCSTR key)
{
    LONG result = RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
    // A key already gone counts as removed, so unregistering twice still succeeds.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

BOOL SetVerb(const CString& typeKey, LPCSTR verb, const CString& command, BOOL bDde, LPCSTR lpszDdeApp,
             LPCSTR ddeCommand)
{
    CString verbKey = typeKey + "\\shell\\" + verb;
    BOOL bDone = SetClassesValue(verbKey + "\\command", command);
    if (bDde) {
        // Each call sits left of &&, so every key is written even after one fails.
        bDone = SetClassesValue(verbKey + "\\ddeexec", ddeCommand) && bDone;
        bDone = SetClassesValue(verbKey + "\\ddeexec\\application", lpszDdeApp) && bDone;
        bDone = SetClassesValue(verbKey + "\\ddeexec\\topic", "system") && bDone;
    } else {
        // Without DDE, any ddeexec subkey is removed so the shell runs the command line.
        bDone = DeleteClassesTree(verbKey + "\\ddeexec") && bDone;
    }
    return bDone;
}

CString ProgramPath()
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameA(NULL, buffer.data(), (DWORD)buffer.size());
        // A length equal to the buffer size means the path was truncated, so the buffer doubles
        // and the call is repeated.
        if (length < buffer.size())
            return CString(buffer.data(), (int)length);
        buffer.resize(buffer.size() * 2);
    }
}

// Each template's registered type and extension.
template <typename Register>
void ForEachFileType(const std::vector<CDocTemplate*>& templates, Register reg)
{
    for (CDocTemplate* pTemplate : templates) {
        CString ext, typeId, typeName;
        // Templates with no filter extension or registry type id are skipped; the type name may be
        // empty.
        if (pTemplate->GetDocString(ext, CDocTemplate::filterExt)
            && pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId)) {
            pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
            reg(ext, typeId, typeName);
        }
    }
}

} // namespace

BOOL AfxRegisterShellFileType(LPCSTR lpszExt, LPCSTR lpszTypeId, LPCSTR lpszTypeName, LPCSTR lpszExePath,
                              BOOL bDde, LPCSTR lpszDdeApp, BOOL bCompat)
{
    CString extension(lpszExt), typeKey(lpszTypeId), typeName(lpszTypeName);
    // The extension must start with a dot, such as ".txt".
    if (extension.IsEmpty() || extension[0] != '.' || typeKey.IsEmpty())
        return FALSE;

    // The program's path is quoted in every command, so blanks in it cannot
    // split the command line; so is the document's.
    CString exe = CString("\"") + lpszExePath + "\"";
    BOOL bDone = SetClassesValue(typeKey, typeName.IsEmpty() ? typeKey : typeName);
    // With DDE the command only starts the program, and the document path comes in the DDE command
    // instead.
    bDone = SetVerb(typeKey, "open", bDde ? exe + " /dde" : exe + " \"%1\"", bDde, lpszDdeApp, "[open(\"%1\")]") &&
            bDone;
    if (bCompat) {
        CString icon;
        // Example: "C:\App\app.exe,1" when the program has two or more icon groups.
        icon.Format("%s,%d", lpszExePath, DocumentIconIndex(lpszExePath));
        bDone = SetClassesValue(typeKey + "\\DefaultIcon", icon) && bDone;
        bDone = SetVerb(typeKey, "print", bDde ? exe + " /dde" : exe + " /p \"%1\"", bDde, lpszDdeApp,
                        "[print(\"%1\")]") &&
                bDone;
        bDone = SetVerb(typeKey, "printto", bDde ? exe + " /dde" : exe + " /pt \"%1\" \"%2\" \"%3\" \"%4\"",
                        bDde, lpszDdeApp, "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]") &&
                bDone;
    }

    // An extension that another program's type owns keeps its owner.
    if (GetClassesValue(extension).IsEmpty())
        bDone = SetClassesValue(extension, typeKey) && bDone;
    return bDone;
}

BOOL AfxUnregisterShellFileType(LPCSTR lpszExt, LPCSTR lpszTypeId)
{
    CString extension(lpszExt), typeKey(lpszTypeId);
    if (extension.IsEmpty() || extension[0] != '.' || typeKey.IsEmpty())
        return FALSE;
    BOOL bDone = DeleteClassesTree(typeKey);
    // The extension's default value goes only when it still names this type, compared without
    // case.
    if (GetClassesValue(extension).CompareNoCase(typeKey) == 0) {
        HKEY hKey;
        LONG result = RegOpenKeyExA(HKEY_CLASSES_ROOT, extension, 0, KEY_SET_VALUE, &hKey);
        if (result == ERROR_SUCCESS) {
            result = RegDeleteValueA(hKey, NULL);
            RegCloseKey(hKey);
        }
        bDone = result == ERROR_SUCCESS && bDone;
    }
    return bDone;
}

BOOL CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    CString exe = ProgramPath();
    BOOL bDone = TRUE;
    ForEachFileType(m_templateList, [&](const CString& ext, const CString& typeId, const CString& typeName) {
        bDone = AfxRegisterShellFileType(ext, typeId, typeName, exe, m_bShellOpen, m_pszExeName, bCompat) && bDone;
    });
    return bDone;
}

BOOL CWinApp::UnregisterShellFileTypes()
{
    BOOL bDone = TRUE;
    ForEachFileType(m_templateList, [&](const CString& ext, const CString& typeId, const CString&) {
        bDone = AfxUnregisterShellFileType(ext, typeId) && bDone;
    });
    return bDone;
}
