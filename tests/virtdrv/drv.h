// Internal declarations of winevirt.drv, the tests' virtual multimedia driver.
#pragma once

#include "virtdrv_abi.h"

#include <mmddk.h>

#include <string>
#include <vector>

namespace virtdrv {

using VirtDev::Call;
using VirtDev::Kind;
using VirtDev::LongMode;

constexpr size_t kMaxDevices = 16;

// Device set, read once from VIRTMIDI_OUT / VIRTMIDI_IN when the driver loads.
struct OutPort {
  std::wstring name;
  WORD technology;
};
struct DeviceSet {
  std::vector<OutPort> outs;
  std::vector<std::wstring> ins;
};
void LoadDevices();
const DeviceSet& Devices();

// One log record; the time and the thread are taken by Log().
struct Record {
  Kind kind;
  UINT device = 0;
  DWORD msg = 0;
  MMRESULT result = MMSYSERR_NOERROR;
  const void* header = nullptr;
  DWORD stamp = 0;
  DWORD length = 0;
  const void* bytes = nullptr;  // `stored` bytes to keep
  DWORD stored = 0;
};
void Log(const Record& r);

// Injected failure for this call on this device (0 when none), counting it down.
MMRESULT Injected(Call call, UINT device);
LongMode CurrentLongMode(DWORD* delayMs);

// MODM_/MIDM_PREPARE and UNPREPARE: flags of the header, logged as `kind`.
MMRESULT PrepareHeader(UINT device, MIDIHDR* h, bool prepare, Call call, Kind kind);

// The client's callback as given at open time.
struct Client {
  MIDIOPENDESC desc{};
  DWORD flags = 0;  // CALLBACK_* of the open
  void Notify(UINT msg, DWORD_PTR p1, DWORD_PTR p2) const;
};

LONGLONG QpcNow();
LONGLONG QpcFrequency();

}  // namespace virtdrv
