// Device set from the environment, injected failures, the long-message mode and
// what the MIDI input and output devices share.
#include "drv.h"

#include <stdlib.h>
#include <string.h>

// Supplied by winmm; Client::Notify forwards every callback through it.
extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD msg,
                                      DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);

namespace virtdrv {
namespace {

DeviceSet g_devices;

// Armed while count is nonzero; a positive count drops by one per injected failure. kAnyDevice
// matches every device.
struct Failure {
  MMRESULT code = MMSYSERR_NOERROR;
  LONG count = 0;  // < 0: every call
  int device = VirtDev::kAnyDevice;
};
// Guards g_fail, g_longMode and g_longDelay. Injected takes it exclusively because it counts down.
SRWLOCK g_lock = SRWLOCK_INIT;
Failure g_fail[static_cast<size_t>(Call::Count)];
LongMode g_longMode = LongMode::Immediate;
DWORD g_longDelay = 0;

std::wstring Widen(const std::string& s) {
  wchar_t w[MAXPNAMELEN] = {};
  // MAXPNAMELEN - 1 leaves the last element zero, so the result is always terminated.
  MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, MAXPNAMELEN - 1);
  return w;
}

// Reads a variable; false when it is not set (an empty value is set).
bool ReadVariable(const char* name, std::string* value) {
  char buf[2048];
  // GetEnvironmentVariableA also returns 0 for an empty value. Clearing the error first keeps a
  // stale code from making a set but empty variable look unset.
  SetLastError(0);
  DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
  // n >= sizeof buf is the size a too-long value would need, so such a value is treated as empty.
  value->assign(buf, n < sizeof buf ? n : 0);
  return true;
}

// Splits on ';' or '|'. Empty parts are kept, so "a;;b" gives three items. At most kMaxDevices
// items are returned; the rest are dropped.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> parts;
  if (s.empty() || s == "none") return parts;
  size_t start = 0;
  while (parts.size() < kMaxDevices) {
    size_t end = s.find_first_of(";|", start);
    parts.push_back(s.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// "name:technology" with a technology word or number; without one, a hardware port.
OutPort ParseOut(const std::string& item) {
  static const struct { const char* word; WORD tech; } kTech[] = {
      {"port", MOD_MIDIPORT},     {"synth", MOD_SYNTH},     {"sqsynth", MOD_SQSYNTH},
      {"fmsynth", MOD_FMSYNTH},   {"mapper", MOD_MAPPER},   {"wavetable", MOD_WAVETABLE},
      {"swsynth", MOD_SWSYNTH},
  };
  // rfind lets the name contain colons: "X:Y:synth" gives name "X:Y" with MOD_SYNTH. "Out:7" gives
  // technology 7, and "Out:foo" keeps the whole item as a port name.
  size_t colon = item.rfind(':');
  if (colon != std::string::npos) {
    const std::string t = item.substr(colon + 1);
    for (const auto& k : kTech)
      if (_stricmp(t.c_str(), k.word) == 0) return {Widen(item.substr(0, colon)), k.tech};
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos)
      return {Widen(item.substr(0, colon)), static_cast<WORD>(atoi(t.c_str()))};
  }
  return {Widen(item), MOD_MIDIPORT};
}

}  // namespace

void LoadDevices() {
  std::string v;
  // An unset variable gives one default output; a variable that is set but empty, or "none", gives
  // no outputs.
  if (!ReadVariable("VIRTMIDI_OUT", &v)) v = "Virtual MIDI Out 1:port";
  for (const std::string& item : SplitList(v)) g_devices.outs.push_back(ParseOut(item));
  if (!ReadVariable("VIRTMIDI_IN", &v)) v = "Virtual MIDI In 1";
  for (const std::string& item : SplitList(v)) g_devices.ins.push_back(Widen(item));
  // For programs started by a test: one output whose capabilities cannot be read.
  if (ReadVariable("VIRTMIDI_OUT_UNREADABLE", &v) && !v.empty())
    g_fail[static_cast<size_t>(Call::OutCaps)] = {MMSYSERR_ERROR, -1, atoi(v.c_str())};
}

const DeviceSet& Devices() { return g_devices; }

// With count 2 and a matching device, the next two calls return the code and later calls return
// MMSYSERR_NOERROR.
MMRESULT Injected(Call call, UINT device) {
  MMRESULT code = MMSYSERR_NOERROR;
  AcquireSRWLockExclusive(&g_lock);
  Failure& f = g_fail[static_cast<size_t>(call)];
  if (f.count != 0 && (f.device == VirtDev::kAnyDevice || static_cast<UINT>(f.device) == device)) {
    code = f.code;
    if (f.count > 0) --f.count;
  }
  ReleaseSRWLockExclusive(&g_lock);
  return code;
}

LongMode CurrentLongMode(DWORD* delayMs) {
  AcquireSRWLockShared(&g_lock);
  LongMode m = g_longMode;
  *delayMs = g_longDelay;
  ReleaseSRWLockShared(&g_lock);
  return m;
}

// Checks in order: injected failure, null header, then unprepare of a queued header. The call is
// logged before the flags change, and the flags change only on success. Prepare sets PREPARED and
// clears DONE; unprepare clears only PREPARED.
MMRESULT PrepareHeader(UINT device, MIDIHDR* h, bool prepare, Call call, Kind kind) {
  MMRESULT r = Injected(call, device);
  if (!r && !h) r = MMSYSERR_INVALPARAM;
  if (!r && !prepare && (h->dwFlags & MHDR_INQUEUE)) r = MIDIERR_STILLPLAYING;
  Log({kind, device, 0, r, h, 0, h ? h->dwBufferLength : 0});
  if (!r) h->dwFlags = prepare ? (h->dwFlags | MHDR_PREPARED) & ~MHDR_DONE : h->dwFlags & ~MHDR_PREPARED;
  return r;
}

void Client::Notify(UINT msg, DWORD_PTR p1, DWORD_PTR p2) const {
  // Passes the high word of the open flags, where the CALLBACK_* type sits.
  DriverCallback(desc.dwCallback, HIWORD(flags), reinterpret_cast<HDRVR>(desc.hMidi), msg, desc.dwInstance,
                 p1, p2);
}

}  // namespace virtdrv

using namespace virtdrv;

extern "C" {

void virt_set_long_mode(uint32_t mode, DWORD delayMs) {
  AcquireSRWLockExclusive(&g_lock);
  // Any mode above Never falls back to Immediate.
  g_longMode = mode <= static_cast<uint32_t>(LongMode::Never) ? static_cast<LongMode>(mode) : LongMode::Immediate;
  g_longDelay = delayMs;
  ReleaseSRWLockExclusive(&g_lock);
}

void virt_set_fail(uint32_t call, MMRESULT code, LONG count, int device) {
  if (call >= static_cast<uint32_t>(Call::Count)) return;
  AcquireSRWLockExclusive(&g_lock);
  // A MMSYSERR_NOERROR code forces the count to 0, so the entry is disarmed rather than armed to
  // return success.
  g_fail[call] = {code, code == MMSYSERR_NOERROR ? 0 : count, device};
  ReleaseSRWLockExclusive(&g_lock);
}

void virt_clear_fails() {
  AcquireSRWLockExclusive(&g_lock);
  for (Failure& f : g_fail) f = Failure{};
  ReleaseSRWLockExclusive(&g_lock);
}

}  // extern "C"
