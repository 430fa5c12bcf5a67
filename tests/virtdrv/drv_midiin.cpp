// MIDI input devices (midMessage) and the input that tests inject.
#include "drv.h"

#include <deque>

namespace virtdrv {
namespace {

// Guarded by g_lock and indexed by device number; midMessage rejects numbers at or above the
// configured input count.
struct InDevice {
  bool open = false;
  bool started = false;
  Client client;
  // 0 means never started, and ElapsedMs then gives 0.
  LONGLONG start = 0;          // QPC at midiInStart
  std::deque<MIDIHDR*> queue;  // buffers added and not yet returned
};

SRWLOCK g_lock = SRWLOCK_INIT;
InDevice g_in[kMaxDevices];

DWORD ElapsedMs(const InDevice& in) {
  // 1,500,000 ticks at 10,000,000 Hz gives 150 ms.
  return in.start ? static_cast<DWORD>((QpcNow() - in.start) * 1000 / QpcFrequency()) : 0;
}

// Called without g_lock held. The header leaves the queue marked done, is logged with msg 1 when a
// reset returned it, and is then handed to the client.
void Return(UINT dev, const Client& client, MIDIHDR* h, DWORD stamp, bool byReset) {
  h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  Log({Kind::InLongData, dev, byReset ? 1u : 0u, MMSYSERR_NOERROR, h, stamp, h->dwBytesRecorded, h->lpData,
       h->dwBytesRecorded});
  client.Notify(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(h), stamp);
}

// Reopening clears the start time, so stamps begin again at the next start. Notify runs after the
// lock is released.
MMRESULT Open(UINT dev, DWORD_PTR* instance, const MIDIOPENDESC* desc, DWORD flags) {
  MMRESULT r = Injected(Call::InOpen, dev);
  Client client;
  AcquireSRWLockExclusive(&g_lock);
  InDevice& in = g_in[dev];
  if (!r && in.open) r = MMSYSERR_ALLOCATED;
  if (!r) {
    in.open = true;
    in.started = false;
    in.start = 0;
    in.client.desc = *desc;
    in.client.flags = flags;
    client = in.client;
    *instance = dev;
  }
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::InOpen, dev, flags, r});
  if (!r) client.Notify(MIM_OPEN, 0, 0);
  return r;
}

MMRESULT Close(UINT dev) {
  MMRESULT r = Injected(Call::InClose, dev);
  Client client;
  AcquireSRWLockExclusive(&g_lock);
  InDevice& in = g_in[dev];
  if (!r && !in.open) r = MMSYSERR_INVALHANDLE;
  // Buffers still queued block the close until a reset returns them.
  if (!r && !in.queue.empty()) r = MIDIERR_STILLPLAYING;
  if (!r) {
    in.open = false;
    in.started = false;
    client = in.client;
  }
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::InClose, dev, 0, r});
  if (!r) client.Notify(MIM_CLOSE, 0, 0);
  return r;
}

MMRESULT AddBuffer(UINT dev, MIDIHDR* h) {
  MMRESULT r = Injected(Call::InAddBuffer, dev);
  // Header checks run before the lock; only the open state is read under it.
  if (!r && (!h || !h->lpData || !h->dwBufferLength)) r = MMSYSERR_INVALPARAM;
  if (!r && !(h->dwFlags & MHDR_PREPARED)) r = MIDIERR_UNPREPARED;
  if (!r && (h->dwFlags & MHDR_INQUEUE)) r = MIDIERR_STILLPLAYING;
  AcquireSRWLockExclusive(&g_lock);
  if (!r && !g_in[dev].open) r = MMSYSERR_INVALHANDLE;
  if (!r) {
    // Clearing DONE and zeroing dwBytesRecorded make a reused header look empty until it is
    // returned.
    h->dwFlags = (h->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    h->dwBytesRecorded = 0;
    g_in[dev].queue.push_back(h);
  }
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::InAddBuffer, dev, 0, r, h, 0, h ? h->dwBufferLength : 0});
  return r;
}

MMRESULT StartStop(UINT dev, bool start) {
  MMRESULT r = Injected(start ? Call::InStart : Call::InStop, dev);
  AcquireSRWLockExclusive(&g_lock);
  InDevice& in = g_in[dev];
  if (!r && !in.open) r = MMSYSERR_INVALHANDLE;
  if (!r) {
    // The start time is taken only when a stopped device starts, so a second start keeps stamps
    // counting from the first.
    if (start && !in.started) in.start = QpcNow();
    in.started = start;
  }
  ReleaseSRWLockExclusive(&g_lock);
  Log({start ? Kind::InStart : Kind::InStop, dev, 0, r});
  return r;
}

MMRESULT Reset(UINT dev) {
  MMRESULT r = Injected(Call::InReset, dev);
  std::deque<MIDIHDR*> returned;
  AcquireSRWLockExclusive(&g_lock);
  InDevice& in = g_in[dev];
  if (!r && !in.open) r = MMSYSERR_INVALHANDLE;
  if (!r) {
    in.started = false;
    // The queue is swapped out under the lock and returned afterwards, in order and with one
    // shared stamp, so client callbacks run unlocked.
    returned.swap(in.queue);
  }
  const Client client = in.client;
  const DWORD stamp = ElapsedMs(in);
  ReleaseSRWLockExclusive(&g_lock);
  Log({Kind::InReset, dev, 0, r});
  for (MIDIHDR* h : returned) Return(dev, client, h, stamp, true);
  return r;
}

// Copies at most size bytes, so a smaller caller structure gets a prefix. wPid for device 2 is
// 0x102.
MMRESULT Caps(UINT dev, MIDIINCAPSW* out, DWORD_PTR size) {
  MMRESULT r = Injected(Call::InCaps, dev);
  if (r) return r;
  if (!out) return MMSYSERR_INVALPARAM;
  MIDIINCAPSW c{};
  c.wMid = 0xFFFF;
  c.wPid = static_cast<WORD>(0x100 + dev);
  c.vDriverVersion = 0x0100;
  lstrcpynW(c.szPname, Devices().ins[dev].c_str(), MAXPNAMELEN);
  memcpy(out, &c, size < sizeof c ? size : sizeof c);
  return MMSYSERR_NOERROR;
}

// The device's client and time stamp when it takes input, else the error.
MMRESULT Receiver(UINT dev, DWORD stamp, Client* client, DWORD* at) {
  if (dev >= Devices().ins.size()) return MMSYSERR_BADDEVICEID;
  const InDevice& in = g_in[dev];
  if (!in.open || !in.started) return MIDIERR_NOTREADY;
  *client = in.client;
  *at = stamp == VirtDev::kStampNow ? ElapsedMs(in) : stamp;
  return MMSYSERR_NOERROR;
}

}  // namespace
}  // namespace virtdrv

using namespace virtdrv;

extern "C" DWORD WINAPI midMessage(UINT dev, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) {
  switch (msg) {
    case DRVM_INIT:
    case DRVM_EXIT:
    case DRVM_ENABLE:
    case DRVM_DISABLE:
      return MMSYSERR_NOERROR;
    case MIDM_GETNUMDEVS:
      return static_cast<DWORD>(Devices().ins.size());
  }
  // Every message past this point has a valid device, so the handlers index g_in without checking
  // again.
  if (dev >= Devices().ins.size()) return MMSYSERR_BADDEVICEID;
  MIDIHDR* h = reinterpret_cast<MIDIHDR*>(p1);
  switch (msg) {
    case MIDM_GETDEVCAPS:
      return Caps(dev, reinterpret_cast<MIDIINCAPSW*>(p1), p2);
    case MIDM_OPEN:
      return Open(dev, reinterpret_cast<DWORD_PTR*>(user), reinterpret_cast<const MIDIOPENDESC*>(p1),
                  static_cast<DWORD>(p2));
    case MIDM_CLOSE:
      return Close(dev);
    case MIDM_PREPARE:
      return PrepareHeader(dev, h, true, Call::InPrepare, Kind::InPrepare);
    case MIDM_UNPREPARE:
      return PrepareHeader(dev, h, false, Call::InUnprepare, Kind::InUnprepare);
    case MIDM_ADDBUFFER:
      return AddBuffer(dev, h);
    case MIDM_START:
      return StartStop(dev, true);
    case MIDM_STOP:
      return StartStop(dev, false);
    case MIDM_RESET:
      return Reset(dev);
  }
  return MMSYSERR_NOTSUPPORTED;
}

extern "C" {

// Delivered on the calling thread, as a driver's own input thread would.
MMRESULT virt_inject_short(UINT dev, DWORD msg, DWORD stamp) {
  Client client;
  DWORD at = 0;
  AcquireSRWLockShared(&g_lock);
  const MMRESULT r = Receiver(dev, stamp, &client, &at);
  ReleaseSRWLockShared(&g_lock);
  if (r) return r;
  // Logged and delivered after the lock is released.
  Log({Kind::InData, dev, msg, MMSYSERR_NOERROR, nullptr, at});
  client.Notify(MIM_DATA, msg, at);
  return MMSYSERR_NOERROR;
}

// Fills the queued buffers in order, one MIM_LONGDATA each; MMSYSERR_NOMEM when
// bytes were left over without a buffer (they are dropped).
MMRESULT virt_inject_long(UINT dev, const BYTE* data, DWORD length, DWORD stamp) {
  if (!data || !length) return MMSYSERR_INVALPARAM;
  for (;;) {
    Client client;
    DWORD at = 0;
    MIDIHDR* h = nullptr;
    AcquireSRWLockExclusive(&g_lock);
    MMRESULT r = Receiver(dev, stamp, &client, &at);
    // An empty queue fails the very first round too, so nothing is delivered.
    if (!r && g_in[dev].queue.empty()) r = MMSYSERR_NOMEM;
    if (!r) {
      h = g_in[dev].queue.front();
      g_in[dev].queue.pop_front();
    }
    ReleaseSRWLockExclusive(&g_lock);
    if (r) return r;
    const DWORD n = length < h->dwBufferLength ? length : h->dwBufferLength;
    memcpy(h->lpData, data, n);
    h->dwBytesRecorded = n;
    Return(dev, client, h, at, false);
    data += n;
    length -= n;
    if (!length) return MMSYSERR_NOERROR;
  }
}

}  // extern "C"
