// The player's own window messages, all sent (never posted) on the UI thread.
#pragma once
#include <windows.h>

#define WM_CAPTIONPAINT (WM_USER + 100)    // wParam: drawn active; lParam: CaptionPaintRequest* or NULL
#define WM_CAPTIONPREPAINT (WM_USER + 101)
#define WM_PLAYER_BACKWARD (WM_USER + 102)
#define WM_PLAYER_PLAY (WM_USER + 103)
#define WM_PLAYER_PAUSE (WM_USER + 104)
#define WM_PLAYER_STOP (WM_USER + 105)
#define WM_PLAYER_FORWARD (WM_USER + 106)
