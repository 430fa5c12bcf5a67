// Measures how late a one-shot timeSetEvent timer fires when it is re-armed from
// its own callback (timeBeginPeriod(1)), for delays of 1, 2, 5 and 20 ms.
//   timer_bench [--count N] [--busy THREADS]
// Lateness = callback time - (time of arming + delay), from QueryPerformanceCounter;
// negative values are early callbacks.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <thread>
#include <vector>

namespace {

// Counts of QueryPerformanceCounter per millisecond; main sets it before any timer is armed, since
// Fired divides by it.
double g_ticksPerMs;

// One delay's measurement, shared between main and the timer callback through the user pointer;
// armed is the counter value at the latest arming, and finished is signalled once count samples
// exist or arming fails.
struct Run {
  UINT delay;
  size_t count;
  std::vector<double> late;  // ms
  LONGLONG armed;
  HANDLE finished;
  bool armFailed;
};

LONGLONG Now() {
  LARGE_INTEGER q;
  QueryPerformanceCounter(&q);
  return q.QuadPart;
}

void CALLBACK Fired(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

void Arm(Run* r) {
  // Stamped before timeSetEvent is called, so the time spent inside that call counts toward
  // lateness.
  r->armed = Now();
  if (!timeSetEvent(r->delay, 1, Fired, reinterpret_cast<DWORD_PTR>(r), TIME_ONESHOT | TIME_CALLBACK_FUNCTION)) {
    // Signalling on failure keeps main's infinite wait from hanging.
    r->armFailed = true;
    SetEvent(r->finished);
  }
}

void CALLBACK Fired(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  const LONGLONG now = Now();
  Run* r = reinterpret_cast<Run*>(user);
  // Example: at 10,000 ticks per ms, 25,000 ticks after arming with delay 2 gives 2.5 - 2 = 0.5 ms
  // late.
  r->late.push_back(static_cast<double>(now - r->armed) / g_ticksPerMs - r->delay);
  // main reserved count entries, so these push_backs never reallocate.
  if (r->late.size() < r->count)
    Arm(r);
  else
    SetEvent(r->finished);
}

double At(const std::vector<double>& sorted, double fraction) {
  // Nearest rank after rounding: with 1000 samples, 0.99 gives index 989. Needs a non-empty sorted
  // vector.
  size_t i = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = 1000;
  int busy = 0;
  // Arguments are read in pairs; an unknown flag and a trailing lone argument are ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--count")) count = static_cast<size_t>(atoi(argv[i + 1]));
    if (!strcmp(argv[i], "--busy")) busy = atoi(argv[i + 1]);
  }
  // Keeps At from indexing an empty vector.
  if (count < 2) count = 2;
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  g_ticksPerMs = static_cast<double>(f.QuadPart) / 1000.0;

  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int i = 0; i < busy; ++i)
    load.emplace_back([&stop] {
      volatile unsigned x = 0;
      while (!stop) ++x;
    });

  timeBeginPeriod(1);
  printf("one-shot timeSetEvent re-armed from its callback, timeBeginPeriod(1), %zu samples, %d busy threads\n",
         count, busy);
  printf("%8s %10s %10s %10s %10s %8s\n", "delay ms", "median ms", "p99 ms", "max ms", "min ms", "early");
  const UINT delays[] = {1, 2, 5, 20};
  int status = 0;
  for (UINT d : delays) {
    // Run lives on this stack, so the wait below must end before r goes out of scope.
    Run r{d, count, {}, 0, CreateEventA(nullptr, FALSE, FALSE, nullptr), false};
    r.late.reserve(count);
    Arm(&r);
    WaitForSingleObject(r.finished, INFINITE);
    CloseHandle(r.finished);
    if (r.armFailed) {
      printf("%8u timeSetEvent failed\n", d);
      status = 1;
      continue;
    }
    std::sort(r.late.begin(), r.late.end());
    // Negative lateness means the callback fired before its delay had passed.
    const size_t early = static_cast<size_t>(std::count_if(r.late.begin(), r.late.end(), [](double v) { return v < 0; }));
    printf("%8u %10.3f %10.3f %10.3f %10.3f %8zu\n", d, At(r.late, 0.5), At(r.late, 0.99), r.late.back(),
           r.late.front(), early);
  }
  timeEndPeriod(1);
  stop = true;
  for (std::thread& t : load) t.join();
  return status;
}
