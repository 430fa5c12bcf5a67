/*
 * Writes a shortcut through the shell's link object. The target is set as an ANSI path, then the
 * link is saved through its persist-file interface, which takes a wide path.
 */
#include "Shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace midi_test {

bool MakeShortcut(const std::string& link, const std::string& target)
{
    IShellLinkA* pLink = NULL;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink)))
        return false;
    // One wide character per byte is enough: an ANSI string never converts to more UTF-16 units
    // than it has bytes.
    std::vector<wchar_t> wide(link.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide.data(), (int)wide.size());
    bool bSaved = false;
    IPersistFile* pFile = NULL;
    if (SUCCEEDED(pLink->SetPath(target.c_str())) &&
        SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
        bSaved = SUCCEEDED(pFile->Save(wide.data(), TRUE));
        pFile->Release();
    }
    pLink->Release();
    return bSaved;
}

}  // namespace midi_test
