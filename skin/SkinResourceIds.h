// Ids of the resources that the skin loads from the program's resource module
// (plain #defines: the program's resource script includes this file too).
#pragma once

// The skin's pictures (24 bits per pixel).
#define IDB_SKIN_BACKGROUND 141 // 160 x 120, stretched over client areas
#define IDB_SKIN_BRUSH 142      // 640 x 40, control-colour and menu-item background
#define IDB_SKIN_HIGHLIGHT 170  // 640 x 40, selected menu items, the frame ring
#define IDB_SKIN_SEPARATOR 177  // 640 x 15, menu separators

// Button pictures (20 x 20, 24 bits): the transport buttons of the caption and
// of the form, then the caption's window commands, which the menus show too.
#define IDB_FORWARD 136
#define IDB_BACKWARD 137
#define IDB_PAUSE 138
#define IDB_PLAY 139
#define IDB_STOP 140
#define IDB_CAPTION_RESTORE 146
#define IDB_CAPTION_MAXIMIZE 147
#define IDB_CAPTION_MINIMIZE 148
#define IDB_CAPTION_CLOSE 149

// Menu icons (24 bits; sizes width x height).
#define IDB_MENU_SAVE 154            // 16 x 16
#define IDB_MENU_CUT 155             // 16 x 16
#define IDB_MENU_NEW 156             // 16 x 16
#define IDB_MENU_OPEN 157            // 16 x 16
#define IDB_MENU_PASTE 158           // 16 x 16
#define IDB_MENU_PRINT 159           // 16 x 16
#define IDB_MENU_COPY 160            // 16 x 16
#define IDB_MENU_PRINT_PREVIEW 161   // 16 x 15
#define IDB_MENU_SEND_MAIL 162       // 18 x 19
#define IDB_MENU_COMMAND 163         // 16 x 16, any command not listed
#define IDB_MENU_ABOUT 167           // 16 x 16
#define IDB_MENU_CHECK 168           // 16 x 15, shown instead of the icon of a checked item
#define IDB_MENU_RECENT_FILE 169     // 13 x 17
#define IDB_MENU_HELP 171            // 11 x 10
#define IDB_MENU_SIZE_MOVE 172       // 20 x 20
#define IDB_MENU_SAVE_AS 173         // 16 x 16
#define IDB_MENU_PRINT_SETUP 174     // 16 x 16
#define IDB_MENU_UNDO 175            // 16 x 15

// The player's context menu (its first sub-menu), which the caption shows too.
#define IDR_POPUP_MENU 176
