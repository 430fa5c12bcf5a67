// Resource and command ids of the player program (plain #defines: the resource
// script includes this file too). The ids of the pictures and the menu that the
// skin loads are the skin's.
#pragma once
#include "SkinResourceIds.h"

#define IDR_MAINFRAME 128         // icon, frame menu, accelerators, toolbar, template string
#define IDR_CORVANTYPE 129        // the document icon
#define IDR_SRVR_INPLACE 4        // in-place menu, accelerators, toolbar and device bar
#define IDR_SRVR_EMBEDDED 5       // embedded menu and accelerators
#define IDD_DEVICEBAR 128         // the main frame's device bar
#define IDD_DEVICEBAR_INPLACE 4   // the in-place frame's device bar
#define IDD_CORVANEPLAYER_FORM 101

#define IDB_ABOUT 132             // the 64 x 64 picture of the About box and the form
#define IDB_CHANNELS 135          // 14 images of 16 x 16: notes, blank, level bars
#define IDB_NEXT_RECENT 178       // the form's other buttons (20 x 20)
#define IDB_PREVIOUS_RECENT 179

#define IDP_OLE_INIT_FAILED 100
#define IDP_SOCKETS_INIT_FAILED 104

// Controls of the device bars.
#define IDC_DEVICE_COMBO 1000
// Controls of the form.
#define IDC_FILENAME 1001
#define IDC_PLAY 1011
#define IDC_ELAPSED 1012
#define IDC_STOP 1013
#define IDC_PROGRESS 1014
#define IDC_PAUSE 1015
#define IDC_RECENT_PREVIOUS 1016
#define IDC_RECENT_NEXT 1017
#define IDC_TOTAL 1018
#define IDC_STATE 1019
#define IDC_POSITION 1020
#define IDC_SPEED 1021
#define IDC_BACKWARD 1022
#define IDC_FORWARD 1023
#define IDC_CHANNELS 1055

// The player's own commands.
#define ID_CANCEL_INPLACE 32769
#define ID_VIEW_DEVICEBAR 32773
#define ID_HELP_ABOUT 32782
#define ID_RECENT_FILE_1 32783    // to ID_RECENT_FILE_1 + 15
#define ID_RECENT_FILE_16 32798
#define ID_PLAY_AND_LOOP 32799
#define ID_PLAY_RECENT_LIST 32800
