// CMidiWave through the real winmm MCI "waveaudio" device on the virtual render endpoint.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include "MidiWave.h"
#include "OnTime.h"
#include "virtdev.h"
#include "WaveFile.h"

using VirtDev::Kind;

namespace {

// Forwards to midi_test::WriteTempWave with a file name and a length in milliseconds; each test
// deletes the returned path itself when it is done.
std::string WriteWave(const char* name, DWORD ms) { return midi_test::WriteTempWave(name, ms); }

// One MM_MCINOTIFY as Collect took it off the queue: code is the message's wParam, compared
// against MCI_NOTIFY_* values, and device is its lParam.
struct Notice {
    WPARAM code;
    LPARAM device;
    LONGLONG at; // clock reading (midi_test::ClockNow)
};

// The fixture gives each test a message-only window as the notify target. It also checks that the
// virtual device is present and resets its event log, so the event counts a test reads start from
// zero.
class WaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HWND_MESSAGE makes a window that receives posted messages but is never shown; Collect
        // peeks with a NULL hwnd, so it sees these posts as well as thread messages.
        m_window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(VirtDev::Available());
        VirtDev::ResetState();
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Pumps the thread's queue for up to ms and returns every MM_MCINOTIFY
    // (posted to the window or, with hwnd NULL, to the thread itself).
    std::vector<Notice> Collect(DWORD ms, size_t stopAfter = 1)
    {
        std::vector<Notice> got;
        DWORD until = timeGetTime() + ms;
        // The signed difference keeps the deadline right across a wrap of timeGetTime. With the
        // default stopAfter of 1 the loop returns as soon as the first notice arrives.
        while ((LONG)(until - timeGetTime()) > 0 && got.size() < stopAfter) {
            MSG msg;
            // Notices are recorded and not dispatched. Every other message is dispatched so that
            // window traffic does not pile up in the queue.
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                if (msg.message == MM_MCINOTIFY)
                    got.push_back({msg.wParam, msg.lParam, midi_test::ClockNow()});
                else
                    DispatchMessageA(&msg);
            }
            // Waits at most 5 ms, or less if input arrives, before the deadline is checked again.
            MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
        }
        return got;
    }

    HWND m_window = NULL;
    // Set by the timed test just before Play, as the start of the measured span.
    LONGLONG m_start = 0;
};

TEST_F(WaveTest, PlayNotifiesSuccessAfterTheFileLength)
{
    midi_test::CheckTimes([&](midi_test::Timing& timing) {
        VirtDev::ResetState();
        std::string path = WriteWave("corvane_wave_400.wav", 400);
        CMidiWave wave;
        m_start = midi_test::ClockNow();
        ASSERT_EQ(wave.Play(path.c_str(), m_window), 0u);
        EXPECT_TRUE(wave.IsOpen());

        std::vector<Notice> got = Collect(5000);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code, (WPARAM)MCI_NOTIFY_SUCCESSFUL);
        EXPECT_NE(got[0].device, 0);
        // The span must fall between 350 and 2000 ms for a 400 ms file: a little under the length
        // for clock jitter, with generous room above it.
        timing.Between(m_start, got[0].at, 350, 2000, "the end of a wave of 400 ms");

        // A finished wave keeps its device until stopped.
        EXPECT_TRUE(wave.IsOpen());
        // Stopping a wave that has already finished still succeeds and closes the device; the
        // following Collect shows that the close posts no second notice.
        EXPECT_EQ(wave.Stop(), 0u);
        EXPECT_FALSE(wave.IsOpen());
        EXPECT_TRUE(Collect(200).empty());
        DeleteFileA(path.c_str());
    });
}

TEST_F(WaveTest, StopWhilePlayingClosesTheDeviceAtOnce)
{
    midi_test::CheckTimes([&](midi_test::Timing& timing) {
        VirtDev::ResetState();
        std::string path = WriteWave("corvane_wave_3000.wav", 3000);
        CMidiWave wave;
        ASSERT_EQ(wave.Play(path.c_str(), m_window), 0u);
        // Gives playback time to begin, so that Stop cuts into a play that is already running.
        Sleep(100);
        const LONGLONG before = midi_test::ClockNow();
        EXPECT_EQ(wave.Stop(), 0u);
        timing.Between(before, midi_test::ClockNow(), 0, 1000, "the stop");
        EXPECT_FALSE(wave.IsOpen());
        EXPECT_EQ(VirtDev::Count(Kind::WaveClose), 1u) << VirtDev::Describe(VirtDev::Events());
        // A snapshot of the data writes so far; it is compared after the wait to show that no
        // audio reaches the device once it is stopped.
        size_t data = VirtDev::Count(Kind::WaveData);

        // Whatever the cut-short play reports, it is never success.
        for (const Notice& n : Collect(600, 10))
            EXPECT_NE(n.code, (WPARAM)MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(VirtDev::Count(Kind::WaveData), data);
        // The device is gone: the same file opens again.
        ASSERT_EQ(wave.Play(path.c_str(), m_window), 0u);
        EXPECT_EQ(wave.Stop(), 0u);
        DeleteFileA(path.c_str());
    });
}

TEST_F(WaveTest, SecondStopSendsNothingAndAnswersTheLastResult)
{
    std::string path = WriteWave("corvane_wave_200.wav", 200);
    CMidiWave wave;
    ASSERT_EQ(wave.Play(path.c_str(), m_window), 0u);
    // Waits until the device has started, so the first Stop closes a stream that is really
    // playing.
    ASSERT_TRUE(VirtDev::WaitForEvents(Kind::WaveStart, 1, 2000));
    EXPECT_EQ(wave.Stop(), 0u);
    EXPECT_EQ(VirtDev::Count(Kind::WaveClose), 1u) << VirtDev::Describe(VirtDev::Events());
    // Count() with no kind counts every logged event, so any device call made by the second Stop
    // would change it.
    size_t logged = VirtDev::Count();
    EXPECT_EQ(wave.Stop(), 0u);
    EXPECT_FALSE(wave.IsOpen());
    EXPECT_EQ(VirtDev::Count(), logged) << VirtDev::Describe(VirtDev::Events());
    DeleteFileA(path.c_str());
}

TEST_F(WaveTest, StopWithNothingPlayingReturnsTheLastResult)
{
    CMidiWave fresh;
    EXPECT_EQ(fresh.Stop(), 0u);
    EXPECT_FALSE(fresh.IsOpen());
    EXPECT_EQ(VirtDev::Count(), 0u);

    // After a failed open the stored failure is the answer, and nothing is closed.
    CMidiWave failed;
    // The folder does not exist, so the open fails before any device is reached.
    MCIERROR r = failed.Play("C:\\no\\such\\dir\\missing.wav", m_window);
    EXPECT_NE(r, 0u);
    EXPECT_EQ(failed.Stop(), r);
    EXPECT_EQ(failed.Stop(), r);
}

TEST_F(WaveTest, MissingFileFailsWithoutNotice)
{
    CMidiWave wave;
    MCIERROR r = wave.Play("C:\\corvane_missing_file.wav", m_window);
    EXPECT_NE(r, 0u);
    EXPECT_EQ(wave.GetLastResult(), r);
    EXPECT_FALSE(wave.IsOpen());
    EXPECT_TRUE(Collect(500).empty());
    // No WaveOpen is logged: the failure happens before the virtual device is ever opened.
    EXPECT_EQ(VirtDev::Count(Kind::WaveOpen), 0u);
}

TEST_F(WaveTest, NullPathIsRejected)
{
    CMidiWave wave;
    EXPECT_EQ(wave.Play(NULL, m_window), (MCIERROR)MCIERR_FILENAME_REQUIRED);
    EXPECT_FALSE(wave.IsOpen());
    EXPECT_TRUE(Collect(200).empty());
}

TEST_F(WaveTest, NullWindowPlaysAndPostsNothing)
{
    std::string path = WriteWave("corvane_wave_300.wav", 300);
    CMidiWave wave;
    // With a NULL window, the 900 ms Collect below spans the whole 300 ms play, including the
    // moment it ends.
    ASSERT_EQ(wave.Play(path.c_str(), NULL), 0u);
    EXPECT_TRUE(wave.IsOpen());
    // Nothing reaches the thread queue, neither at the end of the play nor at the stop.
    EXPECT_TRUE(Collect(900).empty());
    EXPECT_EQ(wave.Stop(), 0u);
    EXPECT_TRUE(Collect(200).empty());
    DeleteFileA(path.c_str());
}

TEST_F(WaveTest, SecondPlayClosesTheFirstDevice)
{
    std::string a = WriteWave("corvane_wave_a.wav", 2000);
    std::string b = WriteWave("corvane_wave_b.wav", 300);
    CMidiWave wave;
    ASSERT_EQ(wave.Play(a.c_str(), m_window), 0u);
    ASSERT_TRUE(VirtDev::WaitForEvents(Kind::WaveStart, 1, 2000));
    // The second Play is issued while the 2000 ms file is still playing.
    ASSERT_EQ(wave.Play(b.c_str(), m_window), 0u);
    // The first stream was closed before the second was opened.
    std::vector<VirtDev::Entry> log = VirtDev::Events();
    // Keeps only the open and close events, in log order, to check that the first stream closed
    // before the second opened.
    std::vector<Kind> order;
    for (const VirtDev::Entry& e : log)
        if (e.kind == Kind::WaveOpen || e.kind == Kind::WaveClose)
            order.push_back(e.kind);
    ASSERT_GE(order.size(), 3u) << VirtDev::Describe(log);
    EXPECT_EQ(order[0], Kind::WaveOpen);
    EXPECT_EQ(order[1], Kind::WaveClose);
    EXPECT_EQ(order[2], Kind::WaveOpen);
    // The first file is no longer held open by MCI.
    EXPECT_TRUE(DeleteFileA(a.c_str()));
    // Takes up to 10 notices over 3 s. The 300 ms second file must report success, whatever the
    // replaced first play reported.
    std::vector<Notice> got = Collect(3000, 10);
    bool success = false;
    for (const Notice& n : got)
        success = success || n.code == (WPARAM)MCI_NOTIFY_SUCCESSFUL;
    EXPECT_TRUE(success);
    EXPECT_EQ(wave.Stop(), 0u);
    DeleteFileA(b.c_str());
}

TEST_F(WaveTest, DestructorClosesTheDevice)
{
    std::string path = WriteWave("corvane_wave_d.wav", 3000);
    {
        CMidiWave wave;
        ASSERT_EQ(wave.Play(path.c_str(), m_window), 0u);
    }
    EXPECT_EQ(VirtDev::Count(Kind::WaveClose), 1u) << VirtDev::Describe(VirtDev::Events());
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

} // namespace
