// Times through the virtual driver: the log's clocks, long messages completed
// later on the driver's thread, input time stamps, and MCI "waveaudio" playing
// a generated file for its length.
#include <gtest/gtest.h>

#include "callback_log.h"
#include "OnTime.h"
#include "virtdev.h"
#include "WaveFile.h"

#include <string>

using midi_test::CheckTimes;
using midi_test::Timing;
using VirtDev::Kind;
using VirtDev::LongMode;

namespace {

// As in the other fixture, each test stops when the exports are missing and starts from
// ResetState.
class VirtDrvTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VirtDev::Available());
    VirtDev::ResetState();
  }
};

// Milliseconds from a ClockNow() reading up to the present.
double MsSince(LONGLONG qpc) { return midi_test::ClockMs(qpc, midi_test::ClockNow()); }

TEST_F(VirtDrvTiming, ShortMessagesCarryBothClocks) {
  // The body runs under CheckTimes, which passes in the Timing used for the range checks.
  CheckTimes([&](Timing& timing) {
    VirtDev::Clear();
    HMIDIOUT h = nullptr;
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL));
    midiOutShortMsg(h, 0x7F3C90);
    Sleep(50);
    midiOutShortMsg(h, 0x003C80);
    const auto e = VirtDev::Events(Kind::OutShort);
    ASSERT_EQ(2u, e.size());
    const double qpcMs = VirtDev::MsBetween(e[0].qpc, e[1].qpc);
    timing.Between(e[0].qpc, e[1].qpc, 45.0, 150.0, "a Sleep(50) on the fine clock");
    // The coarse ms field must agree with the qpc difference to within 3 ms.
    EXPECT_NEAR(qpcMs, static_cast<double>(e[1].ms - e[0].ms), 3.0);
    midiOutClose(h);
  });
}

// The first output, opened with the callback log. One that a failed
// assertion leaves with long messages queued is reset and closed before the
// headers and the log that the driver's thread would call back into are gone
// (declare it after them).
class OpenOutput {
 public:
  // result is initialized from midiOutOpen, which writes h. This works only because h is declared
  // before result: its default initializer runs first and is not applied after the open.
  explicit OpenOutput(CallbackLog& cb)
      : result(midiOutOpen(&h, 0, reinterpret_cast<DWORD_PTR>(&CallbackLog::Proc), cb.Instance(), CALLBACK_FUNCTION)) {}
  // Resets before closing, because a close is refused while long messages are still queued.
  ~OpenOutput() {
    if (h) {
      midiOutReset(h);
      midiOutClose(h);
    }
  }
  OpenOutput(const OpenOutput&) = delete;
  OpenOutput& operator=(const OpenOutput&) = delete;
  // Clears h whatever the close returns, so the destructor does not close the handle a second
  // time.
  MMRESULT Close() {
    const MMRESULT closed = midiOutClose(h);
    h = nullptr;
    return closed;
  }

  HMIDIOUT h = nullptr;
  const MMRESULT result;
};

struct LateCase {
  const char* name;
  LongMode mode;
  DWORD delayMs;
  DWORD bytes;
  // For Wire this is bytes × 320 µs, so 100 bytes give 32 ms and 6 bytes give 1.92 ms.
  double expectMs;  // from midiOutLongMsg to MOM_DONE
};

class LateCompletion : public VirtDrvTiming, public ::testing::WithParamInterface<LateCase> {};

// Two long messages sent back to back complete in order on the driver's thread,
// the first after its time, the second (wire) after both or (delay) after its own.
TEST_P(LateCompletion, DoneArrivesOnTheDriversThreadAfterItsTime) {
  CheckTimes([&](Timing& timing) {
    VirtDev::ResetState();
    const LateCase c = GetParam();
    VirtDev::SetLongMode(c.mode, c.delayMs);
    CallbackLog cb;
    // Both headers share this buffer of filler bytes, which starts with 0xF0 and ends with 0xF7.
    std::vector<BYTE> sx(c.bytes, 0x10);
    sx.front() = 0xF0;
    sx.back() = 0xF7;
    MIDIHDR hdr[2] = {};
    // Declared after cb, sx and hdr, so it is destroyed before them.
    OpenOutput out(cb);
    ASSERT_EQ(MMSYSERR_NOERROR, out.result);
    const HMIDIOUT h = out.h;
    for (MIDIHDR& x : hdr) {
      x.lpData = reinterpret_cast<LPSTR>(sx.data());
      x.dwBufferLength = c.bytes;
      ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(h, &x, sizeof x));
    }
    const LONGLONG t0 = midi_test::ClockNow();
    for (MIDIHDR& x : hdr) ASSERT_EQ(MMSYSERR_NOERROR, midiOutLongMsg(h, &x, sizeof x));
    // Only Wire100Bytes (32 ms) and Delay80ms reach this check. Wire6Bytes (1.92 ms) is skipped.
    if (c.expectMs >= 10) {  // a shorter completion may already have come on a loaded machine
      EXPECT_EQ(0u, cb.Count(MOM_DONE));
      EXPECT_FALSE(hdr[0].dwFlags & MHDR_DONE);
      EXPECT_TRUE(hdr[0].dwFlags & MHDR_INQUEUE);
    }
    ASSERT_TRUE(cb.Wait(MOM_DONE, 2, 2000));
    const auto done = cb.Of(MOM_DONE);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr[0]), done[0].p1);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr[1]), done[1].p1);
    // In Wire mode the messages are sent one after the other, so the second finishes at 2 × 32 =
    // 64 ms. In Delay mode both delays start at nearly the same moment.
    const double second = c.mode == LongMode::Wire ? 2 * c.expectMs : c.expectMs;
    // The window allows 1 ms early and 40 ms late, for the driver thread's wake-up.
    timing.Between(t0, done[0].qpc, c.expectMs - 1.0, c.expectMs + 40.0, "the first completion");
    timing.Between(t0, done[1].qpc, second - 1.0, second + 40.0, "the second completion");
    for (const CallbackRecord& d : done) {
      EXPECT_NE(GetCurrentThreadId(), d.thread);
      EXPECT_TRUE(d.headerFlags & MHDR_DONE);
      EXPECT_FALSE(d.headerFlags & MHDR_INQUEUE);
    }
    // Both completions come from the same driver thread, which also writes the OutLongDone entry,
    // with msg 0 because no reset returned them.
    EXPECT_EQ(done[0].thread, done[1].thread);
    const auto logged = VirtDev::Events(Kind::OutLongDone);
    ASSERT_EQ(2u, logged.size());
    EXPECT_EQ(done[0].thread, logged[0].thread);
    EXPECT_EQ(0u, logged[0].msg);
    for (MIDIHDR& x : hdr) EXPECT_EQ(MMSYSERR_NOERROR, midiOutUnprepareHeader(h, &x, sizeof x));
    EXPECT_EQ(MMSYSERR_NOERROR, out.Close());
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, LateCompletion,
                         ::testing::Values(LateCase{"Wire100Bytes", LongMode::Wire, 0, 100, 32.0},
                                           LateCase{"Wire6Bytes", LongMode::Wire, 0, 6, 1.92},
                                           LateCase{"Delay80ms", LongMode::Delay, 80, 6, 80.0}),
                         [](const ::testing::TestParamInfo<LateCase>& i) { return i.param.name; });

// The 150 ms delay lets midiOutReset run before either message completes. Both come back inside
// the reset, on the caller's thread. Waiting 300 ms, past the original delay, shows that no late
// third MOM_DONE follows.
TEST_F(VirtDrvTiming, ResetReturnsPendingLongMessagesOnceOnTheCallersThread) {
  VirtDev::SetLongMode(LongMode::Delay, 150);
  CallbackLog cb;
  BYTE sx[] = {0xF0, 0x01, 0xF7};
  MIDIHDR hdr[2] = {};
  OpenOutput out(cb);
  ASSERT_EQ(MMSYSERR_NOERROR, out.result);
  const HMIDIOUT h = out.h;
  for (MIDIHDR& x : hdr) {
    x.lpData = reinterpret_cast<LPSTR>(sx);
    x.dwBufferLength = sizeof sx;
    midiOutPrepareHeader(h, &x, sizeof x);
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutLongMsg(h, &x, sizeof x));
  }
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutReset(h));
  const auto done = cb.Of(MOM_DONE);
  ASSERT_EQ(2u, done.size());
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr[0]), done[0].p1);
  EXPECT_EQ(GetCurrentThreadId(), done[1].thread);
  EXPECT_FALSE(cb.Wait(MOM_DONE, 3, 300));
  const auto logged = VirtDev::Events(Kind::OutLongDone);
  ASSERT_EQ(2u, logged.size());
  EXPECT_EQ(1u, logged[1].msg);
  for (MIDIHDR& x : hdr) EXPECT_EQ(MMSYSERR_NOERROR, midiOutUnprepareHeader(h, &x, sizeof x));
  EXPECT_EQ(MMSYSERR_NOERROR, out.Close());
}

// The one header is reused, so each round waits for its MOM_DONE before sending again.
TEST_F(VirtDrvTiming, LongModeChangesAtRunTime) {
  CallbackLog cb;
  BYTE sx[] = {0xF0, 0x01, 0xF7};
  MIDIHDR hdr{};
  OpenOutput out(cb);
  ASSERT_EQ(MMSYSERR_NOERROR, out.result);
  const HMIDIOUT h = out.h;
  hdr.lpData = reinterpret_cast<LPSTR>(sx);
  hdr.dwBufferLength = sizeof sx;
  midiOutPrepareHeader(h, &hdr, sizeof hdr);
  const LongMode modes[] = {LongMode::Delay, LongMode::Immediate, LongMode::Delay};
  for (size_t i = 0; i < 3; ++i) {
    VirtDev::SetLongMode(modes[i], 30);
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutLongMsg(h, &hdr, sizeof hdr));
    // Only an Immediate send is already counted on return. The expected counts for the three
    // rounds are therefore 0, 2 and 2.
    EXPECT_EQ(modes[i] == LongMode::Immediate ? i + 1 : i, cb.Count(MOM_DONE));
    ASSERT_TRUE(cb.Wait(MOM_DONE, i + 1, 1000));
  }
  const auto done = cb.Of(MOM_DONE);
  EXPECT_NE(GetCurrentThreadId(), done[0].thread);
  EXPECT_EQ(GetCurrentThreadId(), done[1].thread);
  EXPECT_NE(GetCurrentThreadId(), done[2].thread);
  midiOutUnprepareHeader(h, &hdr, sizeof hdr);
  out.Close();
}

// No stamp is passed, and the stamp is expected to count from midiInStart. After Sleep(60) it must
// be at least 59, allowing 1 ms of rounding, and no more than the time measured from just after
// the start, plus 1 ms.
TEST_F(VirtDrvTiming, InputTimeStampCountsFromStart) {
  CallbackLog cb;
  HMIDIIN h = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR,
            midiInOpen(&h, 0, reinterpret_cast<DWORD_PTR>(&CallbackLog::Proc), cb.Instance(), CALLBACK_FUNCTION));
  ASSERT_EQ(MMSYSERR_NOERROR, midiInStart(h));
  const LONGLONG t0 = midi_test::ClockNow();
  Sleep(60);
  ASSERT_EQ(MMSYSERR_NOERROR, VirtDev::InjectShort(0, 0x403C90));
  const double elapsed = MsSince(t0);
  const auto data = cb.Of(MIM_DATA);
  ASSERT_EQ(1u, data.size());
  EXPECT_GE(data[0].p2, 59u);
  EXPECT_LE(static_cast<double>(data[0].p2), elapsed + 1.0);
  midiInReset(h);
  midiInClose(h);
}

// 22050 samples per second, which the WaveOpen entry's msg must repeat.
std::string WriteWave(const char* name, DWORD ms) { return midi_test::WriteTempWave(name, ms, 22050); }

// Waits for MM_MCINOTIFY to the window; returns its wParam, 0 on time-out.
WPARAM WaitNotify(HWND w, DWORD timeoutMs, LPARAM* device) {
  // The end tick and the signed difference keep the time-out correct across a wrap of
  // GetTickCount.
  const DWORD end = GetTickCount() + timeoutMs;
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, w, 0, 0, PM_REMOVE)) {
      if (m.message == MM_MCINOTIFY) {
        *device = m.lParam;
        return m.wParam;
      }
      // Other messages for the window are dispatched, so they do not block the wait.
      DispatchMessageA(&m);
    }
    const LONG left = static_cast<LONG>(end - GetTickCount());
    if (left <= 0) return 0;
    // Wakes on any new message or when the time that is left runs out.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
  }
}

class WaveAudio : public VirtDrvTiming {
 protected:
  void SetUp() override {
    VirtDrvTiming::SetUp();
    // A message-only window that receives MM_MCINOTIFY.
    window_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window_);
  }
  void TearDown() override { DestroyWindow(window_); }

  // Returns 0 when the open fails, because op starts zeroed.
  MCIDEVICEID Open(const std::string& path) {
    MCI_OPEN_PARMSA op{};
    op.lpstrDeviceType = "waveaudio";
    op.lpstrElementName = path.c_str();
    EXPECT_EQ(0u, mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&op)));
    return op.wDeviceID;
  }
  MCIERROR Play(MCIDEVICEID id) {
    MCI_PLAY_PARMS pp{};
    pp.dwCallback = reinterpret_cast<DWORD_PTR>(window_);
    // MCI_NOTIFY without MCI_WAIT returns at once, and the end of the play is posted to window_ as
    // MM_MCINOTIFY.
    return mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&pp));
  }

  HWND window_ = nullptr;
};

TEST_F(WaveAudio, PlaysForTheFilesLengthAndNotifiesSuccess) {
  CheckTimes([&](Timing& timing) {
    VirtDev::ResetState();
    const std::string path = WriteWave("virtdrv_400ms.wav", 400);
    const MCIDEVICEID id = Open(path);
    ASSERT_NE(0u, id);
    const LONGLONG t0 = midi_test::ClockNow();
    ASSERT_EQ(0u, Play(id));
    LPARAM device = 0;
    EXPECT_EQ(static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL), WaitNotify(window_, 5000, &device));
    const LONGLONG end = midi_test::ClockNow();
    EXPECT_EQ(static_cast<LPARAM>(id), device);
    timing.Between(t0, end, 390.0, 900.0, "the play of 400 ms");

    const auto opens = VirtDev::Events(Kind::WaveOpen);
    ASSERT_EQ(1u, opens.size());
    EXPECT_EQ(22050u, opens[0].msg);
    DWORD bytes = 0;
    for (const auto& e : VirtDev::Events(Kind::WaveData)) bytes += e.length;
    // 400 ms at 22050 frames per second and 2 bytes per frame is 17640 bytes at least.
    EXPECT_GE(bytes, 400u * 22050 * 2 / 1000);
    EXPECT_EQ(1u, VirtDev::Count(Kind::WaveStart));

    EXPECT_EQ(0u, mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0));
    // After the first close the id is no longer valid.
    EXPECT_EQ(static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID), mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0));
    DeleteFileA(path.c_str());
  });
}

TEST_F(WaveAudio, StopCutsThePlayShortAndCloses) {
  CheckTimes([&](Timing& timing) {
    VirtDev::ResetState();
    const std::string path = WriteWave("virtdrv_3s.wav", 3000);
    const MCIDEVICEID id = Open(path);
    ASSERT_NE(0u, id);
    const LONGLONG t0 = midi_test::ClockNow();
    ASSERT_EQ(0u, Play(id));
    Sleep(200);
    // A stop during a play with a pending notification ends it with an aborted or superseded
    // notice, not a successful one.
    EXPECT_EQ(0u, mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0));
    LPARAM device = 0;
    const WPARAM code = WaitNotify(window_, 2000, &device);
    EXPECT_TRUE(code == MCI_NOTIFY_ABORTED || code == MCI_NOTIFY_SUPERSEDED) << code;
    timing.Between(t0, midi_test::ClockNow(), 0.0, 1500.0, "a play of 3 s stopped after 200 ms");
    EXPECT_EQ(0u, mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0));
    // The WaveClose entry is waited for with a time-out rather than read at once.
    EXPECT_TRUE(VirtDev::WaitForEvents(Kind::WaveClose, 1, 1000)) << VirtDev::Describe(VirtDev::Events());
    DeleteFileA(path.c_str());
  });
}

}  // namespace
