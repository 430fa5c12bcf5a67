// CCorvanePlayerApp: the player's application object, with the recent list that
// the frame, the document and the view share.
#pragma once
#include "Framework.h"
#include "PlayerProfile.h"

// The class id of the player's document as a server.
extern const CLSID CLSID_CorvanePlayerDocument;

class CCorvanePlayerApp : public CWinApp
{
public:
    CCorvanePlayerApp(); // no name: the title is string 57344

    // The program's start-up: the profile, the recent list, the document
    // template, the shell's file type and DDE, the command line and the main
    // window. FALSE ends the program.
    BOOL InitInstance() override;

    // Puts the path first (NULL: an empty entry); the oldest entry drops off. The
    // list is not searched: a path already further down then stands twice.
    void AddToRecentList(LPCSTR lpszPath);

    // Full paths, entry 0 the newest; an entry without a path is empty.
    CString m_recentFiles[PLAYER_RECENT_FILES];
    // The class factory of the document template, for containers.
    COleTemplateServer m_server;

protected:
    afx_msg void OnAbout(); // the About box of QuistralVersion.dll

    DECLARE_MESSAGE_MAP()
};
