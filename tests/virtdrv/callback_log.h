// Records the callbacks a winmm client gets (CALLBACK_FUNCTION, instance = the log).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// One callback as received. Header fields and bytes are copied during the callback, so the record
// does not depend on the header's later contents.
struct CallbackRecord {
  UINT msg;
  DWORD_PTR p1, p2;
  DWORD thread;
  LONGLONG qpc;
  DWORD headerFlags;       // MIDIHDR flags when p1 is a header (MOM_DONE, MIM_LONGDATA)
  DWORD bytesRecorded;     // MIM_LONGDATA
  std::vector<BYTE> data;  // MIM_LONGDATA: the recorded bytes
};

class CallbackLog {
 public:
  // The instance must be the value Instance() returned for a log that is still alive, because it
  // is cast back to the log.
  static void CALLBACK Proc(HANDLE, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2) {
    LARGE_INTEGER q;
    QueryPerformanceCounter(&q);
    CallbackRecord r{msg, p1, p2, GetCurrentThreadId(), q.QuadPart, 0, 0, {}};
    // p1 is read as a MIDIHDR only for MOM_DONE and MIM_LONGDATA; other messages carry plain
    // values in it.
    if ((msg == MOM_DONE || msg == MIM_LONGDATA) && p1) {
      const MIDIHDR* h = reinterpret_cast<const MIDIHDR*>(p1);
      r.headerFlags = h->dwFlags;
      r.bytesRecorded = h->dwBytesRecorded;
      if (msg == MIM_LONGDATA) r.data.assign(h->lpData, h->lpData + h->dwBytesRecorded);
    }
    auto* self = reinterpret_cast<CallbackLog*>(instance);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->records_.push_back(r);
    self->changed_.notify_all();
  }

  DWORD_PTR Instance() { return reinterpret_cast<DWORD_PTR>(this); }

  std::vector<CallbackRecord> Of(UINT msg) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CallbackRecord> out;
    for (const CallbackRecord& r : records_)
      if (r.msg == msg) out.push_back(r);
    return out;
  }

  size_t Count(UINT msg) { return Of(msg).size(); }

  // Each wake recounts every record ever logged, not only those since the call. The result is
  // false if n records of msg have not arrived by the timeout.
  bool Wait(UINT msg, size_t n, DWORD timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      size_t k = 0;
      for (const CallbackRecord& r : records_) k += r.msg == msg;
      return k >= n;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CallbackRecord> records_;
};
