// The contract between winevirt.drv and the test side (virtdev): codes and the
// raw log record that the driver's exported test functions exchange. Tests use
// virtdev.h, which includes this file.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <stdint.h>

namespace VirtDev {

// What a log entry records. Fields used per kind (see Entry in virtdev.h):
//   OutOpen      msg = open flags                      OutClose, OutReset
//   OutShort     msg = the packed short message
//   OutLong      header, bytes (dwBufferLength bytes), length
//   OutLongDone  header; msg = 1 when returned by midiOutReset, else 0 (logged just before MOM_DONE)
//   OutPrepare, OutUnprepare, InPrepare, InUnprepare, InAddBuffer   header, length (dwBufferLength)
//   OutVolume    msg = the volume set
//   InOpen       msg = open flags                      InClose, InStart, InStop, InReset
//   InData       msg = the short message, stamp        (logged just before MIM_DATA)
//   InLongData   header, bytes, length = bytes recorded, stamp; msg = 1 when returned by midiInReset
//   WaveOpen     msg = samples per second, bytes = the WAVEFORMATEX (with its extra bytes)
//   WaveData     msg = frames, length = bytes (the bytes themselves are not kept)
//   WaveStart, WaveStop, WaveReset, WaveClose
// Every entry: device, result (the MMRESULT the call returned; 0 for notices), qpc, ms, thread.
enum class Kind : uint32_t {
  OutOpen = 1, OutClose, OutReset, OutShort, OutLong, OutLongDone, OutPrepare, OutUnprepare, OutVolume,
  InOpen = 20, InClose, InPrepare, InUnprepare, InAddBuffer, InStart, InStop, InReset, InData, InLongData,
  WaveOpen = 40, WaveStart, WaveStop, WaveReset, WaveData, WaveClose,
};

// The driver calls whose failure a test can inject.
enum class Call : uint32_t {
  OutCaps, OutOpen, OutClose, OutShort, OutLong, OutPrepare, OutUnprepare, OutReset,
  InCaps, InOpen, InClose, InPrepare, InUnprepare, InAddBuffer, InStart, InStop, InReset,
  Count
};

// How a long message (midiOutLongMsg) completes.
enum class LongMode : uint32_t {
  Immediate,  // MOM_DONE inside midiOutLongMsg, on the caller's thread (the default)
  Wire,       // after 320 us a byte on the driver's thread, one message after the other per device
              // (the driver's thread wakes to within about a millisecond)
  Delay,      // after the given delay on the driver's thread
  Never,      // only midiOutReset returns it
};

constexpr DWORD kWireMicrosPerByte = 320;
constexpr DWORD kStampNow = 0xFFFFFFFF;  // input time stamp: ms since midiInStart
constexpr int kAnyDevice = -1;

struct RawEntry {
  uint32_t kind;
  uint32_t device;
  uint32_t msg;
  uint32_t result;
  uint64_t header;
  uint32_t stamp;
  uint32_t length;
  uint32_t stored;  // bytes kept with the entry
  uint32_t thread;
  int64_t qpc;
  uint32_t ms;
  uint32_t reserved;
};

// Exports of winevirt.drv for the test side (cdecl, plain names).
extern "C" {
typedef LONG (*CountFn)(int kind);                                      // virt_count: kind -1 = all
typedef BOOL (*EntryFn)(LONG index, RawEntry* out, BYTE* bytes, DWORD capacity);  // virt_entry
typedef void (*ClearFn)();                                              // virt_clear
typedef LONG (*WaitFn)(int kind, LONG count, DWORD timeoutMs);          // virt_wait: returns the count reached
typedef void (*SetLongModeFn)(uint32_t mode, DWORD delayMs);            // virt_set_long_mode
typedef void (*SetFailFn)(uint32_t call, MMRESULT code, LONG count, int device);  // virt_set_fail
typedef void (*ClearFailsFn)();                                         // virt_clear_fails
typedef MMRESULT (*InjectShortFn)(UINT dev, DWORD msg, DWORD stamp);    // virt_inject_short
typedef MMRESULT (*InjectLongFn)(UINT dev, const BYTE* data, DWORD length, DWORD stamp);  // virt_inject_long
}

}  // namespace VirtDev
