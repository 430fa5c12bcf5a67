// The player's registry profile: every value lives under HKEY_CURRENT_USER\Software,
// then the registry key below, then the application title "CorvanePlayer", then
// the section. Integers are REG_DWORD, strings REG_SZ; a missing value reads as
// its default.
#pragma once

#define PLAYER_REGISTRY_KEY "Quistral Software\\Corvane Player - Program"

#define PROFILE_SETTINGS "Settings"
#define PROFILE_DEVICE "Device"                   // int: position in the device list; default 0
#define PROFILE_DEVICE_DEFAULT 0
#define PROFILE_PLAY_LOOP "Play Loop"             // int: 8 on, 0 off; default 8
#define PROFILE_PLAY_LOOP_DEFAULT 8
#define PROFILE_PLAY_RECENT "Play Recent"         // int: 8 on, 0 off; default 0
#define PROFILE_PLAY_RECENT_DEFAULT 0
#define PROFILE_DEFAULT_DIRECTORY "Default Directory" // string: folder of the last opened file; default empty
#define PROFILE_PREVIEW_PAGES "PreviewPages"      // int, the framework's; default 0

#define PROFILE_RECENT_FILE_LIST "Recent File List" // the framework's recent-file list
#define PROFILE_RECENT_FILE_ENTRY "File%d"          // File1 (newest) to File16
#define PLAYER_RECENT_FILES 16
