// The main window playing a piece through the real TembrelDLL.dll and the
// virtual MIDI driver, written as a picture for a person to look at.
#include "PlayerFrameFixture.h"

#include "TopCaption.h"
#include "WinHarness.h"
#include "virtdev.h"

#include <gtest/gtest.h>

namespace {

class PlayerScreenshot : public PlayerFrameFixture
{
};

std::string Text(CWnd& wnd)
{
    char text[1100] = "";
    GetWindowTextA(wnd.m_hWnd, text, sizeof text);
    return text;
}

TEST_F(PlayerScreenshot, MainWindowPlayingAPiece)
{
    SetEnvironmentVariableA("VIRTMIDI_OUT", "Virtual Synth:synth|Virtual Port:port");
    ASSERT_TRUE(VirtDev::Available());
    SetSetting("Device", 1);
    std::string path = CORVANE_TEST_DATA_DIR "/usr_share_doc_mma_examples_aria_bossa.mid";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    ASSERT_TRUE(Open(path.c_str()));
    ASSERT_TRUE(VirtDev::WaitForEvents(VirtDev::Kind::OutShort, 20, 10000)) << VirtDev::Describe(VirtDev::Events());

    Frame()->SetWindowPos(NULL, 20, 20, 700, 460, SWP_NOZORDER);
    Frame()->ShowWindow(SW_SHOW);
    // Wine first activates the window without making it the foreground one
    // (its caption then shows inactive): activate it once more.
    {
        winharness::LogWindow other;
        SetForegroundWindow(other);
        winharness::PumpPending();
    }
    Frame()->SetForegroundWindow();
    // Long enough for the display timer to show time and levels.
    winharness::PumpFor(2500);
    EXPECT_EQ(Text(View()->m_editFileName), path);
    EXPECT_EQ(Text(View()->m_editState), "Playing");
    EXPECT_NE(Text(View()->m_editElapsed), "00:00:00");
    EXPECT_EQ(VirtDev::Events(VirtDev::Kind::OutOpen).size(), 1u);
    EXPECT_EQ(VirtDev::Events(VirtDev::Kind::OutOpen)[0].device, 0u); // entry 1 is device 0

    const winharness::Pixels pixels = winharness::CaptureWindow(Frame()->m_hWnd);
    EXPECT_FALSE(winharness::SaveScreenshot(pixels, "player_main_window_playing").empty());
    Frame()->SendMessage(WM_PLAYER_STOP, 0, 0);
    EXPECT_TRUE(winharness::PumpUntil([&] { return Text(View()->m_editState) == "Stopped"; }, 3000));
}

} // namespace
