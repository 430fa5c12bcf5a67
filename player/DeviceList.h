// The device list of the main frame's and the in-place frame's device bars:
// entry 0 "No Output Device Selected", then every MIDI output device in id
// order, the choice stored as its position in "Settings"/"Device".
#pragma once
#include <windows.h>

// Fills the drop-down list and selects the stored position.
void FillDeviceList(HWND hList);
// Stores the position of the list's current selection.
void StoreDeviceChoice(HWND hList);
