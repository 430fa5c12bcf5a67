// A DLL whose start fails: its DllMain refuses to attach.
#include <windows.h>

extern "C" __declspec(dllexport) int StandinValue()
{
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    return reason != DLL_PROCESS_ATTACH;
}
