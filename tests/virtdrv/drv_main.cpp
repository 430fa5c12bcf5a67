// Entry points of winevirt.drv as a winmm driver and an mmdevapi driver.
#include "drv.h"

#include <audiopolicy.h>
#include <mmdeviceapi.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    virtdrv::LoadDevices();
  }
  return TRUE;
}

extern "C" LRESULT CALLBACK DriverProc(DWORD_PTR id, HDRVR driver, UINT msg, LPARAM p1, LPARAM p2) {
  switch (msg) {
    case DRV_LOAD:
    case DRV_FREE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_ENABLE:
    case DRV_DISABLE:
      return 1;
    case DRV_QUERYCONFIGURE:
      return 0;
    case DRV_CONFIGURE:
      return DRVCNF_OK;
    case DRV_INSTALL:
    case DRV_REMOVE:
      return DRVCNF_RESTART;
  }
  return DefDriverProc(id, driver, msg, p1, p2);
}

// mmdevapi takes the driver with the highest priority: this one, when the prefix names it.
extern "C" int WINAPI GetPriority() { return 3; }

extern "C" HRESULT WINAPI GetAudioSessionManager(IMMDevice*, IAudioSessionManager2** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
