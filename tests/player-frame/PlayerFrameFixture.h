// The player's main frame and view in-process, made by the document template as
// the program makes them, with the player's resources; the profile lives under
// a key of the test's own.
#pragma once
#include "CorvanePlayer.h"
#include "CorvanePlayerView.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

#include <string>

extern CCorvanePlayerApp theApp;

class PlayerFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the path (the test's empty file when NULL) into the main frame.
    CMainFrame* Open(const char* pszPath = NULL);
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(theApp.m_pMainWnd); }
    CCorvanePlayerView* View() const { return static_cast<CCorvanePlayerView*>(Frame()->GetActiveView()); }
    // An empty file in the temporary folder, deleted at the end.
    std::string MakeFile(const std::string& name);

    void SetSetting(const char* name, int value) { theApp.WriteProfileInt("Settings", name, value); }
    int Setting(const char* name, int nDefault = -1) { return theApp.GetProfileInt("Settings", name, nDefault); }

    std::string m_strKey, m_strFile;
    std::vector<std::string> m_files;
};
