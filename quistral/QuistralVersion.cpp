// The About box of QuistralVersion.dll: a modal dialog made from a template
// built in memory, filled from the calling program's own resources.
#include "QuistralVersion.h"

#include <string>
#include <vector>

// The linker's symbol at the start of this module's image; its address is this DLL's own instance
// handle, which is passed to DialogBoxIndirectParamA.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// What the box shows, gathered before the dialog opens; the picture handle is deleted by
// QuistralVersionAbout once the box has closed.
struct AboutInfo
{
    std::string name;
    std::string version;
    std::string copyright;
    HICON icon = NULL;
    HBITMAP picture = NULL;
};

// LoadStringA cuts a long string off without saying so, so the buffer doubles while the string
// fills it to within one character. For example, a 300-character string returns 255 with 256
// slots, the buffer grows to 512, and the next call returns 300. A missing or empty string gives
// an empty result.
std::string LoadResourceString(HINSTANCE instance, UINT id)
{
    std::vector<char> buffer(256);
    for (;;) {
        int length = LoadStringA(instance, id, buffer.data(), (int)buffer.size());
        if (length <= 0)
            return std::string();
        if (length < (int)buffer.size() - 1)
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// GetModuleFileNameA returns the buffer size when the path is cut off, so the buffer doubles from
// MAX_PATH until the length fits below it. A length of 0 is a failure and gives an empty path.
std::string ModuleFileName(HINSTANCE instance)
{
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameA(instance, buffer.data(), (DWORD)buffer.size());
        if (length == 0)
            return std::string();
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// The file's version resource: the fixed version numbers and two of the
// strings of its first language.
void ReadVersionResource(const std::string& path, AboutInfo& info, std::string& productName)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0)
        return;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
        return;

    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", (void**)&fixed, &length) && length >= sizeof(VS_FIXEDFILEINFO)
        && fixed->dwSignature == VS_FFI_SIGNATURE) {
        char text[64];
        wsprintfA(text, "%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                  HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
        info.version = text;
    }

    WORD* translation = NULL;
    // This block name is used when the file lists no translation. Otherwise the first
    // translation's language and code page, each written as four hex digits, name the block.
    char language[16] = "040904b0";
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", (void**)&translation, &length)
        && length >= 2 * sizeof(WORD))
        wsprintfA(language, "%04x%04x", translation[0], translation[1]);
    // Reads one string value of the chosen block; a missing key gives an empty string.
    auto query = [&](const char* key) {
        std::string subBlock = std::string("\\StringFileInfo\\") + language + "\\" + key;
        char* value = NULL;
        UINT valueLength = 0;
        if (VerQueryValueA(block.data(), subBlock.c_str(), (void**)&value, &valueLength) && value)
            return std::string(value);
        return std::string();
    };
    productName = query("ProductName");
    info.copyright = query("LegalCopyright");
}

AboutInfo ReadAboutInfo(HINSTANCE instance, UINT iconAndNameId, UINT bitmapId)
{
    AboutInfo info;
    std::string path = ModuleFileName(instance);
    std::string productName;
    ReadVersionResource(path, info, productName);

    // The name is the first '\n'-separated field of the string, else the product name, else the
    // module's file name without folder and extension. For example, C:\Apps\player.exe gives
    // player, while a name that starts with its only dot, such as .cfg, is kept whole.
    info.name = LoadResourceString(instance, iconAndNameId);
    info.name = info.name.substr(0, info.name.find('\n'));
    if (info.name.empty())
        info.name = productName;
    if (info.name.empty()) {
        std::string::size_type slash = path.find_last_of("\\/:");
        info.name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string::size_type dot = info.name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            info.name.erase(dot);
    }

    // A missing icon or bitmap leaves its handle NULL, and AboutProc then leaves that control
    // empty.
    info.icon = LoadIconA(instance, MAKEINTRESOURCEA(iconAndNameId));
    info.picture = (HBITMAP)LoadImageA(instance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0);
    return info;
}

// A dialog template in memory: the header, then each control, every item
// aligned on a DWORD.
class DialogTemplate
{
public:
    // Writes a DLGTEMPLATE: the style, the extended style and the control count (patched by each
    // AddControl), then position and size. Empty menu, class and title arrays follow, then the
    // point size and face that DS_SETFONT requires.
    DialogTemplate(DWORD style, short cx, short cy)
    {
        Align();
        Put(LOWORD(style));
        Put(HIWORD(style));
        Put(0);
        Put(0); // no extended style
        // Index of the control count, so AddControl can raise it in place.
        m_countAt = m_words.size();
        Put(0); // control count
        Put(0);
        Put(0); // x, y
        Put((WORD)cx);
        Put((WORD)cy);
        Put(0); // no menu
        Put(0); // the standard dialog class
        Put(0); // no title: set when the box opens
        Put(8);
        PutText(L"MS Shell Dlg");
    }

    // Writes one DLGITEMTEMPLATE: the styles, the position and size in dialog units and the id.
    // Then comes 0xFFFF followed by a predefined class atom, the text, and a zero creation-data
    // size.
    void AddControl(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy,
                    const wchar_t* text = L"")
    {
        Align();
        // Every control is a visible child, so callers pass only the class-specific styles.
        style |= WS_CHILD | WS_VISIBLE;
        Put(LOWORD(style));
        Put(HIWORD(style));
        Put(0);
        Put(0); // no extended style
        Put((WORD)x);
        Put((WORD)y);
        Put((WORD)cx);
        Put((WORD)cy);
        Put(id);
        Put(0xFFFF);
        Put(classAtom);
        PutText(text);
        Put(0); // no creation data
        ++m_words[m_countAt];
    }

    // The pointer stays valid only while this object lives and no more words are added.
    LPCDLGTEMPLATEA Get() const { return (LPCDLGTEMPLATEA)m_words.data(); }

private:
    void Put(WORD w) { m_words.push_back(w); }
    void PutText(const wchar_t* text)
    {
        // Copies the text with its terminating zero; an empty text writes one zero word, meaning
        // no text.
        do
            Put((WORD)*text);
        while (*text++);
    }
    void Align()
    {
        // Pads with one zero word after an odd count, so the next item starts on a 4-byte boundary
        // from the start of the template.
        if (m_words.size() % 2)
            Put(0);
    }

    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

const WORD kButtonAtom = 0x0080;
const WORD kStaticAtom = 0x0082;

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // lParam is the AboutInfo passed to DialogBoxIndirectParamA, which stays on
        // QuistralVersionAbout's stack until the box has closed.
        const AboutInfo& info = *(const AboutInfo*)lParam;
        SetWindowTextA(dialog, ("About " + info.name).c_str());
        std::string line = info.name;
        if (!info.version.empty())
            line += " Version " + info.version;
        SetDlgItemTextA(dialog, IDC_QUISTRAL_NAME, line.c_str());
        SetDlgItemTextA(dialog, IDC_QUISTRAL_COPYRIGHT, info.copyright.c_str());
        if (info.icon)
            SendDlgItemMessageA(dialog, IDC_QUISTRAL_ICON, STM_SETICON, (WPARAM)info.icon, 0);
        if (info.picture)
            SendDlgItemMessageA(dialog, IDC_QUISTRAL_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)info.picture);
        return TRUE;
    }
    case WM_COMMAND:
        // OK and the Close box (which sends IDCANCEL) both end the box, with that id as the
        // result.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

int WINAPI QuistralVersionAbout(HWND owner, HINSTANCE instance, UINT iconAndNameId, UINT bitmapId)
{
    AboutInfo info = ReadAboutInfo(instance, iconAndNameId, bitmapId);

    DialogTemplate dialog(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 220, 100);
    dialog.AddControl(kStaticAtom, IDC_QUISTRAL_ICON, SS_ICON, 8, 8, 21, 20);
    dialog.AddControl(kStaticAtom, IDC_QUISTRAL_NAME, SS_LEFT | SS_NOPREFIX, 40, 10, 172, 10);
    dialog.AddControl(kStaticAtom, IDC_QUISTRAL_COPYRIGHT, SS_LEFT | SS_NOPREFIX, 40, 24, 172, 10);
    dialog.AddControl(kStaticAtom, IDC_QUISTRAL_PICTURE, SS_BITMAP, 40, 38, 43, 40);
    dialog.AddControl(kButtonAtom, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 162, 80, 50, 14, L"OK");

    // Without an owner the box belongs to the caller's active window, which it
    // disables while it is open.
    if (!owner)
        owner = GetActiveWindow();
    // The dialog belongs to this DLL's module; the caller's instance only supplies the resources
    // read above.
    INT_PTR result = DialogBoxIndirectParamA((HINSTANCE)&__ImageBase, dialog.Get(), owner, AboutProc, (LPARAM)&info);
    // The bitmap was loaded for this call only, so it is freed once the box is gone; the icon from
    // LoadIconA is left alone.
    if (info.picture)
        DeleteObject(info.picture);
    return (int)result;
}
