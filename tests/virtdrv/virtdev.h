// Test side of winevirt.drv, the virtual multimedia driver that Wine's own winmm
// and mmdevapi load for the tests (the prefix of tools/wine-run.sh names it, the
// build puts it beside the test programs in bin/). Code under test calls the real
// winmm API and the real multimedia timer; this header reads what the devices got
// and steers them.
//
// Build: link the `virtdev` library (target_link_libraries(<test> PRIVATE virtdev));
// that builds the driver target `winevirt` first and links winmm. A test that uses
// the driver without this library needs add_dependencies(<test> winevirt).
//
// Devices: Wine's winmm asks the driver for its devices once per process, so the
// device set is read when the driver loads, from the environment:
//   VIRTMIDI_OUT="Port A:port;FM:fmsynth;Map:mapper"   outputs: name:technology, ';' or '|' between
//       (in CMake use '|': ';' splits a CMake list)
//       technologies: port synth sqsynth fmsynth mapper wavetable swsynth, or a number;
//       without one a hardware port (MOD_MIDIPORT)
//   VIRTMIDI_IN="In A;In B"                             inputs: names
// Unset: one output "Virtual MIDI Out 1" (port) and one input "Virtual MIDI In 1".
//   VIRTMIDI_OUT_UNREADABLE=<id>: the capabilities of that output cannot be read
//       (MMSYSERR_ERROR), as SetFail(Call::OutCaps, ...) does in-process.
//   VIRTMIDI_FIRST_SHORT_FILE=<path>: the driver makes that file when the first
//       short message arrives (for benchmarks that watch a program from outside).
// Empty or "none": no devices. At most 16 each, names up to 31 characters. Set them
// with ctest ENVIRONMENT (corvane_add_gtest ... ENVIRONMENT ...) or SetEnvironmentVariableA
// before the process's first winmm call. There is always one wave render endpoint,
// "Virtual Wave Out", that consumes audio in real time (waveOut, MCI "waveaudio").
//
// Behaviour, as a real driver:
// - Callbacks MOM_OPEN/MOM_CLOSE/MIM_OPEN/MIM_CLOSE on the opening/closing thread,
//   MOM_DONE as the long-message mode says, MIM_DATA/MIM_LONGDATA on the thread that
//   injects (tests may inject from a thread of their own).
// - One client per device (a second open: MMSYSERR_ALLOCATED). Close with long
//   messages or input buffers still queued: MIDIERR_STILLPLAYING (Wine's winmm frees the
//   handle all the same, so the device then stays taken for the process; so does an
//   injected close failure). Long message on an
//   unprepared header: MIDIERR_UNPREPARED; unprepare while queued: MIDIERR_STILLPLAYING.
// - midiOutReset returns every queued long message (MOM_DONE each, MHDR_DONE set).
//   Long messages of one device complete in order. A MOM_DONE that the driver's thread
//   is delivering while midiOutReset or midiOutClose runs is not waited for: it can
//   arrive after them (as with drivers that call back from a thread of their own).
// - A notice is logged just before its callback runs (OutOpen before MOM_OPEN,
//   OutLongDone before MOM_DONE, InData before MIM_DATA, ...): to see the callback's
//   effects, wait on the client's side.
// - midiInReset returns every queued buffer with MIM_LONGDATA and 0 bytes recorded.
// - Input time stamps are ms since midiInStart unless the test gives one.
// Everything above is logged, failed calls included (with their result); capability
// queries are not. The log, failures and long mode live as long as the process, or
// until ResetState (a test's SetUp calls it when its program runs whole).
// Note: Wine's MIDI_MAPPER sends each SysEx and reset once per mapped channel: open
// a device by id when counting messages.
//
// Use:
//   ASSERT_TRUE(VirtDev::Available());
//   VirtDev::SetLongMode(VirtDev::LongMode::Wire);
//   ... code under test plays ...
//   ASSERT_TRUE(VirtDev::WaitForEvents(VirtDev::Kind::OutClose, 1, 5000));
//   for (const VirtDev::Entry& e : VirtDev::Events(VirtDev::Kind::OutShort)) ... e.msg, e.qpc ...
#pragma once

#include "virtdrv_abi.h"

#include <string>
#include <vector>

namespace VirtDev {

struct Entry {
  Kind kind;
  UINT device;
  DWORD msg;         // short message, open flags, frames, ... (see Kind)
  MMRESULT result;   // what the driver returned for the call
  uintptr_t header;  // MIDIHDR address
  DWORD stamp;       // input time stamp (ms) given to the client
  DWORD length;      // bytes of the message or buffer
  std::vector<BYTE> bytes;
  LONGLONG qpc;      // QueryPerformanceCounter when logged
  DWORD ms;          // timeGetTime when logged
  DWORD thread;      // thread id of the call
};

// True when winevirt.drv is loaded (makes winmm load its drivers first).
bool Available();

std::vector<Entry> Events();
std::vector<Entry> Events(Kind kind);
size_t Count();
size_t Count(Kind kind);
// Waits until the log holds at least n entries (of that kind); false on time-out.
bool WaitForEvents(size_t n, DWORD timeoutMs);
bool WaitForEvents(Kind kind, size_t n, DWORD timeoutMs);
void Clear();

// Mode for long messages sent from now on; delayMs is for LongMode::Delay.
void SetLongMode(LongMode mode, DWORD delayMs = 0);
// Every later call fails with code; FailNext: the next count calls. Device kAnyDevice
// or one id; code 0 ends the failure.
void SetFail(Call call, MMRESULT code, int device = kAnyDevice);
void FailNext(Call call, MMRESULT code, LONG count = 1, int device = kAnyDevice);
void ClearFailures();
// Empty log, no failures, immediate long messages.
void ResetState();

// Input to an open, started input device: MIDIERR_NOTREADY when it is not,
// MMSYSERR_BADDEVICEID for no such device. InjectLong fills the queued buffers in
// order (MIM_LONGDATA each); MMSYSERR_NOMEM when bytes were left without a buffer.
MMRESULT InjectShort(UINT device, DWORD msg, DWORD stamp = kStampNow);
MMRESULT InjectLong(UINT device, const void* bytes, size_t length, DWORD stamp = kStampNow);

double MsBetween(LONGLONG qpcFrom, LONGLONG qpcTo);
const char* KindName(Kind kind);
// Readable lines for test failure messages.
std::string Describe(const Entry& e);
std::string Describe(const std::vector<Entry>& entries);

}  // namespace VirtDev
