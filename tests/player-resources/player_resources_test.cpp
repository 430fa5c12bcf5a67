// The player's resources read back through the ordinary Win32 loaders: the
// form and the device bars control by control (from the template and from a
// dialog made of it), the menus, accelerators, toolbars, strings, pictures and
// the version information.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "FrameworkIds.h"
#include "Resource.h"
#include "WinHarness.h"

namespace {

// A NULL module name gives the handle of the running executable, so every lookup below searches
// the test program's own resources.
HINSTANCE Module() { return GetModuleHandleA(NULL); }

// Returning FALSE for every message leaves all handling to the dialog manager, so the dialog shows
// only what its template builds.
INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// One control of a dialog template (the classic, non-extended form).
struct TemplateItem
{
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    // Kept sign-extended from the template's WORD, so an id of 0xFFFF reads as -1, as in the
    // expected tables.
    int id = 0;
    std::string className; // lower case; predefined atoms by their names
    std::string text;      // "#n" for an ordinal
};

// One classic dialog template as ReadTemplate decodes it, with every position and size in dialog
// units.
struct DialogTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    // Stays 0 unless the template has DS_SETFONT, because only then does it carry a font.
    int pointSize = 0;
    std::string face;
    std::vector<TemplateItem> items;
};

// Reads one sz_Or_Ord field and moves p past it. A leading 0xFFFF means an ordinal word follows:
// the predefined class atoms 0x80 to 0x85 become their names in table order (0xFFFF 0x0082 gives
// "static"), and any other ordinal becomes "#n", as in "#132" for a picture's id. Otherwise the
// field is a NUL-terminated UTF-16 string, narrowed by keeping the low byte of each unit, which
// matches the tables only for ASCII text.
std::string ReadSzOrOrd(const WORD*& p, bool classAtom)
{
    if (*p == 0xFFFF) {
        const WORD ordinal = p[1];
        p += 2;
        if (classAtom) {
            static const char* const names[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
            if (ordinal >= 0x80 && ordinal <= 0x85)
                return names[ordinal - 0x80];
        }
        return "#" + std::to_string(ordinal);
    }
    std::string text;
    while (*p)
        text += static_cast<char>(*p++);
    // Steps over the terminating zero so that p points at the next field.
    ++p;
    // Class names are lowered so that a name such as "SysListView32" compares equal to the tables'
    // "syslistview32".
    if (classAtom)
        for (char& c : text)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

const WORD* AlignDword(const WORD* p)
{
    // Rounds the address up to the next multiple of 4, so 0x1002 becomes 0x1004 while 0x1004 stays
    // as it is.
    return reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~static_cast<UINT_PTR>(3));
}

DialogTemplate ReadTemplate(int id)
{
    DialogTemplate result;
    // Type 5 is the standard dialog resource type (RT_DIALOG).
    HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    EXPECT_TRUE(found);
    // An empty result fails the caller's item-count assertion instead of dereferencing a null
    // resource.
    if (!found)
        return result;
    const auto* header = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(Module(), found)));
    // An extended template starts with a version word and then the signature 0xFFFF, which land in
    // the high word of style when read as DLGTEMPLATE; the classic layout read below would
    // misparse such a template.
    EXPECT_NE(HIWORD(header->style), 0xFFFF) << "an extended template";
    result.style = header->style;
    result.exStyle = header->dwExtendedStyle;
    result.x = header->x, result.y = header->y, result.cx = header->cx, result.cy = header->cy;
    const WORD* p = reinterpret_cast<const WORD*>(header + 1);
    // The menu, class and title are read only to advance p to the font or the first item.
    ReadSzOrOrd(p, false); // menu
    ReadSzOrOrd(p, false); // class
    ReadSzOrOrd(p, false); // title
    // The classic form has only a point size and a face here, with no weight or italic fields.
    if (header->style & DS_SETFONT) {
        result.pointSize = *p++;
        result.face = ReadSzOrOrd(p, false);
    }
    for (int i = 0; i < header->cdit; ++i) {
        // Each item starts on a DWORD boundary, so padding after the previous item's strings must
        // be skipped first.
        p = AlignDword(p);
        const auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
        TemplateItem out;
        out.style = item->style;
        out.exStyle = item->dwExtendedStyle;
        out.x = item->x, out.y = item->y, out.cx = item->cx, out.cy = item->cy;
        out.id = static_cast<short>(item->id);
        p = reinterpret_cast<const WORD*>(item + 1);
        out.className = ReadSzOrOrd(p, true);
        out.text = ReadSzOrOrd(p, false);
        // The creation-data length is counted in bytes, not WORDs, so the skip is done on a byte
        // pointer.
        const WORD extra = *p++;
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
        result.items.push_back(out);
    }
    return result;
}

// One row per control, in the order the template lists them.
struct ExpectedControl
{
    int id;
    const char* className; // lower case
    int x, y, cx, cy;
    DWORD style;           // WS_CHILD | WS_VISIBLE added by the test
    DWORD exStyle;
    const char* text;
};

// Shared by the form's file name box and its three time and state boxes.
const DWORD kBox = WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL;
const DWORD kBitmapButton = WS_TABSTOP | BS_BITMAP;
const DWORD kSlider = WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;

// The order must match the template exactly, because both ExpectTemplate and ExpectDialog compare
// by index. Entry 17, the SS_BITMAP static showing "#132", is the picture control that
// FormDialogPlacesEveryControl passes as bitmapControl.
const ExpectedControl kForm[] = {
    {IDC_FILENAME, "edit", 7, 7, 214, 14, kBox, 0, ""},
    {IDC_PROGRESS, "msctls_progress32", 15, 31, 204, 8, WS_BORDER, 0, "Progress1"},
    {-1, "button", 7, 58, 214, 33, BS_GROUPBOX, 0, "Speed"},
    {IDC_SPEED, "msctls_trackbar32", 15, 72, 204, 9, kSlider, 0, "Slider1"},
    {IDC_ELAPSED, "edit", 7, 95, 40, 12, kBox, 0, ""},
    {IDC_STATE, "edit", 94, 95, 40, 12, kBox, 0, ""},
    {IDC_TOTAL, "edit", 181, 95, 40, 12, kBox, 0, ""},
    {IDC_BACKWARD, "button", 7, 112, 37, 10, kBitmapButton, 0, "Backward"},
    {IDC_PLAY, "button", 52, 112, 37, 10, kBitmapButton, 0, "Play"},
    {IDC_PAUSE, "button", 97, 112, 37, 10, kBitmapButton, 0, "Pause"},
    {IDC_STOP, "button", 142, 112, 37, 10, kBitmapButton, 0, "Stop"},
    {IDC_FORWARD, "button", 187, 112, 37, 10, kBitmapButton, 0, "Forward"},
    {IDC_POSITION, "msctls_trackbar32", 15, 42, 204, 10, kSlider, 0, "Slider1"},
    {-1, "button", 8, 21, 214, 33, BS_GROUPBOX, 0, "Position"},
    {-1, "static", 19, 81, 23, 8, WS_GROUP | SS_LEFT, 0, "1X"},
    {-1, "static", 192, 81, 23, 8, WS_GROUP | SS_LEFT, WS_EX_RIGHT, "2X"},
    {IDC_CHANNELS, "syslistview32", 228, 7, 105, 172, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
     0, "List1"},
    {-1, "static", 7, 140, 43, 39, SS_BITMAP | SS_REALSIZEIMAGE, 0, "#132"},
    {IDC_RECENT_PREVIOUS, "button", 7, 124, 37, 14, kBitmapButton, 0, "Backward"},
    {IDC_RECENT_NEXT, "button", 187, 124, 37, 14, kBitmapButton, 0, "Forward"},
};

const ExpectedControl kDeviceBar[] = {
    {-1, "static", 1, 2, 36, 9, SS_RIGHT, 0, "Device"},
    {IDC_DEVICE_COMBO, "combobox", 43, 1, 134, 50, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, ""},
};

// This differs from kDeviceBar only in the combo box's width, 131 against 134; the templates
// themselves differ by the same 3 units (177 against 180).
const ExpectedControl kDeviceBarInPlace[] = {
    {-1, "static", 1, 2, 36, 9, SS_RIGHT, 0, "Device"},
    {IDC_DEVICE_COMBO, "combobox", 43, 1, 131, 50, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, ""},
};

template <size_t N>
void ExpectTemplate(int id, int cx, int cy, const ExpectedControl (&expected)[N])
{
    const DialogTemplate dialog = ReadTemplate(id);
    // The header style is compared exactly, so any style bit beyond these two fails.
    EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.cx, cx);
    EXPECT_EQ(dialog.cy, cy);
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.face, "MS Sans Serif");
    // ASSERT rather than EXPECT, so the loop below never indexes past either array.
    ASSERT_EQ(dialog.items.size(), N);
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const TemplateItem& item = dialog.items[i];
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.className, expected[i].className);
        // The tables omit WS_CHILD and WS_VISIBLE, so they are added here to every expected style.
        EXPECT_EQ(item.style, expected[i].style | WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(item.exStyle, expected[i].exStyle);
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_EQ(item.text, expected[i].text);
    }
}

// The dialog made from the template: its children in creation order, each of
// its class, at the template's place in dialog units.
template <size_t N>
void ExpectDialog(int id, const ExpectedControl (&expected)[N], int bitmapControl)
{
    // The dialog's template is WS_CHILD, so it needs a parent window to be created in.
    winharness::LogWindow parent({0, 0, 700, 450}, WS_POPUP | WS_VISIBLE);
    HWND dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(id), parent, NoDialogProc, 0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetParent(dialog), parent.hwnd());
    size_t i = 0;
    // Sibling order under a dialog follows creation order, which is template order, so the index
    // lines up with the expected table; i is advanced together with child.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++i) {
        // Stops before expected[i] is read if the dialog has more children than the table.
        ASSERT_LT(i, N);
        SCOPED_TRACE("control " + std::to_string(i + 1));
        char className[64];
        GetClassNameA(child, className, sizeof className);
        for (char* c = className; *c; ++c)
            *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
        EXPECT_STREQ(className, expected[i].className);
        // The id is narrowed to short so that a static's 0xFFFF compares as -1.
        EXPECT_EQ(static_cast<int>(static_cast<short>(GetDlgCtrlID(child))), expected[i].id);
        // The template's styles are checked exactly above; the controls turn a
        // border into an edge of their own and a combo box keeps its scroll bar for its list.
        DWORD wanted = expected[i].style | WS_CHILD | WS_VISIBLE;
        if (wanted & WS_BORDER) {
            const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
            const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE));
            // An edit control may show its border either as WS_BORDER or as a client edge; either
            // one passes.
            if (strcmp(expected[i].className, "edit") == 0) { // (the progress bar draws its own)
                EXPECT_TRUE((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE));
            }
            // After the edit check, WS_BORDER is dropped from the subset test for every bordered
            // control.
            wanted &= ~WS_BORDER;
        }
        if (strcmp(expected[i].className, "combobox") == 0)
            wanted &= ~WS_VSCROLL;
        // This is a subset test, so style bits that a control adds on its own do not fail it.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & wanted, wanted);
        // Position and size each in dialog units, as the dialog converts them.
        RECT units = {expected[i].x, expected[i].y, expected[i].cx, expected[i].cy};
        // MapDialogRect converts each of the four fields on its own using the dialog's base units,
        // so right and bottom here become a width and a height in pixels, not coordinates.
        MapDialogRect(dialog, &units);
        RECT actual;
        GetWindowRect(child, &actual);
        // Converts both corners from screen coordinates to the dialog's client coordinates, the
        // same frame as the converted units.
        MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, units.left);
        EXPECT_EQ(actual.top, units.top);
        // Passing -1 turns this case off, so every child then gets the width and height check.
        if (static_cast<int>(i) == bitmapControl) {
            // A picture control takes the size of its picture.
            EXPECT_EQ(actual.right - actual.left, 64);
            EXPECT_EQ(actual.bottom - actual.top, 64);
        } else {
            EXPECT_EQ(actual.right - actual.left, units.right);
            if (strcmp(expected[i].className, "combobox") != 0) { // a drop-down list is as high as its edit line
                EXPECT_EQ(actual.bottom - actual.top, units.bottom);
            }
        }
    }
    // Catches a dialog that has fewer children than the table, which the loop alone would let
    // pass.
    EXPECT_EQ(i, N);
    DestroyWindow(dialog);
}

TEST(PlayerResources, FormTemplateHasItsTwentyControls)
{
    ExpectTemplate(IDD_CORVANEPLAYER_FORM, 340, 186, kForm);
}

TEST(PlayerResources, FormDialogPlacesEveryControl)
{
    // Registers the progress, trackbar and list view classes; without them those controls, and so
    // the dialog, fail to be created.
    InitCommonControls();
    // 17 is the index in kForm of the SS_BITMAP static.
    ExpectDialog(IDD_CORVANEPLAYER_FORM, kForm, 17);
}

TEST(PlayerResources, DeviceBars)
{
    ExpectTemplate(IDD_DEVICEBAR, 180, 16, kDeviceBar);
    ExpectTemplate(IDD_DEVICEBAR_INPLACE, 177, 16, kDeviceBarInPlace);
    // Only the plain device bar is built as a dialog; it has no picture control, hence -1.
    ExpectDialog(IDD_DEVICEBAR, kDeviceBar, -1);
}

// A menu written out as text: "text=id" items, "-" separators, "[popup ...]".
std::string MenuText(HMENU menu)
{
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        // MIIM_STRING with dwTypeData and cch copies the item's text into text; cch is the buffer
        // size in characters.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // TRUE makes i a position rather than a command id.
        GetMenuItemInfoA(menu, i, TRUE, &info);
        if (!out.empty())
            out += "|";
        // A separator is written before the state check, so it never gets a "!" even though it
        // reads as greyed.
        if (info.fType & MFT_SEPARATOR) {
            out += "-"; // (a separator reads as greyed)
            continue;
        }
        // The recursion nests each popup in brackets, as in "&View[&Toolbar=59392|...]".
        if (info.hSubMenu)
            out += std::string(text) + "[" + MenuText(info.hSubMenu) + "]";
        else
            out += std::string(text) + "=" + std::to_string(info.wID);
        // A trailing "!" marks an item that is checked or greyed; the expected strings contain
        // none.
        if (info.fState & (MFS_CHECKED | MFS_GRAYED))
            out += "!";
    }
    return out;
}

// Builds the 16 recent-file items with consecutive ids from 32783; for example, i = 9 gives "&a
// Recent File 10=32792".
std::string RecentText()
{
    std::string out;
    // Sixteen mnemonics, 1 to 9 and then a to g, indexed 0 to 15.
    const char keys[] = "123456789abcdefg";
    for (int i = 0; i < 16; ++i)
        out += std::string(i ? "|" : "") + "&" + keys[i] + " Recent File " + std::to_string(i + 1) + "=" +
               std::to_string(32783 + i);
    return out;
}

// Shared by the main menu and the popup menu, which hold the same File items.
std::string FileText()
{
    return "&New\tCtrl+N=57600|&Open...\tCtrl+O=57601|&Save\tCtrl+S=57603|Save &As...=57604|-|"
           "&Print...\tCtrl+P=57607|Print Pre&view=57609|P&rint Setup...=57606|-|Sen&d...=57612|-|"
           "&Recent Files[" + RecentText() + "]|-|Play and Loop=32799|Play Recent List=32800|-|About=57664|-|"
           "E&xit=57665";
}

const std::string kEdit = "&Edit[&Undo\tCtrl+Z=57643|-|Cu&t\tCtrl+X=57635|&Copy\tCtrl+C=57634|&Paste\tCtrl+V=57637]";
const std::string kView = "&View[&Toolbar=59392|&Status Bar=59393|&Device Bar=32773]";

// The menu is destroyed after rendering; a failed load gives "", which makes the comparison fail.
std::string LoadedMenuText(int id)
{
    HMENU menu = LoadMenuA(Module(), MAKEINTRESOURCEA(id));
    EXPECT_TRUE(menu);
    if (!menu)
        return "";
    std::string text = MenuText(menu);
    DestroyMenu(menu);
    return text;
}

TEST(PlayerResources, Menus)
{
    EXPECT_EQ(LoadedMenuText(IDR_MAINFRAME),
              "&File[" + FileText() + "]|" + kEdit + "|" + kView + "|&Help[&About CorvanePlayer...=32782]");
    EXPECT_EQ(LoadedMenuText(IDR_POPUP_MENU), "Pop Up Menu[" + FileText() + "]");
    EXPECT_EQ(LoadedMenuText(IDR_SRVR_EMBEDDED),
              "&File[&Update\tCtrl+S=57610|Save Copy &As...=57611|-|&Print...\tCtrl+P=57607|Print Pre&view=57609|"
              "P&rint Setup...=57606|-|Sen&d...=57612|-|E&xit=57665]|" + kEdit + "|" + kView +
              "|&Help[&About CorvanePlayer...=57664]");
    // The in-place menu has top-level separators between its popups, which come out as bare "-"
    // entries.
    EXPECT_EQ(LoadedMenuText(IDR_SRVR_INPLACE),
              kEdit + "|-|&View[&Toolbar=59392|&Device Bar=32773]|-|&Help[&About CorvanePlayer...=57664]");
}

// An accelerator table as "flags:key=id" entries.
std::string AcceleratorText(int id)
{
    HACCEL table = LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(id));
    EXPECT_TRUE(table);
    if (!table)
        return "";
    ACCEL entries[64];
    // At most 64 entries are copied, and count is the number actually copied.
    const int count = CopyAcceleratorTableA(table, entries, 64);
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Flags are written in the fixed order C, A, S; an entry with none reads as ":key", as in
        // ":112=57664".
        std::string flags;
        if (entries[i].fVirt & FCONTROL)
            flags += "C";
        if (entries[i].fVirt & FALT)
            flags += "A";
        if (entries[i].fVirt & FSHIFT)
            flags += "S";
        // Every entry must be a virtual-key entry, so key is a virtual-key code and never a
        // character.
        EXPECT_TRUE(entries[i].fVirt & FVIRTKEY);
        out += (i ? " " : "") + flags + ":" + std::to_string(entries[i].key) + "=" + std::to_string(entries[i].cmd);
    }
    DestroyAcceleratorTable(table);
    return out;
}

TEST(PlayerResources, Accelerators)
{
    // These edit entries appear, in the same order, in all three tables.
    const std::string edit = "C:90=57643 A:8=57643 C:88=57635 S:46=57635 C:67=57634 C:45=57634 C:86=57637 S:45=57637";
    const std::string panes = ":117=57680 S:117=57681";
    EXPECT_EQ(AcceleratorText(IDR_MAINFRAME), "C:78=57600 C:79=57601 C:83=57603 C:80=57607 " + edit +
                                                  " :112=57664 " + panes);
    EXPECT_EQ(AcceleratorText(IDR_SRVR_EMBEDDED), "C:83=57610 C:80=57607 " + edit + " " + panes);
    EXPECT_EQ(AcceleratorText(IDR_SRVR_INPLACE), edit + " :27=32769");
}

std::vector<WORD> Toolbar(int id)
{
    // The toolbar resource is read raw as WORDs under resource type 241.
    HRSRC found = FindResourceA(Module(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(241));
    EXPECT_TRUE(found);
    if (!found)
        return {};
    const WORD* data = static_cast<const WORD*>(LockResource(LoadResource(Module(), found)));
    // SizeofResource counts bytes, so halving it gives the number of WORDs.
    return std::vector<WORD>(data, data + SizeofResource(Module(), found) / sizeof(WORD));
}

TEST(PlayerResources, ToolbarsAndTheirBitmaps)
{
    // The fourth word counts the entries that follow: here 11, of which three are 0, which leaves
    // 8 button ids and matches the 16 x 8 pixel-wide bitmap below. The in-place toolbar has 5
    // entries with one 0, which leaves 4.
    EXPECT_EQ(Toolbar(IDR_MAINFRAME),
              (std::vector<WORD>{1, 16, 15, 11, 57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 57664}));
    EXPECT_EQ(Toolbar(IDR_SRVR_INPLACE), (std::vector<WORD>{1, 16, 15, 5, 57635, 57634, 57637, 0, 57664}));
    // One 16 x 15 picture per button.
    const struct { int id; int buttons; } bitmaps[] = {{IDR_MAINFRAME, 8}, {IDR_SRVR_INPLACE, 4}};
    for (const auto& b : bitmaps) {
        HBITMAP bitmap = LoadBitmapA(Module(), MAKEINTRESOURCEA(b.id));
        ASSERT_TRUE(bitmap);
        BITMAP info;
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 16 * b.buttons);
        EXPECT_EQ(info.bmHeight, 15);
        DeleteObject(bitmap);
    }
}

std::string String(UINT id)
{
    // The buffer starts empty, so the result is "" unless the loader copies a string into it.
    char text[512] = "";
    LoadStringA(Module(), id, text, sizeof text);
    return text;
}

TEST(PlayerResources, Strings)
{
    EXPECT_EQ(String(AFX_IDS_APP_TITLE), "CorvanePlayer");
    // The fields are separated by newlines; the second field is empty.
    EXPECT_EQ(String(IDR_MAINFRAME),
              "CorvanePlayer\n\nMidi\nMidi Files (*.mid)\n.mid\nCorvanePlayer.Document\nMidi Document");
    EXPECT_EQ(String(IDP_SOCKETS_INIT_FAILED), "Windows sockets initialization failed.");
    EXPECT_EQ(String(IDP_OLE_INIT_FAILED),
              "OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(String(ID_INDICATOR_CAPS), "CAP");
    EXPECT_EQ(String(ID_INDICATOR_NUM), "NUM");
    EXPECT_EQ(String(ID_INDICATOR_SCRL), "SCRL");
    // The 16 recent-file strings have consecutive ids starting at ID_RECENT_FILE_1.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(String(ID_RECENT_FILE_1 + i), "Open Recent File " + std::to_string(i + 1));
    EXPECT_EQ(String(ID_PLAY_AND_LOOP), "Play and Loop on the File or on the List");
    EXPECT_EQ(String(ID_PLAY_RECENT_LIST), "Play the Recent List");
    // This id must give an empty string.
    EXPECT_EQ(String(ID_VIEW_DEVICEBAR), "");
}

TEST(PlayerResources, PicturesAndIcons)
{
    const struct { int id; int cx, cy, bits; } bitmaps[] = {
        {IDB_ABOUT, 64, 64, 24}, {IDB_CHANNELS, 224, 16, 4}, {IDB_FORWARD, 20, 20, 24},
        {IDB_BACKWARD, 20, 20, 24}, {IDB_PAUSE, 20, 20, 24}, {IDB_PLAY, 20, 20, 24},
        {IDB_STOP, 20, 20, 24}, {IDB_NEXT_RECENT, 20, 20, 24}, {IDB_PREVIOUS_RECENT, 20, 20, 24},
    };
    for (const auto& b : bitmaps) {
        SCOPED_TRACE("bitmap " + std::to_string(b.id));
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(Module(), MAKEINTRESOURCEA(b.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_TRUE(bitmap);
        DIBSECTION info = {};
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.dsBm.bmWidth, b.cx);
        EXPECT_EQ(info.dsBm.bmHeight, b.cy);
        EXPECT_EQ(info.dsBmih.biBitCount, b.bits);
        DeleteObject(bitmap);
    }
    // Each icon must load at both the 16 and the 32 pixel size; only success is checked, not the
    // size that was picked.
    for (int id : {IDR_MAINFRAME, IDR_CORVANTYPE})
        for (int size : {16, 32}) {
            HICON icon = static_cast<HICON>(LoadImageA(Module(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
            EXPECT_TRUE(icon) << id << " at " << size;
            DestroyIcon(icon);
        }
}

TEST(PlayerResources, VersionInformation)
{
    char path[MAX_PATH];
    // The version information is read from the running executable's file, not through the module
    // handle.
    GetModuleFileNameA(NULL, path, MAX_PATH);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    // A size of 0 means the file has no version resource, and the test stops here.
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
    char* value = NULL;
    UINT length = 0;
    // Lookup uses the fixed string block "040904b0"; on success value points into block, so block
    // must stay alive while value is read.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductName", (void**)&value, &length));
    EXPECT_STREQ(value, "CorvanePlayer");
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\CompanyName", (void**)&value, &length));
    EXPECT_STREQ(value, "Quistral Software");
}

} // namespace
