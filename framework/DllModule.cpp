// Start-up and exit of a shared library built on the framework: the library's
// one application object is started at attach and ended at detach.
#include "WinApp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return TRUE;
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(hInstance);
        app->m_hInstance = hInstance;
        if (!app->InitApplication() || !app->InitInstance()) {
            app->ExitInstance();
            return FALSE;
        }
        break;
    case DLL_PROCESS_DETACH:
        // At process exit (reserved non-null) the other threads are already gone
        // and the loader lock is held: waiting for timers or drivers could hang,
        // so the application is ended only on an explicit FreeLibrary.
        if (reserved == NULL)
            app->ExitInstance();
        break;
    }
    return TRUE;
}
