// The virtual driver through the real winmm API: default devices, callbacks,
// the log, long messages, injected failures and MIDI input.
#include <gtest/gtest.h>

#include "OwnProcess.h"
#include "callback_log.h"
#include "virtdev.h"

#include <functional>

using VirtDev::Call;
using VirtDev::Kind;
using VirtDev::LongMode;

namespace {

// Every test fails at once when the driver's test exports are not found. Each test then starts
// from VirtDev::ResetState, so it does not see the log or settings left by an earlier test.
class VirtDrv : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VirtDev::Available());
    VirtDev::ResetState();
  }
};

// Uses EXPECT rather than ASSERT because an ASSERT cannot be used in a function that returns a
// value. On failure the test goes on with a null handle.
HMIDIOUT OpenOut(CallbackLog& log, UINT id = 0) {
  HMIDIOUT h = nullptr;
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, id, reinterpret_cast<DWORD_PTR>(&CallbackLog::Proc), log.Instance(),
                                          CALLBACK_FUNCTION));
  return h;
}

HMIDIIN OpenIn(CallbackLog& log) {
  HMIDIIN h = nullptr;
  EXPECT_EQ(MMSYSERR_NOERROR,
            midiInOpen(&h, 0, reinterpret_cast<DWORD_PTR>(&CallbackLog::Proc), log.Instance(), CALLBACK_FUNCTION));
  return h;
}

// Not const because MIDIHDR::lpData is a non-const pointer. Every header from SysExHeader points
// at this one array, so nothing may write to it.
BYTE kSysEx[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Returns an unprepared header each time (dwFlags zero), with the length of the whole message.
MIDIHDR SysExHeader() {
  MIDIHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(kSysEx);
  h.dwBufferLength = sizeof kSysEx;
  return h;
}

// Input buffers of `size` bytes, prepared and queued on the device.
struct InputBuffers {
  // All buffers share one contiguous vector, and each header points at its own slice. Neither
  // vector may be resized afterwards, and the object must outlive the time its headers are queued
  // on the device, because the driver holds the header addresses.
  InputBuffers(HMIDIIN h, size_t count, DWORD size) : data(count * size), hdr(count) {
    for (size_t i = 0; i < count; ++i) {
      hdr[i].lpData = &data[i * size];
      hdr[i].dwBufferLength = size;
      EXPECT_EQ(MMSYSERR_NOERROR, midiInPrepareHeader(h, &hdr[i], sizeof hdr[i]));
      EXPECT_EQ(MMSYSERR_NOERROR, midiInAddBuffer(h, &hdr[i], sizeof hdr[i]));
    }
  }
  std::vector<char> data;
  std::vector<MIDIHDR> hdr;
};

// Runs with no device lists in the environment, so this checks the built-in names and the MIDI
// port technology of the single output.
TEST_F(VirtDrv, DefaultDeviceSetIsOnePortOutAndOneIn) {
  ASSERT_EQ(1u, midiOutGetNumDevs());
  MIDIOUTCAPSA oc{};
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCapsA(0, &oc, sizeof oc));
  EXPECT_STREQ("Virtual MIDI Out 1", oc.szPname);
  EXPECT_EQ(MOD_MIDIPORT, oc.wTechnology);
  ASSERT_EQ(1u, midiInGetNumDevs());
  MIDIINCAPSA ic{};
  ASSERT_EQ(MMSYSERR_NOERROR, midiInGetDevCapsA(0, &ic, sizeof ic));
  EXPECT_STREQ("Virtual MIDI In 1", ic.szPname);
  EXPECT_GE(waveOutGetNumDevs(), 1u);
}

// MOM_OPEN and MOM_CLOSE have both been recorded by the time each call returns. Because SetUp
// reset the log, exactly two entries are expected, and OutOpen's msg holds the open flags passed
// to midiOutOpen.
TEST_F(VirtDrv, OpenAndCloseCallBackOnTheCallersThread) {
  CallbackLog cb;
  HMIDIOUT h = OpenOut(cb);
  ASSERT_EQ(1u, cb.Count(MOM_OPEN));
  EXPECT_EQ(GetCurrentThreadId(), cb.Of(MOM_OPEN)[0].thread);
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutClose(h));
  ASSERT_EQ(1u, cb.Count(MOM_CLOSE));
  EXPECT_EQ(GetCurrentThreadId(), cb.Of(MOM_CLOSE)[0].thread);

  const auto events = VirtDev::Events();
  ASSERT_EQ(2u, events.size()) << VirtDev::Describe(events);
  EXPECT_EQ(Kind::OutOpen, events[0].kind);
  EXPECT_EQ(static_cast<DWORD>(CALLBACK_FUNCTION), events[0].msg);
  EXPECT_EQ(Kind::OutClose, events[1].kind);
  EXPECT_EQ(GetCurrentThreadId(), events[1].thread);
}

// The refused second open is still logged, with MMSYSERR_ALLOCATED as its result, and it produces
// no second MOM_OPEN.
TEST_F(VirtDrv, SecondOpenOfADeviceIsAllocated) {
  CallbackLog cb;
  HMIDIOUT h = OpenOut(cb);
  HMIDIOUT second = nullptr;
  EXPECT_EQ(MMSYSERR_ALLOCATED, midiOutOpen(&second, 0, 0, 0, CALLBACK_NULL));
  EXPECT_EQ(1u, cb.Count(MOM_OPEN));
  const auto opens = VirtDev::Events(Kind::OutOpen);
  ASSERT_EQ(2u, opens.size());
  EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_ALLOCATED), opens[1].result);
  midiOutClose(h);
}

TEST_F(VirtDrv, ShortMessagesAreLoggedInOrderWithTimeAndThread) {
  CallbackLog cb;
  HMIDIOUT h = OpenOut(cb);
  // Drops the OutOpen entry so that only the four short messages are counted.
  VirtDev::Clear();
  const DWORD msgs[] = {0x7F3C90, 0x003C80, 0x0040B0, 0x000AC0};
  for (DWORD m : msgs) ASSERT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(h, m));
  const auto events = VirtDev::Events(Kind::OutShort);
  ASSERT_EQ(4u, events.size());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(msgs[i], events[i].msg);
    EXPECT_EQ(0u, events[i].device);
    EXPECT_EQ(GetCurrentThreadId(), events[i].thread);
    if (i) {
      // Entries are appended in call order, so both clocks must be non-decreasing from one entry
      // to the next.
      EXPECT_GE(events[i].qpc, events[i - 1].qpc);
      EXPECT_GE(events[i].ms, events[i - 1].ms);
    }
  }
  EXPECT_EQ(4u, VirtDev::Count());
  VirtDev::Clear();
  EXPECT_EQ(0u, VirtDev::Count());
  midiOutClose(h);
}

// Immediate is the default long mode. MOM_DONE is already counted when midiOutLongMsg returns, and
// its p1 is the address of the caller's header.
TEST_F(VirtDrv, ImmediateLongMessageIsDoneInsideTheCall) {
  CallbackLog cb;
  HMIDIOUT h = OpenOut(cb);
  MIDIHDR hdr = SysExHeader();
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(h, &hdr, sizeof hdr));
  EXPECT_TRUE(hdr.dwFlags & MHDR_PREPARED);
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutLongMsg(h, &hdr, sizeof hdr));
  ASSERT_EQ(1u, cb.Count(MOM_DONE));
  const CallbackRecord done = cb.Of(MOM_DONE)[0];
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr), done.p1);
  EXPECT_EQ(GetCurrentThreadId(), done.thread);
  EXPECT_TRUE(done.headerFlags & MHDR_DONE);
  EXPECT_FALSE(done.headerFlags & MHDR_INQUEUE);
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutUnprepareHeader(h, &hdr, sizeof hdr));
  EXPECT_FALSE(hdr.dwFlags & MHDR_PREPARED);

  const auto longs = VirtDev::Events(Kind::OutLong);
  ASSERT_EQ(1u, longs.size());
  EXPECT_EQ(std::vector<BYTE>(kSysEx, kSysEx + sizeof kSysEx), longs[0].bytes);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&hdr), longs[0].header);
  EXPECT_EQ(1u, VirtDev::Count(Kind::OutLongDone));
  EXPECT_EQ(1u, VirtDev::Count(Kind::OutPrepare));
  EXPECT_EQ(1u, VirtDev::Count(Kind::OutUnprepare));
  midiOutClose(h);
}

// In Never mode, a 100 ms wait shows that no completion comes. The header stays MHDR_INQUEUE, so
// unpreparing it or sending it again is refused. Only midiOutReset returns it, on the caller's
// thread, logged with msg 1.
TEST_F(VirtDrv, NeverCompletedLongMessageComesBackOnlyByReset) {
  VirtDev::SetLongMode(LongMode::Never);
  CallbackLog cb;
  HMIDIOUT h = OpenOut(cb);
  MIDIHDR hdr = SysExHeader();
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(h, &hdr, sizeof hdr));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutLongMsg(h, &hdr, sizeof hdr));
  EXPECT_FALSE(cb.Wait(MOM_DONE, 1, 100));
  EXPECT_TRUE(hdr.dwFlags & MHDR_INQUEUE);
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiOutUnprepareHeader(h, &hdr, sizeof hdr));
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiOutLongMsg(h, &hdr, sizeof hdr));

  ASSERT_EQ(MMSYSERR_NOERROR, midiOutReset(h));
  ASSERT_EQ(1u, cb.Count(MOM_DONE));
  EXPECT_EQ(GetCurrentThreadId(), cb.Of(MOM_DONE)[0].thread);
  EXPECT_TRUE(hdr.dwFlags & MHDR_DONE);
  const auto done = VirtDev::Events(Kind::OutLongDone);
  ASSERT_EQ(1u, done.size());
  EXPECT_EQ(1u, done[0].msg);
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutUnprepareHeader(h, &hdr, sizeof hdr));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutClose(h));
}

// Wine's winmm frees the handle even when the driver refuses the close, so the
// device stays open in the driver for the rest of the process: a process of its own.
TEST_F(VirtDrv, CloseWithQueuedBuffersIsRefusedAndTheDeviceStaysTaken) {
  // When RanInChildProcess() is true, the body is skipped here, because this test needs a process
  // of its own.
  if (midi_test::RanInChildProcess()) return;
  VirtDev::SetLongMode(LongMode::Never);
  CallbackLog cb;
  HMIDIOUT out = OpenOut(cb);
  MIDIHDR oh = SysExHeader();
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutPrepareHeader(out, &oh, sizeof oh));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutLongMsg(out, &oh, sizeof oh));
  // The close is refused while the long message is still queued. No MOM_CLOSE follows, and the
  // device stays allocated to this process.
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiOutClose(out));
  EXPECT_EQ(0u, cb.Count(MOM_CLOSE));
  HMIDIOUT again = nullptr;
  EXPECT_EQ(MMSYSERR_ALLOCATED, midiOutOpen(&again, 0, 0, 0, CALLBACK_NULL));

  // The same callback log serves the input. One buffer is queued but never returned, so
  // midiInClose is refused too, and that refusal is logged with its result.
  HMIDIIN in = OpenIn(cb);
  InputBuffers queued(in, 1, 8);
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiInClose(in));
  EXPECT_EQ(0u, cb.Count(MIM_CLOSE));
  const auto closes = VirtDev::Events(Kind::InClose);
  ASSERT_EQ(1u, closes.size());
  EXPECT_EQ(static_cast<MMRESULT>(MIDIERR_STILLPLAYING), closes[0].result);
}

// An unprepared header is rejected, and the rejected call still leaves an OutLong entry carrying
// the error.
TEST_F(VirtDrv, LongMessageNeedsAPreparedHeader) {
  CallbackLog cb;
  HMIDIOUT h = OpenOut(cb);
  MIDIHDR hdr = SysExHeader();
  EXPECT_EQ(MIDIERR_UNPREPARED, midiOutLongMsg(h, &hdr, sizeof hdr));
  EXPECT_EQ(0u, cb.Count(MOM_DONE));
  const auto longs = VirtDev::Events(Kind::OutLong);
  ASSERT_EQ(1u, longs.size());
  EXPECT_EQ(static_cast<MMRESULT>(MIDIERR_UNPREPARED), longs[0].result);
  midiOutClose(h);
}

// One winmm call per driver call whose failure can be injected. Each leaves its
// device open (a failed close keeps it taken for good): each in a process of its own.
struct FailCase {
  // The name is also used as the gtest parameter name.
  const char* name;
  Call call;
  MMRESULT code;
  // Performs whatever opening and preparing the call needs, then returns the result of the one
  // call that is meant to fail.
  std::function<MMRESULT()> run;
};

// The parameter is an index into FailCases().
class InjectedFailure : public VirtDrv, public ::testing::WithParamInterface<int> {};

// FailCases() is called both for the parameter names and inside each test. The handles, buffer and
// header are static so that the lambdas can reach them without captures and so they live for the
// whole process.
std::vector<FailCase> FailCases() {
  static CallbackLog cb;
  static HMIDIOUT out;
  static HMIDIIN in;
  static char buf[16];
  static MIDIHDR hdr;
  // The results of these set-up calls are ignored inside the cases. Only the last call's result is
  // compared with the injected code.
  auto openOut = [] { return midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL); };
  auto openIn = [] { return midiInOpen(&in, 0, reinterpret_cast<DWORD_PTR>(&CallbackLog::Proc), cb.Instance(),
                                       CALLBACK_FUNCTION); };
  auto outHeader = [openOut] {
    openOut();
    hdr = SysExHeader();
  };
  auto inHeader = [openIn] {
    openIn();
    hdr = MIDIHDR{};
    hdr.lpData = buf;
    hdr.dwBufferLength = sizeof buf;
  };
  // Holds one entry per Call value before Count, 17 in all, and that number must match the Range
  // in INSTANTIATE_TEST_SUITE_P.
  return {
      {"OutCaps", Call::OutCaps, MMSYSERR_NODRIVER, [] { MIDIOUTCAPSA c; return midiOutGetDevCapsA(0, &c, sizeof c); }},
      {"OutOpen", Call::OutOpen, MMSYSERR_NOMEM, openOut},
      {"OutClose", Call::OutClose, MMSYSERR_ERROR, [openOut] { openOut(); return midiOutClose(out); }},
      {"OutShort", Call::OutShort, MIDIERR_NOTREADY, [openOut] { openOut(); return midiOutShortMsg(out, 0x403C90); }},
      {"OutPrepare", Call::OutPrepare, MMSYSERR_NOMEM,
       [outHeader] { outHeader(); return midiOutPrepareHeader(out, &hdr, sizeof hdr); }},
      {"OutUnprepare", Call::OutUnprepare, MMSYSERR_ERROR,
       [outHeader] { outHeader(); midiOutPrepareHeader(out, &hdr, sizeof hdr);
                     // The header is prepared first, so the unprepare is made on a prepared
                     // header.
                     return midiOutUnprepareHeader(out, &hdr, sizeof hdr); }},
      {"OutLong", Call::OutLong, MIDIERR_NOTREADY,
       [outHeader] { outHeader(); midiOutPrepareHeader(out, &hdr, sizeof hdr); return midiOutLongMsg(out, &hdr, sizeof hdr); }},
      {"OutReset", Call::OutReset, MMSYSERR_ERROR, [openOut] { openOut(); return midiOutReset(out); }},
      {"InCaps", Call::InCaps, MMSYSERR_NODRIVER, [] { MIDIINCAPSA c; return midiInGetDevCapsA(0, &c, sizeof c); }},
      {"InOpen", Call::InOpen, MMSYSERR_ALLOCATED, openIn},
      {"InClose", Call::InClose, MMSYSERR_ERROR, [openIn] { openIn(); return midiInClose(in); }},
      {"InPrepare", Call::InPrepare, MMSYSERR_NOMEM,
       [inHeader] { inHeader(); return midiInPrepareHeader(in, &hdr, sizeof hdr); }},
      {"InUnprepare", Call::InUnprepare, MMSYSERR_ERROR,
       [inHeader] { inHeader(); midiInPrepareHeader(in, &hdr, sizeof hdr); return midiInUnprepareHeader(in, &hdr, sizeof hdr); }},
      {"InAddBuffer", Call::InAddBuffer, MIDIERR_NOTREADY,
       [inHeader] { inHeader(); midiInPrepareHeader(in, &hdr, sizeof hdr); return midiInAddBuffer(in, &hdr, sizeof hdr); }},
      {"InStart", Call::InStart, MMSYSERR_ERROR, [openIn] { openIn(); return midiInStart(in); }},
      {"InStop", Call::InStop, MMSYSERR_ERROR, [openIn] { openIn(); return midiInStop(in); }},
      {"InReset", Call::InReset, MMSYSERR_ERROR, [openIn] { openIn(); return midiInReset(in); }},
  };
}

// FailNext is given only the call and the code. The caps calls are left out of the log check
// because Kind has no entry for them. For every other call, the last logged entry must carry the
// injected code.
TEST_P(InjectedFailure, ReturnsTheDriversCodeThroughWinmm) {
  if (midi_test::RanInChildProcess()) return;
  const FailCase c = FailCases()[GetParam()];
  VirtDev::FailNext(c.call, c.code);
  EXPECT_EQ(c.code, c.run()) << c.name;
  const auto events = VirtDev::Events();
  if (c.call != Call::OutCaps && c.call != Call::InCaps) {
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(c.code, events.back().result) << VirtDev::Describe(events);
  }
}

// Range is half-open, so 0 to 16 gives the 17 cases.
INSTANTIATE_TEST_SUITE_P(Calls, InjectedFailure, ::testing::Range(0, 17),
                         [](const ::testing::TestParamInfo<int>& i) { return FailCases()[i.param].name; });

// A count of 2 fails exactly two calls and then stops on its own. SetFail with no count keeps
// failing until it is set back to MMSYSERR_NOERROR. Aimed at device 5, it leaves device 0 alone.
// That gives 2+1+3+1+1 = 8 logged shorts.
TEST_F(VirtDrv, FailuresCountDownStayOrHitOneDevice) {
  HMIDIOUT h = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL));
  VirtDev::FailNext(Call::OutShort, MIDIERR_NOTREADY, 2);
  EXPECT_EQ(MIDIERR_NOTREADY, midiOutShortMsg(h, 0x403C90));
  EXPECT_EQ(MIDIERR_NOTREADY, midiOutShortMsg(h, 0x403C90));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(h, 0x403C90));

  VirtDev::SetFail(Call::OutShort, MMSYSERR_ERROR);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MMSYSERR_ERROR, midiOutShortMsg(h, 0x403C90));
  VirtDev::SetFail(Call::OutShort, MMSYSERR_NOERROR);
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(h, 0x403C90));

  VirtDev::SetFail(Call::OutShort, MMSYSERR_ERROR, 5);  // another device only
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(h, 0x403C90));

  const auto shorts = VirtDev::Events(Kind::OutShort);
  ASSERT_EQ(8u, shorts.size());
  EXPECT_EQ(static_cast<MMRESULT>(MIDIERR_NOTREADY), shorts[0].result);
  EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_NOERROR), shorts[2].result);
  midiOutClose(h);
}

// Injection before midiInStart returns MIDIERR_NOTREADY, and device 1 does not exist in the
// default set. Once input is started, the message and stamp 1234 arrive as p1 and p2, already
// recorded when InjectShort returns, on the injecting thread.
TEST_F(VirtDrv, InjectedInputArrivesAtTheInputCallback) {
  CallbackLog cb;
  HMIDIIN h = OpenIn(cb);
  ASSERT_EQ(1u, cb.Count(MIM_OPEN));
  EXPECT_EQ(MIDIERR_NOTREADY, VirtDev::InjectShort(0, 0x403C90, 5));  // not started
  EXPECT_EQ(MMSYSERR_BADDEVICEID, VirtDev::InjectShort(1, 0x403C90, 5));
  ASSERT_EQ(MMSYSERR_NOERROR, midiInStart(h));
  ASSERT_EQ(MMSYSERR_NOERROR, VirtDev::InjectShort(0, 0x403C90, 1234));
  const auto data = cb.Of(MIM_DATA);
  ASSERT_EQ(1u, data.size());
  EXPECT_EQ(0x403C90u, data[0].p1);
  EXPECT_EQ(1234u, data[0].p2);
  EXPECT_EQ(GetCurrentThreadId(), data[0].thread);
  const auto logged = VirtDev::Events(Kind::InData);
  ASSERT_EQ(1u, logged.size());
  EXPECT_EQ(1234u, logged[0].stamp);
  EXPECT_EQ(MMSYSERR_NOERROR, midiInStop(h));
  EXPECT_EQ(MIDIERR_NOTREADY, VirtDev::InjectShort(0, 0x403C90, 5));
  EXPECT_EQ(MMSYSERR_NOERROR, midiInClose(h));
  EXPECT_EQ(1u, cb.Count(MIM_CLOSE));
}

// The 12 bytes fill the two 8-byte buffers in queue order: the first holds bytes 0 to 7 and the
// second holds bytes 8 to 11. The stamp 777 is expected on the second buffer, which closes the
// message.
TEST_F(VirtDrv, InjectedLongDataFillsTheQueuedBuffersInOrder) {
  CallbackLog cb;
  HMIDIIN h = OpenIn(cb);
  InputBuffers in(h, 2, 8);
  std::vector<MIDIHDR>& hdr = in.hdr;
  ASSERT_EQ(MMSYSERR_NOERROR, midiInStart(h));
  const BYTE sx[12] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0x01, 0x02, 0x03, 0xF7};
  ASSERT_EQ(MMSYSERR_NOERROR, VirtDev::InjectLong(0, sx, sizeof sx, 777));
  const auto got = cb.Of(MIM_LONGDATA);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr[0]), got[0].p1);
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr[1]), got[1].p1);
  EXPECT_EQ(std::vector<BYTE>(sx, sx + 8), got[0].data);
  EXPECT_EQ(std::vector<BYTE>(sx + 8, sx + 12), got[1].data);
  EXPECT_EQ(777u, got[1].p2);
  EXPECT_TRUE(got[1].headerFlags & MHDR_DONE);
  EXPECT_FALSE(got[1].headerFlags & MHDR_INQUEUE);
  EXPECT_EQ(2u, VirtDev::Count(Kind::InLongData));
  // No buffer left: the bytes are dropped.
  EXPECT_EQ(MMSYSERR_NOMEM, VirtDev::InjectLong(0, sx, sizeof sx, 778));
  EXPECT_EQ(2u, cb.Count(MIM_LONGDATA));
  for (MIDIHDR& x : hdr) EXPECT_EQ(MMSYSERR_NOERROR, midiInUnprepareHeader(h, &x, sizeof x));
  EXPECT_EQ(MMSYSERR_NOERROR, midiInClose(h));
}

// Unpreparing a header that is still queued is refused. midiInReset then returns all three buffers
// in queue order with zero bytes recorded, each logged as InLongData with msg 1 and length 0.
TEST_F(VirtDrv, InputResetReturnsEveryQueuedBufferEmpty) {
  CallbackLog cb;
  HMIDIIN h = OpenIn(cb);
  InputBuffers in(h, 3, 16);
  std::vector<MIDIHDR>& hdr = in.hdr;
  ASSERT_EQ(MMSYSERR_NOERROR, midiInStart(h));
  EXPECT_EQ(MIDIERR_STILLPLAYING, midiInUnprepareHeader(h, &hdr[0], sizeof hdr[0]));
  ASSERT_EQ(MMSYSERR_NOERROR, midiInReset(h));
  const auto got = cb.Of(MIM_LONGDATA);
  ASSERT_EQ(3u, got.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&hdr[i]), got[i].p1);
    EXPECT_EQ(0u, got[i].bytesRecorded);
    EXPECT_TRUE(got[i].headerFlags & MHDR_DONE);
  }
  EXPECT_EQ(MIDIERR_NOTREADY, VirtDev::InjectShort(0, 0x403C90, 5));  // reset stops input
  for (MIDIHDR& x : hdr) EXPECT_EQ(MMSYSERR_NOERROR, midiInUnprepareHeader(h, &x, sizeof x));
  EXPECT_EQ(MMSYSERR_NOERROR, midiInClose(h));
  const auto returned = VirtDev::Events(Kind::InLongData);
  ASSERT_EQ(3u, returned.size());
  EXPECT_EQ(1u, returned[0].msg);
  EXPECT_EQ(0u, returned[0].length);
}

// Opened through MIDI_MAPPER, the message still reaches the driver's device 0, and the driver logs
// exactly one open and one close.
TEST_F(VirtDrv, MapperPlaysOnTheDevice) {
  HMIDIOUT h = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(h, 0x7F3C90));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutClose(h));
  const auto shorts = VirtDev::Events(Kind::OutShort);
  ASSERT_EQ(1u, shorts.size()) << VirtDev::Describe(VirtDev::Events());
  EXPECT_EQ(0x7F3C90u, shorts[0].msg);
  EXPECT_EQ(1u, VirtDev::Count(Kind::OutOpen));
  EXPECT_EQ(1u, VirtDev::Count(Kind::OutClose));
}

// The value given to midiOutSetVolume must come back unchanged from midiOutGetVolume and also
// appear in the OutVolume entry's msg.
TEST_F(VirtDrv, VolumeIsKeptAndLogged) {
  HMIDIOUT h = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutSetVolume(h, 0x80004000));
  DWORD v = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetVolume(h, &v));
  EXPECT_EQ(0x80004000u, v);
  const auto vol = VirtDev::Events(Kind::OutVolume);
  ASSERT_EQ(1u, vol.size());
  EXPECT_EQ(0x80004000u, vol[0].msg);
  midiOutClose(h);
}

}  // namespace
