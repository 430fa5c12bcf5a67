// MIDI output devices (modMessage) and the thread that completes long messages.
#include "drv.h"

#include <deque>

namespace virtdrv {
namespace {

// Due time meaning "never": no QPC reading reaches it, so a queue head with it is never ready, and
// a next of kNever makes Worker wait without a time-out.
constexpr LONGLONG kNever = 0x7FFFFFFFFFFFFFFF;

// One queued long message: the client's header and the QPC tick at or after which Worker completes
// it.
struct Pending {
  MIDIHDR* header;
  LONGLONG due;  // QPC ticks
};

// State of one output device; open, client, queue and wireFree are read and written under g_lock.
struct OutDevice {
  bool open = false;
  Client client;
  // Starts with all bits set and changes only through MODM_SETVOLUME; Open and Close leave it as
  // it is.
  DWORD volume = 0xFFFFFFFF;
  std::deque<Pending> queue;  // long messages not yet done, in order
  // Used only in Wire mode; Open and Reset set it to 0, so the next message is timed from the
  // current time.
  LONGLONG wireFree = 0;      // when the wire has sent the queued bytes
};

// g_lock guards g_out and g_workerStarted; Queue signals g_queued so that Worker scans the queues
// again after a new message.
SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_queued = CONDITION_VARIABLE_INIT;
OutDevice g_out[kMaxDevices];
// Set under g_lock by the first Queue that starts Worker and never cleared, so only one worker
// thread is created.
bool g_workerStarted = false;

// Keeps the other flags; every caller does this before Complete, so the header already reads as
// finished when MOM_DONE arrives.
void MarkDone(MIDIHDR* h) { h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE; }

// Called without g_lock held, because the client's callback may call back into the driver and an
// SRW lock is not recursive. Reset logs msg 1, normal completion logs 0.
void Complete(UINT dev, const Client& client, MIDIHDR* h, bool byReset) {
  Log({Kind::OutLongDone, dev, byReset ? 1u : 0u, MMSYSERR_NOERROR, h});
  client.Notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(h), 0);
}

// Holds g_lock except while it sleeps or delivers a callback. It reads only queue heads, because
// Queue keeps due times within one queue non-decreasing. When several devices are ready, the
// lowest id is served first.
DWORD WINAPI Worker(void*) {
  AcquireSRWLockExclusive(&g_lock);
  for (;;) {
    const LONGLONG now = QpcNow();
    LONGLONG next = kNever;
    UINT ready = kMaxDevices;
    // The scan stops at the first device whose head is due; the other due times matter only for
    // the sleep time when nothing is ready.
    for (UINT d = 0; d < kMaxDevices && ready == kMaxDevices; ++d) {
      if (g_out[d].queue.empty()) continue;
      const LONGLONG due = g_out[d].queue.front().due;
      if (due <= now)
        ready = d;
      else if (due < next)
        next = due;
    }
    if (ready == kMaxDevices) {
      DWORD wait = INFINITE;
      // Converts the ticks to the next due time into ms and adds 1 so the wait does not end just
      // short of it. Example: 25,000 ticks at 10 MHz gives 2 ms, so it waits 3 ms.
      if (next != kNever) wait = static_cast<DWORD>((next - now) * 1000 / QpcFrequency()) + 1;
      // Sleeping releases g_lock so Queue and Reset can run; after any wake the loop scans again
      // from the start.
      SleepConditionVariableSRW(&g_queued, &g_lock, wait, 0);
      continue;
    }
    MIDIHDR* h = g_out[ready].queue.front().header;
    g_out[ready].queue.pop_front();
    MarkDone(h);
    // The client is copied while still locked, so Complete uses a consistent copy after the lock
    // is dropped.
    const Client client = g_out[ready].client;
    // While unlocked, Reset or Close may run, so this MOM_DONE can arrive after them.
    ReleaseSRWLockExclusive(&g_lock);
    Complete(ready, client, h, false);
    AcquireSRWLockExclusive(&g_lock);
  }
}

// Queues a long message; false when it completes at once on the caller's thread.
bool Queue(UINT dev, MIDIHDR* h) {
  DWORD delay;
  // Queue is called with g_lock held exclusively; delay matters only for Delay mode.
  const LongMode mode = CurrentLongMode(&delay);
  const LONGLONG now = QpcNow();
  OutDevice& o = g_out[dev];
  // An immediate message completes on the caller's thread only when nothing is pending; behind
  // earlier messages it is queued with due now, so the order holds.
  if (mode == LongMode::Immediate && o.queue.empty()) return false;
  LONGLONG due = now;
  if (mode == LongMode::Wire) {
    // The wire is busy until wireFree; the message starts at the later of wireFree and now and
    // takes dwBufferLength * kWireMicrosPerByte microseconds, converted to ticks (10 ticks per
    // microsecond at 10 MHz).
    o.wireFree = (o.wireFree > now ? o.wireFree : now) +
                 static_cast<LONGLONG>(h->dwBufferLength) * VirtDev::kWireMicrosPerByte * QpcFrequency() / 1000000;
    due = o.wireFree;
  } else if (mode == LongMode::Delay) {
    // Example: delay 50 ms at 10 MHz gives now + 500,000 ticks.
    due = now + static_cast<LONGLONG>(delay) * QpcFrequency() / 1000;
  } else if (mode == LongMode::Never) {
    // Such a message stays queued until Reset returns it.
    due = kNever;
  }
  // Raising due to the tail's due time keeps the queue sorted, which Worker's head-only scan
  // relies on.
  if (!o.queue.empty() && o.queue.back().due > due) due = o.queue.back().due;  // completes in order
  o.queue.push_back({h, due});
  if (!g_workerStarted) {
    // The worker lives as long as the process: keep the driver loaded.
    HMODULE self;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&Worker), &self);
    // Closing the handle does not stop the thread; it runs for the rest of the process.
    CloseHandle(CreateThread(nullptr, 0, Worker, nullptr, 0, nullptr));
    g_workerStarted = true;
  }
  WakeConditionVariable(&g_queued);
  // With true, the caller must not complete h; Worker or Reset will.
  return true;
}

MMRESULT Open(UINT dev, DWORD_PTR* instance, const MIDIOPENDESC* desc, DWORD flags) {
  // A nonzero result from Injected fails the call; later checks set r only while it is still 0, so
  // the first failure is the one returned and logged.
  MMRESULT r = Injected(Call::OutOpen, dev);
  Client client;
  AcquireSRWLockExclusive(&g_lock);
  if (!r && g_out[dev].open) r = MMSYSERR_ALLOCATED;
  if (!r) {
    g_out[dev].open = true;
    g_out[dev].client.desc = *desc;
    g_out[dev].client.flags = flags;
    // Resets Wire timing so the new client's first message is not delayed by the previous client's
    // traffic.
    g_out[dev].wireFree = 0;
    client = g_out[dev].client;
    *instance = dev;
  }
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::OutOpen, dev, flags, r});
  // MOM_OPEN is sent after the log entry and outside g_lock, on the opening thread.
  if (!r) client.Notify(MOM_OPEN, 0, 0);
  return r;
}

MMRESULT Close(UINT dev) {
  MMRESULT r = Injected(Call::OutClose, dev);
  Client client;
  AcquireSRWLockExclusive(&g_lock);
  if (!r && !g_out[dev].open) r = MMSYSERR_INVALHANDLE;
  // While long messages are queued the device stays open, and the caller gets
  // MIDIERR_STILLPLAYING.
  if (!r && !g_out[dev].queue.empty()) r = MIDIERR_STILLPLAYING;
  if (!r) {
    g_out[dev].open = false;
    client = g_out[dev].client;
  }
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::OutClose, dev, 0, r});
  if (!r) client.Notify(MOM_CLOSE, 0, 0);
  return r;
}

MMRESULT LongData(UINT dev, MIDIHDR* h) {
  MMRESULT r = Injected(Call::OutLong, dev);
  // The null check comes before the flag checks, which dereference h.
  if (!r && !h) r = MMSYSERR_INVALPARAM;
  if (!r && !(h->dwFlags & MHDR_PREPARED)) r = MIDIERR_UNPREPARED;
  if (!r && (h->dwFlags & MHDR_INQUEUE)) r = MIDIERR_STILLPLAYING;
  AcquireSRWLockShared(&g_lock);
  if (!r && !g_out[dev].open) r = MMSYSERR_INVALHANDLE;
  // The client is copied even when a check failed; it is used only on success.
  const Client client = g_out[dev].client;
  ReleaseSRWLockShared(&g_lock);
  const bool data = h && h->lpData;
  Log({Kind::OutLong, dev, 0, r, h, 0, h ? h->dwBufferLength : 0, data ? h->lpData : nullptr,
       data ? h->dwBufferLength : 0});
  if (r) return r;
  // The header is marked queued before Queue publishes it, so Worker or Reset never see a header
  // without MHDR_INQUEUE.
  h->dwFlags = (h->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  AcquireSRWLockExclusive(&g_lock);
  const bool queued = Queue(dev, h);
  ReleaseSRWLockExclusive(&g_lock);
  // In immediate completion, MOM_DONE arrives on the caller's thread before midiOutLongMsg
  // returns.
  if (!queued) {
    MarkDone(h);
    Complete(dev, client, h, false);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT Reset(UINT dev) {
  MMRESULT r = Injected(Call::OutReset, dev);
  std::deque<Pending> returned;
  AcquireSRWLockExclusive(&g_lock);
  if (!r && !g_out[dev].open) r = MMSYSERR_INVALHANDLE;
  if (!r) {
    // The swap takes the whole queue under the lock, so Worker finds nothing left from this
    // device.
    returned.swap(g_out[dev].queue);
    g_out[dev].wireFree = 0;
    for (const Pending& p : returned) MarkDone(p.header);
  }
  const Client client = g_out[dev].client;
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::OutReset, dev, 0, r});
  // Returned headers get MOM_DONE in queue order, marked as reset, after the lock is released.
  for (const Pending& p : returned) Complete(dev, client, p.header, true);
  return r;
}

MMRESULT Caps(UINT dev, MIDIOUTCAPSW* out, DWORD_PTR size) {
  MMRESULT r = Injected(Call::OutCaps, dev);
  if (r) return r;
  if (!out) return MMSYSERR_INVALPARAM;
  const OutPort& port = Devices().outs[dev];
  // Any technology other than a port or the mapper counts as a synth and reports 32 voices and
  // notes.
  const bool synth = port.technology != MOD_MIDIPORT && port.technology != MOD_MAPPER;
  MIDIOUTCAPSW c{};
  c.wMid = 0xFFFF;
  // Product ids start at 1: device 0 reports wPid 1.
  c.wPid = static_cast<WORD>(dev + 1);
  c.vDriverVersion = 0x0100;
  lstrcpynW(c.szPname, port.name.c_str(), MAXPNAMELEN);
  c.wTechnology = port.technology;
  c.wVoices = synth ? 32 : 0;
  c.wNotes = synth ? 32 : 0;
  c.wChannelMask = 0xFFFF;
  c.dwSupport = MIDICAPS_VOLUME | MIDICAPS_LRVOLUME;
  // Copies no more than the caller's size, so a shorter structure receives the leading part.
  memcpy(out, &c, size < sizeof c ? size : sizeof c);
  return MMSYSERR_NOERROR;
}

}  // namespace
}  // namespace virtdrv

using namespace virtdrv;

extern "C" DWORD WINAPI modMessage(UINT dev, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) {
  // DRVM_* messages are accepted without work, and MODM_GETNUMDEVS is answered before the id
  // check, because dev means nothing for them.
  switch (msg) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE:
      return MMSYSERR_NOERROR;
    case MODM_GETNUMDEVS:
      return static_cast<DWORD>(Devices().outs.size());
  }
  if (dev >= Devices().outs.size()) return MMSYSERR_BADDEVICEID;
  MIDIHDR* h = reinterpret_cast<MIDIHDR*>(p1);
  switch (msg) {
    case MODM_GETDEVCAPS:
      return Caps(dev, reinterpret_cast<MIDIOUTCAPSW*>(p1), p2);
    case MODM_OPEN:
      return Open(dev, reinterpret_cast<DWORD_PTR*>(user), reinterpret_cast<const MIDIOPENDESC*>(p1),
                  static_cast<DWORD>(p2));
    case MODM_CLOSE:
      return Close(dev);
    // A short message is only logged, with the injected result; nothing is queued and no callback
    // follows.
    case MODM_DATA: {
      const MMRESULT r = Injected(Call::OutShort, dev);
      Log({Kind::OutShort, dev, static_cast<DWORD>(p1), r});
      return r;
    }
    case MODM_LONGDATA:
      return LongData(dev, h);
    case MODM_PREPARE:
      return PrepareHeader(dev, h, true, Call::OutPrepare, Kind::OutPrepare);
    case MODM_UNPREPARE:
      return PrepareHeader(dev, h, false, Call::OutUnprepare, Kind::OutUnprepare);
    case MODM_RESET:
      return Reset(dev);
    case MODM_GETVOLUME:
      if (!p1) return MMSYSERR_INVALPARAM;
      *reinterpret_cast<DWORD*>(p1) = g_out[dev].volume;
      return MMSYSERR_NOERROR;
    case MODM_SETVOLUME:
      // The volume is stored whether or not the device is open.
      g_out[dev].volume = static_cast<DWORD>(p1);
      Log({Kind::OutVolume, dev, static_cast<DWORD>(p1)});
      return MMSYSERR_NOERROR;
  }
  return MMSYSERR_NOTSUPPORTED;
}
