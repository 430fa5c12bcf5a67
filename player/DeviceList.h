// What the main frame and the in-place frame share: the device list of their
// device bars (entry 0 "No Output Device Selected", then every MIDI output
// device in id order, the choice stored as its position in "Settings"/"Device")
// and their context menu.
#pragma once
#include "Framework.h"

// Fills the drop-down list and selects the stored position.
void FillDeviceList(HWND hList);
// Stores the position of the list's current selection.
void StoreDeviceChoice(HWND hList);

// A right click at the screen point: inside the frame's client area the context
// menu, whose commands go to the frame; elsewhere nothing.
void TrackClientContextMenu(CFrameWnd* pFrame, CPoint point);
