// QuistralVersion.dll: the About box that Quistral programs show.
#pragma once
#include <windows.h>

#ifdef QUISTRALVERSION_BUILD
#define QUISTRALVERSION_API extern "C" __declspec(dllexport)
#else
#define QUISTRALVERSION_API extern "C" __declspec(dllimport)
#endif

// Shows a modal About box owned by owner (NULL: the calling thread's active
// window, if any) for the program whose resources are in instance: the icon
// iconAndNameId, the 64 x 64 bitmap bitmapId, the program name (the first field
// of string iconAndNameId, else the version resource's product name, else the
// module's file name) and the version and copyright of the version resource.
// Returns when OK or Close is pressed: IDOK or IDCANCEL, or -1 when the box
// could not be made.
QUISTRALVERSION_API int WINAPI QuistralVersionAbout(HWND owner, HINSTANCE instance, UINT iconAndNameId,
                                                    UINT bitmapId);

// Control ids of the About box.
enum {
    IDC_QUISTRAL_ICON = 100,
    IDC_QUISTRAL_PICTURE = 101,
    IDC_QUISTRAL_NAME = 102,
    IDC_QUISTRAL_COPYRIGHT = 103,
};
