// The driver's log of everything its devices received, read by the tests.
#include "drv.h"

namespace virtdrv {
namespace {

// Owns a copy of the stored bytes, so entries never point into client buffers.
struct Item {
  VirtDev::RawEntry raw;
  std::vector<BYTE> bytes;
};

// g_perKind is indexed by kind % kKinds; the static_assert keeps WaveClose inside the counters.
constexpr size_t kKinds = 64;  // above every Kind value
constexpr size_t kReserve = 1 << 14;
static_assert(static_cast<size_t>(Kind::WaveClose) < kKinds, "a Kind beyond the counters");

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_grown = CONDITION_VARIABLE_INIT;
std::vector<Item> g_items;
LONG g_perKind[kKinds];

// Set by the first OutShort and never cleared, virt_clear included, so the file is made at most
// once per process.
LONG g_firstShortMarked;

// Benchmarks watching a program from outside learn when its first short
// message arrived: the file VIRTMIDI_FIRST_SHORT_FILE names is made then.
void MarkFirstShort() {
  if (InterlockedExchange(&g_firstShortMarked, 1)) return;
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("VIRTMIDI_FIRST_SHORT_FILE", path, sizeof path);
  // 0 means unset; n >= sizeof path means the path does not fit.
  if (n == 0 || n >= sizeof path) return;
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// The caller holds g_lock. A negative kind counts every entry; a kind beyond the counters counts
// 0.
LONG CountLocked(int kind) {
  if (kind < 0) return static_cast<LONG>(g_items.size());
  return static_cast<size_t>(kind) < kKinds ? g_perKind[kind] : 0;
}

}  // namespace

LONGLONG QpcNow() {
  LARGE_INTEGER q;
  QueryPerformanceCounter(&q);
  return q.QuadPart;
}

LONGLONG QpcFrequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

// Copies the bytes and takes the time before locking, so the lock covers only the counter and the
// push. stored is forced to 0 when bytes is null.
void Log(const Record& r) {
  Item it{};
  it.raw.kind = static_cast<uint32_t>(r.kind);
  it.raw.device = r.device;
  it.raw.msg = r.msg;
  it.raw.result = r.result;
  it.raw.header = reinterpret_cast<uintptr_t>(r.header);
  it.raw.stamp = r.stamp;
  it.raw.length = r.length;
  it.raw.stored = r.bytes ? r.stored : 0;
  it.raw.thread = GetCurrentThreadId();
  it.raw.qpc = QpcNow();
  it.raw.ms = timeGetTime();
  if (it.raw.stored) {
    const BYTE* b = static_cast<const BYTE*>(r.bytes);
    it.bytes.assign(b, b + it.raw.stored);
  }
  AcquireSRWLockExclusive(&g_lock);
  if (g_items.empty()) g_items.reserve(kReserve);  // no moves while a piece plays
  ++g_perKind[it.raw.kind % kKinds];
  g_items.push_back(std::move(it));
  ReleaseSRWLockExclusive(&g_lock);
  // Woken after release, so virt_wait threads wake to an unlocked log.
  WakeAllConditionVariable(&g_grown);
  if (r.kind == Kind::OutShort) MarkFirstShort();
}

}  // namespace virtdrv

using namespace virtdrv;

extern "C" {

LONG virt_count(int kind) {
  AcquireSRWLockShared(&g_lock);
  LONG n = CountLocked(kind);
  ReleaseSRWLockShared(&g_lock);
  return n;
}

// Copies at most capacity bytes, but out->stored still carries the full count, so the caller can
// tell when its copy was cut. An index out of range returns FALSE and leaves both outputs
// unwritten.
BOOL virt_entry(LONG index, VirtDev::RawEntry* out, BYTE* bytes, DWORD capacity) {
  AcquireSRWLockShared(&g_lock);
  BOOL ok = index >= 0 && static_cast<size_t>(index) < g_items.size();
  if (ok) {
    const Item& it = g_items[index];
    *out = it.raw;
    DWORD n = it.raw.stored < capacity ? it.raw.stored : capacity;
    if (n) memcpy(bytes, it.bytes.data(), n);
  }
  ReleaseSRWLockShared(&g_lock);
  return ok;
}

void virt_clear() {
  AcquireSRWLockExclusive(&g_lock);
  g_items.clear();
  for (LONG& n : g_perKind) n = 0;
  ReleaseSRWLockExclusive(&g_lock);
}

LONG virt_wait(int kind, LONG count, DWORD timeoutMs) {
  // The deadline is in QPC ticks: 500 ms at 10,000,000 Hz is 5,000,000 ticks past now.
  const LONGLONG end = QpcNow() + static_cast<LONGLONG>(timeoutMs) * QpcFrequency() / 1000;
  // Taken exclusively because SleepConditionVariableSRW with flags 0 expects an exclusive hold.
  AcquireSRWLockExclusive(&g_lock);
  LONG n = CountLocked(kind);
  while (n < count) {
    const LONGLONG left = (end - QpcNow()) * 1000 / QpcFrequency();
    if (left <= 0) break;
    // The +1 rounds up the truncated milliseconds. The count reached is returned, which may be
    // below count after a timeout.
    SleepConditionVariableSRW(&g_grown, &g_lock, static_cast<DWORD>(left) + 1, 0);
    n = CountLocked(kind);
  }
  ReleaseSRWLockExclusive(&g_lock);
  return n;
}

}  // extern "C"
