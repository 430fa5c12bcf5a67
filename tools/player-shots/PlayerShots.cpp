// player_shots <folder> <file.mid> [seconds]
// Starts CorvanePlayer.exe with the file, lets it play for the given seconds
// (default 3), prints the messages the MIDI device received (in ms from the
// device's first open), then writes three pictures of the screen into the folder
// and prints their paths:
//   player-playing.png    the main window playing the file
//   player-file-menu.png  the same with the File menu open
//   player-caption.png    the caption with its buttons
// Ends the player. Run it on a display of its own (tools/wine-run.sh).
#include "PlayerDriver.h"
#include "WinHarness.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

using namespace e2e;

namespace {

// The screen inside rect as a PNG; its path, or "" when it could not be written.
std::string Shot(const RECT& rect, const std::string& folder, const char* name)
{
    HDC screen = GetDC(NULL);
    winharness::Pixels pixels =
        winharness::CaptureDC(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ReleaseDC(NULL, screen);
    std::string path = folder + "\\" + name;
    return winharness::WritePng(pixels, path) ? path : "";
}

const char* Describe(DWORD msg)
{
    static char text[64];
    unsigned status = msg & 0xF0, channel = (msg & 0x0F) + 1, d1 = (msg >> 8) & 0x7F, d2 = (msg >> 16) & 0x7F;
    switch (status) {
    case 0x90: snprintf(text, sizeof text, "note on   channel %2u note %3u velocity %3u", channel, d1, d2); break;
    case 0x80: snprintf(text, sizeof text, "note off  channel %2u note %3u", channel, d1); break;
    case 0xB0: snprintf(text, sizeof text, "control   channel %2u controller %3u value %3u", channel, d1, d2); break;
    case 0xC0: snprintf(text, sizeof text, "program   channel %2u program %3u", channel, d1); break;
    case 0xE0: snprintf(text, sizeof text, "pitch     channel %2u value %5u", channel, d1 | d2 << 7); break;
    default: snprintf(text, sizeof text, "message   %06lx", (unsigned long)msg); break;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: player_shots <folder> <file.mid> [seconds]\n");
        return 2;
    }
    std::string folder = argv[1];
    DWORD seconds = argc > 3 ? (DWORD)atoi(argv[3]) : 3;
    CreateDirectoryA(folder.c_str(), NULL);

    Player player;
    if (!player.Start("\"" + std::string(argv[2]) + "\"")) {
        fprintf(stderr, "player_shots: the player did not show its window\n");
        return 1;
    }
    HWND main = player.Main();
    SetForegroundWindow(main);
    Sleep(seconds * 1000);

    printf("CorvanePlayer: %s, %s of %s, %s\n", player.Title().c_str(), player.Box(1012).c_str(),
           player.Box(1018).c_str(), player.Box(1019).c_str());
    // The log's times are the system's clock: shown from the device's (first) open.
    const std::vector<DeviceEvent> log = player.Log();
    DWORD opened = log.empty() ? 0 : log.front().ms;
    for (const DeviceEvent& e : log)
        if (e.kind == "OutOpen") {
            opened = e.ms;
            break;
        }
    printf("Messages the MIDI device received (ms from its open):\n");
    for (const DeviceEvent& e : log) {
        const long ms = (long)(LONG)(e.ms - opened);
        if (e.kind == "OutShort")
            printf("  %6ld ms  %s\n", ms, Describe(e.msg));
        else
            printf("  %6ld ms  %s (device %u)\n", ms, e.kind.c_str(), e.device);
    }

    RECT window;
    GetWindowRect(main, &window);
    RedrawWindow(main, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    std::string playing = Shot(window, folder, "player-playing.png");
    RECT caption = window;
    caption.bottom = caption.top + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 8;
    std::string captionShot = Shot(caption, folder, "player-caption.png");

    // The File menu, opened from the keyboard as Alt+F does.
    PostMessageA(main, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    HWND menu = NULL;
    WaitUntil([&] { return (menu = FindTopWindow(player.ProcessId(), "#32768")) != NULL; }, 5000);
    std::string menuShot;
    if (menu) {
        Sleep(300);
        RECT popup, both;
        GetWindowRect(menu, &popup);
        UnionRect(&both, &window, &popup);
        menuShot = Shot(both, folder, "player-file-menu.png");
        PostMessageA(main, WM_CANCELMODE, 0, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        Sleep(300);
    }
    for (const std::string& path : {playing, menuShot, captionShot})
        printf("screenshot: %s\n", path.empty() ? "(not written)" : path.c_str());
    DWORD code = player.Close();
    return playing.empty() || menuShot.empty() || captionShot.empty() || code != 0 ? 1 : 0;
}
