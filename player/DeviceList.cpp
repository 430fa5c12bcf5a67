/*
 * Fills and reads the device drop-down that both frames' device bars hold, and shows the context
 * menu only inside a frame's client area. FillDeviceList lists the devices and selects the
 * profile's stored position; StoreDeviceChoice writes back the position the user confirms. Because
 * of entry 0, device id k is at position k + 1.
 */
#include "DeviceList.h"

#include <mmsystem.h>
#include <string.h>
#include <string>

#include "Framework.h"
#include "PlayerProfile.h"
#include "TopCaption.h"

// CB_SETCURSEL with a stored position past the end leaves no entry selected.
void FillDeviceList(HWND hList)
{
    ::SendMessageA(hList, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(hList, CB_ADDSTRING, 0, (LPARAM) "No Output Device Selected");
    for (UINT id = 0; id < midiOutGetNumDevs(); ++id) {
        // Indexed by wTechnology; values above MOD_MAPPER, such as wavetable or software
        // synthesizers, take entry 0.
        static const char* const suffixes[] = {" (Unknown)", " (MIDI hardware port)", " (Synthesizer)",
                                               " (Square Wave synthesizer)", " (FM synthesizer)",
                                               " (Microsoft MIDI mapper)"};
        MIDIOUTCAPSA caps = {};
        std::string entry;
        if (midiOutGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR) {
            // strnlen keeps the copy within the name field even without a terminating null.
            entry.assign(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
            entry += suffixes[caps.wTechnology <= MOD_MAPPER ? caps.wTechnology : 0];
        } else {
            // Keeps its position, so entry k stays device id k - 1.
            entry = "Device " + std::to_string(id) + " (Unknown)";
        }
        ::SendMessageA(hList, CB_ADDSTRING, 0, (LPARAM)entry.c_str());
    }
    ::SendMessageA(hList, CB_SETCURSEL, AfxGetApp()->GetProfileInt(PROFILE_SETTINGS, PROFILE_DEVICE, PROFILE_DEVICE_DEFAULT), 0);
}

void StoreDeviceChoice(HWND hList)
{
    // With no selection CB_GETCURSEL returns CB_ERR, which is stored unchanged.
    const int nSel = (int)::SendMessageA(hList, CB_GETCURSEL, 0, 0);
    AfxGetApp()->WriteProfileInt(PROFILE_SETTINGS, PROFILE_DEVICE, nSel);
}

void TrackClientContextMenu(CFrameWnd* pFrame, CPoint point)
{
    CRect rect;
    pFrame->GetClientRect(&rect);
    // WM_CONTEXTMENU gives a screen point, so the client rectangle is moved to screen coordinates;
    // clicks on the caption or border show no menu.
    pFrame->ClientToScreen(&rect);
    if (rect.PtInRect(point))
        TrackContextMenu(pFrame, point);
}
