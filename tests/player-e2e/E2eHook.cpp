// Hook DLL of the end-to-end tests: a WH_GETMESSAGE hook on the player's UI
// thread. It carries out what cannot cross processes under Wine (notifications
// with pointers, drops, list-view and combo box item texts, the virtual
// device's log) and writes the answer into the shared section.
//
// Requests (words separated by tabs; window handles in hexadecimal):
//   log                        the device log: "kind device msg(hex) ms" a line
//   clear                      empties the device log
//   drop <hwnd> <path>...      a WM_DROPFILES with the paths, posted to the window
//   release <hwnd> <pos>       slider thumb to pos, then NM_RELEASEDCAPTURE to its parent
//   list <hwnd>                the list view's items: "image<tab>text" a line
//   combo <hwnd>               the combo box: the selection, then one entry a line
//   keep <path>                at the end of the process, the device log into that file
//   memory                     the process's memory counters (MemoryCounters.h)
//   fault <hwnd>               the player's caption paint message with its request at an
//                              unreadable address, posted to the frame: the frame's handler
//                              faults when the program's message loop dispatches it
#include "E2eChannel.h"
#include "MemoryCounters.h"
#include "virtdev.h"

#include <commctrl.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <vector>

namespace {

char s_keepPath[4 * MAX_PATH]; // where the log goes when the process ends (a plain buffer: it outlives the DLL's destructors)

std::vector<std::string> Split(const char* text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text;; p++) {
        if (*p == '\t' || *p == '\0') {
            words.push_back(word);
            word.clear();
            if (*p == '\0')
                break;
        } else {
            word.push_back(*p);
        }
    }
    return words;
}

// The player's caption paint message (WM_CAPTIONPAINT), whose lParam the
// frame reads as a request that lives in the sender's frame.
const UINT kCaptionPaint = WM_USER + 100;
const LPARAM kUnreadable = 16;

HWND Handle(const std::string& word) { return (HWND)(UINT_PTR)strtoull(word.c_str(), NULL, 16); }

std::string Log()
{
    std::ostringstream out;
    char line[128];
    for (const VirtDev::Entry& e : VirtDev::Events()) {
        snprintf(line, sizeof line, "%s %u %lx %lu\n", VirtDev::KindName(e.kind), e.device, (unsigned long)e.msg,
                 (unsigned long)e.ms);
        out << line;
    }
    return out.str();
}

// A drop as the shell makes one: DROPFILES, then the ANSI paths, each ended by
// a zero, and one more zero.
std::string Drop(HWND hwnd, const std::vector<std::string>& paths)
{
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = (DROPFILES*)GlobalLock(h);
    drop->pFiles = sizeof(DROPFILES);
    drop->pt.x = 10;
    drop->pt.y = 10;
    char* p = (char*)(drop + 1);
    for (const std::string& path : paths) {
        memcpy(p, path.c_str(), path.size() + 1);
        p += path.size() + 1;
    }
    GlobalUnlock(h);
    if (!PostMessageA(hwnd, WM_DROPFILES, (WPARAM)h, 0)) {
        GlobalFree(h);
        return "not posted";
    }
    return "posted";
}

std::string Release(HWND slider, int pos)
{
    SendMessageA(slider, TBM_SETPOS, TRUE, pos);
    NMHDR header = {slider, (UINT_PTR)GetDlgCtrlID(slider), (UINT)NM_RELEASEDCAPTURE};
    SendMessageA(GetParent(slider), WM_NOTIFY, header.idFrom, (LPARAM)&header);
    return std::to_string(SendMessageA(slider, TBM_GETPOS, 0, 0));
}

std::string List(HWND list)
{
    std::ostringstream out;
    int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        char text[256] = "";
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
        out << item.iImage << '\t' << text << '\n';
    }
    return out.str();
}

std::string Combo(HWND combo)
{
    std::ostringstream out;
    out << (int)SendMessageA(combo, CB_GETCURSEL, 0, 0) << '\n';
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        std::vector<char> text((size_t)SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) + 1);
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text.data());
        out << text.data() << '\n';
    }
    return out.str();
}

std::string Answer(const std::vector<std::string>& words)
{
    const std::string& verb = words[0];
    if (verb == "log")
        return Log();
    if (verb == "clear") {
        VirtDev::Clear();
        return "cleared";
    }
    if (verb == "drop" && words.size() >= 3)
        return Drop(Handle(words[1]), std::vector<std::string>(words.begin() + 2, words.end()));
    if (verb == "release" && words.size() == 3)
        return Release(Handle(words[1]), atoi(words[2].c_str()));
    if (verb == "list" && words.size() == 2)
        return List(Handle(words[1]));
    if (verb == "combo" && words.size() == 2)
        return Combo(Handle(words[1]));
    if (verb == "fault" && words.size() == 2)
        return PostMessageA(Handle(words[1]), kCaptionPaint, TRUE, kUnreadable) ? "posted" : "not posted";
    if (verb == "memory")
        return FormatMemoryCounters(ReadMemoryCounters());
    if (verb == "keep" && words.size() == 2) {
        lstrcpynA(s_keepPath, words[1].c_str(), sizeof s_keepPath);
        return "kept";
    }
    return "unknown request";
}

void Serve()
{
    DWORD pid = GetCurrentProcessId();
    HANDLE section = OpenFileMappingA(FILE_MAP_WRITE, FALSE, e2e::SectionName(pid).c_str());
    HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, e2e::DoneEventName(pid).c_str());
    if (section && done) {
        if (auto* channel = (e2e::Channel*)MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(e2e::Channel))) {
            channel->request[e2e::kRequestSize - 1] = '\0';
            std::string reply = Answer(Split(channel->request));
            reply.resize(std::min<size_t>(reply.size(), e2e::kReplySize - 1));
            memcpy(channel->reply, reply.c_str(), reply.size() + 1);
            UnmapViewOfFile(channel);
        }
        SetEvent(done);
    }
    if (done)
        CloseHandle(done);
    if (section)
        CloseHandle(section);
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK E2eGetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = (MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == NULL && msg->message == e2e::RequestMessage()) {
        msg->message = WM_NULL;
        Serve();
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Loaded after the player's libraries and the driver, the hook is unloaded
// before them: the log it writes holds everything the program sent up to its end.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH && s_keepPath[0]) {
        std::string log = Log();
        HANDLE h = CreateFileA(s_keepPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD written;
            WriteFile(h, log.data(), (DWORD)log.size(), &written, NULL);
            CloseHandle(h);
        }
    }
    return TRUE;
}
