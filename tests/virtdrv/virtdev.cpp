/*
 * Binds the test helpers to functions exported by winevirt.drv, looks them up once per process,
 * and turns the driver's log into Entry records. Each call into the driver first checks that every
 * export resolved; when one did not, the helper does nothing and returns an empty list, zero,
 * false or MMSYSERR_NODRIVER. Read walks the log one index at a time and asks the driver twice for
 * each entry it keeps: first for the fixed fields and the count of stored bytes, then for the
 * bytes. The rest turns entries into readable text for test failure messages.
 */
#include "virtdev.h"

#include <stdio.h>

namespace VirtDev {
namespace {

// ok becomes true only when the module is found and every export binds.
struct Api {
  CountFn count = nullptr;
  EntryFn entry = nullptr;
  ClearFn clear = nullptr;
  WaitFn wait = nullptr;
  SetLongModeFn setLongMode = nullptr;
  SetFailFn setFail = nullptr;
  ClearFailsFn clearFails = nullptr;
  InjectShortFn injectShort = nullptr;
  InjectLongFn injectLong = nullptr;
  bool ok = false;
};

// The result of GetProcAddress is cast through void*; ok is ANDed, so one missing export disables
// every call.
template <typename F>
void Bind(HMODULE m, const char* name, F* fn, bool* ok) {
  *fn = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
  *ok = *ok && *fn;
}

const Api& Driver() {
  // A static local is initialized once, thread-safely; if the driver was not loaded at that
  // moment, Available stays false for the process.
  static const Api api = [] {
    Api a;
    HMODULE m = GetModuleHandleA("winevirt.drv");
    if (!m) {
      midiOutGetNumDevs();  // winmm loads its drivers on the first call
      m = GetModuleHandleA("winevirt.drv");
    }
    if (!m) return a;
    a.ok = true;
    Bind(m, "virt_count", &a.count, &a.ok);
    Bind(m, "virt_entry", &a.entry, &a.ok);
    Bind(m, "virt_clear", &a.clear, &a.ok);
    Bind(m, "virt_wait", &a.wait, &a.ok);
    Bind(m, "virt_set_long_mode", &a.setLongMode, &a.ok);
    Bind(m, "virt_set_fail", &a.setFail, &a.ok);
    Bind(m, "virt_clear_fails", &a.clearFails, &a.ok);
    Bind(m, "virt_inject_short", &a.injectShort, &a.ok);
    Bind(m, "virt_inject_long", &a.injectLong, &a.ok);
    return a;
  }();
  return api;
}

// kind -1 keeps every entry. The loop ends at the first index the driver refuses; entries of other
// kinds are skipped without fetching bytes, and a failed byte fetch ends the read with what was
// gathered.
std::vector<Entry> Read(int kind) {
  std::vector<Entry> out;
  const Api& d = Driver();
  if (!d.ok) return out;
  RawEntry raw;
  std::vector<BYTE> bytes;
  for (LONG i = 0; d.entry(i, &raw, nullptr, 0); ++i) {
    if (kind >= 0 && raw.kind != static_cast<uint32_t>(kind)) continue;
    bytes.resize(raw.stored);
    if (raw.stored && !d.entry(i, &raw, bytes.data(), raw.stored)) break;
    out.push_back({static_cast<Kind>(raw.kind), raw.device, raw.msg, raw.result, static_cast<uintptr_t>(raw.header),
                   raw.stamp, raw.length, bytes, raw.qpc, raw.ms, raw.thread});
  }
  return out;
}

}  // namespace

bool Available() { return Driver().ok; }

std::vector<Entry> Events() { return Read(-1); }
std::vector<Entry> Events(Kind kind) { return Read(static_cast<int>(kind)); }

// -1 counts entries of every kind.
size_t Count() { return Available() ? Driver().count(-1) : 0; }
size_t Count(Kind kind) { return Available() ? Driver().count(static_cast<int>(kind)) : 0; }

bool WaitForEvents(size_t n, DWORD timeoutMs) {
  // The driver's wait returns the count it reached; fewer than n means a time-out.
  return Available() && static_cast<size_t>(Driver().wait(-1, static_cast<LONG>(n), timeoutMs)) >= n;
}

bool WaitForEvents(Kind kind, size_t n, DWORD timeoutMs) {
  return Available() &&
         static_cast<size_t>(Driver().wait(static_cast<int>(kind), static_cast<LONG>(n), timeoutMs)) >= n;
}

void Clear() {
  if (Available()) Driver().clear();
}

void SetLongMode(LongMode mode, DWORD delayMs) {
  if (Available()) Driver().setLongMode(static_cast<uint32_t>(mode), delayMs);
}

// A count of -1 makes the failure apply to every later call.
void SetFail(Call call, MMRESULT code, int device) { FailNext(call, code, -1, device); }

void FailNext(Call call, MMRESULT code, LONG count, int device) {
  if (Available()) Driver().setFail(static_cast<uint32_t>(call), code, count, device);
}

void ClearFailures() {
  if (Available()) Driver().clearFails();
}

// Clears the log, then the failures, then sets immediate long messages with delay 0.
void ResetState() {
  Clear();
  ClearFailures();
  SetLongMode(LongMode::Immediate);
}

MMRESULT InjectShort(UINT device, DWORD msg, DWORD stamp) {
  return Available() ? Driver().injectShort(device, msg, stamp) : MMSYSERR_NODRIVER;
}

MMRESULT InjectLong(UINT device, const void* bytes, size_t length, DWORD stamp) {
  return Available() ? Driver().injectLong(device, static_cast<const BYTE*>(bytes), static_cast<DWORD>(length), stamp)
                     : MMSYSERR_NODRIVER;
}

// Example: 5,000,000 ticks at 10 MHz gives 500 ms.
double MsBetween(LONGLONG qpcFrom, LONGLONG qpcTo) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(qpcTo - qpcFrom) * 1000.0 / static_cast<double>(f.QuadPart);
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::OutOpen: return "OutOpen";
    case Kind::OutClose: return "OutClose";
    case Kind::OutReset: return "OutReset";
    case Kind::OutShort: return "OutShort";
    case Kind::OutLong: return "OutLong";
    case Kind::OutLongDone: return "OutLongDone";
    case Kind::OutPrepare: return "OutPrepare";
    case Kind::OutUnprepare: return "OutUnprepare";
    case Kind::OutVolume: return "OutVolume";
    case Kind::InOpen: return "InOpen";
    case Kind::InClose: return "InClose";
    case Kind::InPrepare: return "InPrepare";
    case Kind::InUnprepare: return "InUnprepare";
    case Kind::InAddBuffer: return "InAddBuffer";
    case Kind::InStart: return "InStart";
    case Kind::InStop: return "InStop";
    case Kind::InReset: return "InReset";
    case Kind::InData: return "InData";
    case Kind::InLongData: return "InLongData";
    case Kind::WaveOpen: return "WaveOpen";
    case Kind::WaveStart: return "WaveStart";
    case Kind::WaveStop: return "WaveStop";
    case Kind::WaveReset: return "WaveReset";
    case Kind::WaveData: return "WaveData";
    case Kind::WaveClose: return "WaveClose";
  }
  // "?" is returned for values outside the listed kinds.
  return "?";
}

std::string Describe(const Entry& e) {
  char line[160];
  // The 160-byte buffer truncates longer lines; msg is shown as six hex digits.
  snprintf(line, sizeof line, "%-12s dev %u msg %06lX result %u len %lu stamp %lu ms %lu thread %lu",
           KindName(e.kind), e.device, static_cast<unsigned long>(e.msg), e.result,
           static_cast<unsigned long>(e.length), static_cast<unsigned long>(e.stamp),
           static_cast<unsigned long>(e.ms), static_cast<unsigned long>(e.thread));
  std::string s = line;
  // At most 16 data bytes are shown, followed by " ..." when there are more.
  for (size_t i = 0; i < e.bytes.size() && i < 16; ++i) {
    snprintf(line, sizeof line, " %02X", e.bytes[i]);
    s += line;
  }
  if (e.bytes.size() > 16) s += " ...";
  return s;
}

std::string Describe(const std::vector<Entry>& entries) {
  std::string s;
  // One line per entry, each ending in a newline; an empty list gives an empty string.
  for (const Entry& e : entries) s += Describe(e) + "\n";
  return s;
}

}  // namespace VirtDev
