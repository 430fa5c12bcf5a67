// Cold start of an embedding (the container's create call until the object is
// returned) and of an in-place activation (DoVerb until the object is UI-active
// in the container), for the player and for a minimal server of the same shape,
// measured in the same run. Prints the medians and our figure as a ratio of the
// peer's.
#include "TestContainer.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const CLSID kPlayerClsid = {0x21C807A3, 0x6AF7, 0x11D3, {0x81, 0x4A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const CLSID kPeerClsid = {0x6E1F3B52, 0x0C2A, 0x4D7B, {0x9A, 0x41, 0x5B, 0x2C, 0x8E, 0x3F, 0x7A, 0x10}};
const char kPeerKey[] = "CLSID\\{6E1F3B52-0C2A-4D7B-9A41-5B2C8E3F7A10}";

std::string Dir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return c.QuadPart * 1000.0 / f.QuadPart;
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool Running(const char* exe)
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    bool found = false;
    for (BOOL ok = Process32First(snap, &pe); ok && !found; ok = Process32Next(snap, &pe))
        found = lstrcmpiA(pe.szExeFile, exe) == 0;
    CloseHandle(snap);
    return found;
}

void WaitForEnd(const char* exe)
{
    for (double start = Now(); Running(exe) && Now() - start < 20000;) {
        Pump();
        Sleep(10);
    }
}

int RunWait(const std::string& cmd)
{
    std::string line = cmd;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

struct Times
{
    std::vector<double> create, activate;
};

// One cold embedding and in-place activation; false when a step failed.
bool Once(REFCLSID clsid, const char* exe, Times& t)
{
    WaitForEnd(exe);
    IOleObject* object = NULL;
    double t0 = Now();
    if (FAILED(CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, IID_IOleObject, (void**)&object)))
        return false;
    double t1 = Now();
    bool ok;
    {
        TestContainer container;
        object->SetClientSite(&container);
        RECT rc = container.posRect();
        double t2 = Now();
        ok = SUCCEEDED(object->DoVerb(OLEIVERB_SHOW, NULL, &container, 0, container.site(), &rc));
        while (ok && !container.uiActive && Now() - t2 < 20000)
            Pump();
        double t3 = Now();
        ok = ok && container.uiActive;
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
        WaitForEnd(exe);
        t.create.push_back(t1 - t0);
        t.activate.push_back(t3 - t2);
    }
    return ok;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 5;
    if (FAILED(OleInitialize(NULL)))
        return 1;
    const std::string player = Dir() + "CorvanePlayer.exe", peer = Dir() + "ole_bench_peer.exe";
    if (RunWait("\"" + player + "\" /Regserver") != 0) {
        fprintf(stderr, "the player could not register\n");
        return 1;
    }
    HKEY key = NULL;
    std::string server = "\"" + peer + "\"";
    RegCreateKeyExA(HKEY_CLASSES_ROOT, (std::string(kPeerKey) + "\\LocalServer32").c_str(), 0, NULL, 0, KEY_SET_VALUE,
                    NULL, &key, NULL);
    RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)server.c_str(), (DWORD)server.size() + 1);
    RegCloseKey(key);

    Times ours, theirs;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i)
        ok = Once(kPlayerClsid, "CorvanePlayer.exe", ours) && Once(kPeerClsid, "ole_bench_peer.exe", theirs);

    RegDeleteTreeA(HKEY_CLASSES_ROOT, kPeerKey);
    RunWait("\"" + player + "\" /Unregserver");
    if (!ok) {
        fprintf(stderr, "a run failed\n");
        return 1;
    }
    printf("cold embedding (create call to object), median of %d: ours %.1f ms, minimal server %.1f ms, ratio %.2f\n",
           runs, Median(ours.create), Median(theirs.create), Median(ours.create) / Median(theirs.create));
    printf("in-place activation (DoVerb to UI-active), median of %d: ours %.1f ms, minimal server %.1f ms, ratio %.2f\n",
           runs, Median(ours.activate), Median(theirs.activate), Median(ours.activate) / Median(theirs.activate));
    OleUninitialize();
    return 0;
}
