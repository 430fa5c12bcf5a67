// The player as a document server, driven from this test's own process as a
// container would: registration switches, start-up for embedding, the
// object's extent, picture and storage, in-place activation with the bars, the
// device list and the merged menu in the container's windows, deactivation by
// Escape, and the end of the server with its last object.
#include "StartProcess.h"
#include "TestContainer.h"
#include "WinHarness.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <memory>

#include <set>
#include <string>
#include <vector>

namespace {

// {21C807A3-6AF7-11D3-814A-444553540000}
const CLSID kPlayerClsid = {0x21C807A3, 0x6AF7, 0x11D3, {0x81, 0x4A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The same class id written as registry text, so registration tests can build key paths under
// HKEY_CLASSES_ROOT from it.
const char kClsidKey[] = "CLSID\\{21C807A3-6AF7-11D3-814A-444553540000}";
// The ProgID the server must register; its CLSID subkey has to point back to the class above.
const char kProgId[] = "CorvanePlayer.Document";
// Key under HKEY_CURRENT_USER that holds the player's settings; SettingsDevice reads its Device
// value.
const char kSettingsKey[] = "Software\\Quistral Software\\Corvane Player - Program\\CorvanePlayer\\Settings";

// The player executable is looked for in the directory of this test executable: the test's own
// path is cut after its last backslash and the file name is appended.
std::string PlayerPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string dir = path;
    // With no backslash, find_last_of gives npos, npos + 1 wraps to 0, and the result is then the
    // bare file name.
    return dir.substr(0, dir.find_last_of('\\') + 1) + "CorvanePlayer.exe";
}

// The player started with the arguments; its process handle (NULL on failure).
PROCESS_INFORMATION StartPlayer(const std::string& args)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // The path is quoted so that a directory containing spaces stays one argument, and handles are
    // not inherited; on failure a zeroed structure is returned, so callers test hProcess.
    if (!midi_test::StartProcess("\"" + PlayerPath() + "\" " + args, FALSE, NULL, NULL, &si, &pi))
        return PROCESS_INFORMATION{};
    return pi;
}

// Runs the player to its end; its exit code, or -1 when it did not start or did
// not end in time (said on the standard error).
int RunPlayer(const std::string& args, std::vector<HWND>* visibleWindows = NULL)
{
    PROCESS_INFORMATION pi = StartPlayer(args);
    if (!pi.hProcess)
        return -1;
    // Remains -1 when the wait times out, because GetExitCodeProcess is then never called; the
    // cast to int keeps it -1.
    DWORD code = (DWORD)-1;
    // Waits at most 60 seconds; a player that hangs is terminated so that later tests do not meet
    // a leftover server.
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else {
        fprintf(stderr, "the player %s did not end in 60 s\n", args.c_str());
        TerminateProcess(pi.hProcess, 1);
    }
    (void)visibleWindows;
    // Both handles from process creation are closed on every path after a successful start.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

// Opens the key for reading only to learn whether it exists; any failure, including missing
// rights, counts as absent.
bool KeyExists(HKEY root, const std::string& key)
{
    HKEY h = NULL;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Reads a string value, the default one when name is NULL. Every failure returns the marker text
// <missing>, so tests can compare the result directly with the expected string.
std::string KeyDefault(HKEY root, const std::string& key, const char* name = NULL)
{
    char value[1024] = "";
    // One byte less than the buffer is offered, so the zero-initialised last byte stays as a
    // terminator.
    DWORD cb = sizeof value - 1;
    if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ, NULL, value, &cb) != ERROR_SUCCESS)
        return "<missing>";
    return value;
}

// The stored device position; value starts at 0xFFFFFFFF, which differs from the positions 1 and 2
// that the device test expects.
DWORD SettingsDevice()
{
    DWORD value = 0xFFFFFFFF, cb = sizeof value;
    RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "Device", RRF_RT_REG_DWORD, NULL, &value, &cb);
    return value;
}

// Ids of every running process whose executable name matches the player's, compared without regard
// to case. Tests use the count to tell whether COM started a new server process or whether one has
// ended.
std::vector<DWORD> PlayerProcesses()
{
    std::vector<DWORD> pids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 pe = {};
    // dwSize has to be set before Process32First, or the walk returns nothing.
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
        if (lstrcmpiA(pe.szExeFile, "CorvanePlayer.exe") == 0)
            pids.push_back(pe.th32ProcessID);
    CloseHandle(snap);
    return pids;
}

// State passed through the LPARAM of EnumWindows: the process to match and the windows collected
// for it.
struct WindowSearch
{
    DWORD pid;
    std::vector<HWND> found;
};

// Keeps the visible top-level windows of the searched process; returning TRUE lets the enumeration
// cover all windows.
BOOL CALLBACK CollectVisibleOf(HWND hwnd, LPARAM lParam)
{
    auto* s = (WindowSearch*)lParam;
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == s->pid && IsWindowVisible(hwnd))
        s->found.push_back(hwnd);
    return TRUE;
}

// An empty result means the process shows no top-level window, which the start-up tests take as
// proof that the server runs hidden.
std::vector<HWND> VisibleTopWindowsOf(DWORD pid)
{
    WindowSearch search = {pid, {}};
    EnumWindows(CollectVisibleOf, (LPARAM)&search);
    return search.found;
}

// One window found under a parent, with its handle, class name, control id and owning process, so
// tests can tell the server's windows from the container's.
struct ChildInfo
{
    HWND hwnd;
    std::string cls;
    int id;
    DWORD pid;
};

// Class names are cut at 63 characters, which is enough for the names compared here.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lParam)
{
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    ((std::vector<ChildInfo>*)lParam)->push_back({hwnd, cls, GetDlgCtrlID(hwnd), pid});
    return TRUE;
}

// Every descendant of the window, with its class, id and process.
std::vector<ChildInfo> Descendants(HWND parent)
{
    std::vector<ChildInfo> found;
    // EnumChildWindows walks every level below parent, not only the direct children, so the result
    // also reaches windows nested inside the server's frame.
    EnumChildWindows(parent, CollectChild, (LPARAM)&found);
    return found;
}

// Returns the first entry with the class name and, unless id is -1, with that control id, or NULL
// when none matches. The pointer points into the vector and is valid only while the vector lives.
const ChildInfo* FindChild(const std::vector<ChildInfo>& children, const char* cls, int id = -1)
{
    for (const ChildInfo& c : children)
        if (c.cls == cls && (id == -1 || c.id == id))
            return &c;
    return NULL;
}

// The player registered as a server for each test, removed afterwards.
class PlayerServer : public testing::Test
{
protected:
    // Starts OLE on this thread and registers the player so COM can find the local server; a
    // failed registration stops the test.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(NULL)));
        ASSERT_EQ(0, RunPlayer("/Regserver"));
    }

    // Any object still held is closed and released before the server is ended. Unregistration
    // follows, so each test starts with nothing registered.
    void TearDown() override
    {
        if (object) {
            object->Close(OLECLOSE_NOSAVE);
            object->Release();
        }
        if (server.hProcess) {
            winharness::EndProgram(server);
            // The handles are closed only after EndProgram has used the process handle.
            CloseHandle(server.hThread);
            CloseHandle(server.hProcess);
        }
        // The exit code is ignored, because a test may already have removed the registration.
        RunPlayer("/Unregserver");
        OleUninitialize();
    }

    // The player started with the switch, waiting for its objects, and the object
    // made by it.
    void Embed(const char* sw)
    {
        server = StartPlayer(sw);
        ASSERT_NE(server.hProcess, (HANDLE)NULL);
        // Its start-up is done (the factory is registered) when it waits for input.
        ASSERT_EQ(0u, WaitForInputIdle(server.hProcess, 30000));
        // Since the started player has already registered its factory, COM is expected to connect
        // to that process for CLSCTX_LOCAL_SERVER instead of launching another.
        ASSERT_EQ(S_OK, CoCreateInstance(kPlayerClsid, NULL, CLSCTX_LOCAL_SERVER, IID_IOleObject, (void**)&object));
    }

    // Releases the object and waits for the server's end.
    bool ReleaseAndWaitForEnd()
    {
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
        // Clearing object keeps TearDown from closing and releasing it a second time.
        object = NULL;
        // Messages are pumped while the process handle is polled with a zero timeout, so COM calls
        // into this thread are still dispatched; tests expect a true result within 20 seconds.
        return winharness::PumpUntil([&] { return WaitForSingleObject(server.hProcess, 0) == WAIT_OBJECT_0; },
                                     20000);
    }

    // Set by Embed, or by a test that opens the process itself; a zero hProcess tells TearDown
    // there is no server to end.
    PROCESS_INFORMATION server = {};
    // A reference held on the server's object; TearDown closes and releases it if a test leaves it
    // set.
    IOleObject* object = NULL;
};

// ---------------------------------------------------------------------------
// Registration

TEST_F(PlayerServer, RegserverWritesTheClassKeysAndUnregserverRemovesThem)
{
    const std::string key = kClsidKey;
    // LocalServer32 holds only the quoted path, with no switch after it.
    EXPECT_EQ("\"" + PlayerPath() + "\"", KeyDefault(HKEY_CLASSES_ROOT, key + "\\LocalServer32"));
    EXPECT_EQ(kProgId, KeyDefault(HKEY_CLASSES_ROOT, key + "\\ProgID"));
    // With ole32.dll as the in-process handler, the OLE default handler stands between the
    // container and the local server.
    EXPECT_EQ("ole32.dll", KeyDefault(HKEY_CLASSES_ROOT, key + "\\InprocHandler32"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, key + "\\DocObject"));
    // Each verb entry reads name, menu flags, verb attribute flags; Edit is verb 0 and Open is
    // verb 1.
    EXPECT_EQ("&Edit,0,2", KeyDefault(HKEY_CLASSES_ROOT, key + "\\Verb\\0"));
    EXPECT_EQ("&Open,0,2", KeyDefault(HKEY_CLASSES_ROOT, key + "\\Verb\\1"));
    EXPECT_NE("<missing>", KeyDefault(HKEY_CLASSES_ROOT, key + "\\MiscStatus"));
    EXPECT_EQ("Midi Document", KeyDefault(HKEY_CLASSES_ROOT, key));
    EXPECT_EQ("{21C807A3-6AF7-11D3-814A-444553540000}", KeyDefault(HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID"));
    // Where COM reads classes on this system.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + kClsidKey + "\\LocalServer32"));

    // Both unregistration switches are tried. After each one, -Register writes the keys again, so
    // the next round starts registered and TearDown finds a registration to remove.
    for (const char* sw : {"/Unregserver", "-Unregister"}) {
        ASSERT_EQ(0, RunPlayer(sw)) << sw;
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << sw;
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID")) << sw;
        ASSERT_EQ(0, RunPlayer("-Register"));
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, key + "\\LocalServer32"));
    }
}

TEST_F(PlayerServer, RegistrationSwitchesEndWithoutAWindow)
{
    for (const char* sw : {"/Regserver", "-Register", "/Unregserver"}) {
        PROCESS_INFORMATION pi = StartPlayer(sw);
        ASSERT_NE(pi.hProcess, (HANDLE)NULL);
        bool windowSeen = false;
        // Polls every 20 ms while the process runs, so that even a window shown briefly during
        // registration is caught.
        while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT)
            windowSeen = windowSeen || !VisibleTopWindowsOf(pi.dwProcessId).empty();
        EXPECT_FALSE(windowSeen) << sw;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// A key made volatile takes no lasting subkey: a registration step that writes
// under it fails, as it does for an installer without the rights.
struct VolatileKey
{
    // The key and its subtree are deleted first, because RegCreateKeyEx opens an existing key
    // unchanged and would not make it volatile.
    explicit VolatileKey(const std::string& k) : key(k)
    {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
        // Only the key itself: missing keys above it would be made volatile too.
        HKEY hParent = NULL;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.substr(0, key.rfind('\\')).c_str(), 0, NULL, 0, KEY_ALL_ACCESS,
                            NULL, &hParent, NULL) == ERROR_SUCCESS)
            RegCloseKey(hParent);
        // made tells the test whether the blocking key exists; without it, the expected failures
        // below would prove nothing.
        made = RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, NULL, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL,
                               &hKey, NULL) == ERROR_SUCCESS;
    }
    // Removes the volatile key so that the following registration can create the real keys in its
    // place.
    ~VolatileKey()
    {
        if (hKey)
            RegCloseKey(hKey);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
    }
    std::string key;
    // Kept open for the whole life of the object.
    HKEY hKey = NULL;
    bool made = false;
};

TEST_F(PlayerServer, RegserverEndsNonZeroWhenARegistrationStepFails)
{
    // The server's class keys, then the file type's verbs.
    for (const std::string& key : {std::string(kClsidKey), std::string(kProgId) + "\\shell"}) {
        // Each round starts unregistered, so registration has to create keys under the blocked
        // one.
        ASSERT_EQ(0, RunPlayer("/Unregserver")) << key;
        {
            VolatileKey blocked(key);
            ASSERT_TRUE(blocked.made) << key;
            // Both registration switches must end with a nonzero code while the volatile key
            // refuses lasting subkeys.
            EXPECT_NE(0, RunPlayer("/Regserver")) << key;
            EXPECT_NE(0, RunPlayer("-Register")) << key;
        }
        // Without the obstacle it works again.
        EXPECT_EQ(0, RunPlayer("/Regserver")) << key;
        // The class keys are checked in both rounds, including the one where only the verb key was
        // blocked.
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::string(kClsidKey) + "\\LocalServer32")) << key;
    }
}

// ---------------------------------------------------------------------------
// Embedding

class PlayerStartSwitch : public PlayerServer, public testing::WithParamInterface<const char*>
{
};

TEST_P(PlayerStartSwitch, ServesOneObjectWithoutAWindowAndEndsWithIt)
{
    Embed(GetParam());
    // The object came from the process we started, not from a second one.
    std::vector<DWORD> pids = PlayerProcesses();
    // Exactly one player process, the one started by Embed, shows that COM used its registered
    // factory.
    ASSERT_EQ(1u, pids.size());
    EXPECT_EQ(server.dwProcessId, pids[0]);
    // Gives the server time to show a window if it were going to, before checking that there is
    // none.
    winharness::PumpFor(300);
    EXPECT_TRUE(VisibleTopWindowsOf(server.dwProcessId).empty());
    EXPECT_TRUE(ReleaseAndWaitForEnd());
}

// The same test runs for each start switch: the two embedding forms and the automation form.
INSTANTIATE_TEST_SUITE_P(Switches, PlayerStartSwitch, testing::Values("-Embedding", "/Embedding", "/Automation"));

TEST_F(PlayerServer, ComStartsTheServerAndItEndsWithTheLastRelease)
{
    // No player may be running yet, so the process found next is the one COM launched.
    ASSERT_TRUE(PlayerProcesses().empty());
    ASSERT_EQ(S_OK, CoCreateInstance(kPlayerClsid, NULL, CLSCTX_LOCAL_SERVER, IID_IOleObject, (void**)&object));
    std::vector<DWORD> pids = PlayerProcesses();
    ASSERT_EQ(1u, pids.size());
    // The handle is opened here so that TearDown and ReleaseAndWaitForEnd can wait on and end the
    // COM-started process; the thread handle stays zero.
    server.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pids[0]);
    EXPECT_TRUE(VisibleTopWindowsOf(pids[0]).empty());
    // A second object: a second process, the first keeps its document.
    IOleObject* second = NULL;
    ASSERT_EQ(S_OK, CoCreateInstance(kPlayerClsid, NULL, CLSCTX_LOCAL_SERVER, IID_IOleObject, (void**)&second));
    // A second creation gives a second process, because each process serves a single object.
    EXPECT_EQ(2u, PlayerProcesses().size());
    second->Close(OLECLOSE_NOSAVE);
    second->Release();
    // Closing the second object must end its process while the first one keeps running.
    EXPECT_TRUE(winharness::PumpUntil([] { return PlayerProcesses().size() == 1; }, 20000));
    EXPECT_TRUE(ReleaseAndWaitForEnd());
}

TEST_F(PlayerServer, ASecondObjectFromTheSameServerIsRefusedAsNotAvailable)
{
    // Started and awaited as in Embed, but the factory is fetched directly so that both creations
    // go to the same server.
    server = StartPlayer("-Embedding");
    ASSERT_NE(server.hProcess, (HANDLE)NULL);
    ASSERT_EQ(0u, WaitForInputIdle(server.hProcess, 30000));
    IClassFactory* factory = NULL;
    ASSERT_EQ(S_OK, CoGetClassObject(kPlayerClsid, CLSCTX_LOCAL_SERVER, NULL, IID_IClassFactory, (void**)&factory));
    ASSERT_EQ(S_OK, factory->CreateInstance(NULL, IID_IOleObject, (void**)&object));
    IOleObject* second = NULL;
    // The second request to the same factory is refused with its out pointer left NULL, and the
    // first object is unaffected.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, factory->CreateInstance(NULL, IID_IOleObject, (void**)&second));
    EXPECT_EQ(nullptr, second);
    factory->Release();
    EXPECT_TRUE(ReleaseAndWaitForEnd());
}

TEST_F(PlayerServer, ExtentIs3000SquareForTheContentOnly)
{
    Embed("-Embedding");
    SIZEL size = {};
    // OLE extents are in HIMETRIC, so 3000 means 30 mm on each side.
    ASSERT_EQ(S_OK, object->GetExtent(DVASPECT_CONTENT, &size));
    EXPECT_EQ(3000, size.cx);
    EXPECT_EQ(3000, size.cy);
    // Only the content aspect has an extent; asking for the icon aspect fails.
    EXPECT_TRUE(FAILED(object->GetExtent(DVASPECT_ICON, &size)));
    CLSID clsid = {};
    ASSERT_EQ(S_OK, object->GetUserClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(kPlayerClsid, clsid));
}

TEST_F(PlayerServer, PictureIsABlankMetafileOfTheExtent)
{
    Embed("-Embedding");
    IDataObject* data = NULL;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IDataObject, (void**)&data));
    // lindex -1 asks for the whole content.
    FORMATETC fmt = {CF_METAFILEPICT, NULL, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, data->GetData(&fmt, &medium));
    ASSERT_EQ((DWORD)TYMED_MFPICT, medium.tymed);
    METAFILEPICT* pict = (METAFILEPICT*)GlobalLock(medium.hMetaFilePict);
    ASSERT_NE(pict, nullptr);
    // MM_ANISOTROPIC lets the receiver scale the picture to any rectangle, with xExt and yExt
    // giving the suggested size in HIMETRIC.
    EXPECT_EQ(MM_ANISOTROPIC, pict->mm);
    EXPECT_EQ(3000, pict->xExt);
    EXPECT_EQ(3000, pict->yExt);

    // Played over a coloured picture, it leaves every pixel as it was.
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 48;
    // A negative height gives a top-down bitmap, and at 32 bits per pixel each pixel is one DWORD
    // of bits.
    bmi.bmiHeader.biHeight = -48;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    HBRUSH fill = CreateSolidBrush(RGB(200, 30, 60));
    RECT rc = {0, 0, 48, 48};
    FillRect(dc, &rc, fill);
    DeleteObject(fill);
    // An anisotropic mapping with a 48 by 48 viewport stretches the metafile's window over the
    // whole bitmap.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 48, 48, NULL);
    EXPECT_TRUE(PlayMetaFile(dc, pict->hMF));
    // Makes GDI finish drawing into the DIB before its bits are read.
    GdiFlush();
    int changed = 0;
    for (int i = 0; i < 48 * 48; ++i)
        changed += (((const DWORD*)bits)[i] & 0xFFFFFF) != 0xC81E3C;
    EXPECT_EQ(0, changed);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    GlobalUnlock(medium.hMetaFilePict);
    ReleaseStgMedium(&medium);

    FORMATETC bitmap = {CF_BITMAP, NULL, DVASPECT_CONTENT, -1, TYMED_GDI};
    // The picture is offered only as a metafile; a bitmap request is refused.
    EXPECT_NE(S_OK, data->QueryGetData(&bitmap));
    data->Release();
}

TEST_F(PlayerServer, SavesIntoTheContainersStorage)
{
    Embed("-Embedding");
    IPersistStorage* persist = NULL;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IPersistStorage, (void**)&persist));
    ILockBytes* bytes = NULL;
    IStorage* stg = NULL;
    // The storage lives in memory on an HGLOBAL that is freed with the ILockBytes, because of the
    // TRUE flag.
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(NULL, TRUE, &bytes));
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg));
    // The steps follow the IPersistStorage order: InitNew, Save with fSameAsLoad TRUE, then
    // SaveCompleted with NULL for the same storage.
    EXPECT_EQ(S_OK, persist->InitNew(stg));
    EXPECT_EQ(S_OK, persist->Save(stg, TRUE));
    EXPECT_EQ(S_OK, persist->SaveCompleted(NULL));
    CLSID clsid = {};
    // Saving must have written the class id into the storage, next to a Contents stream.
    EXPECT_EQ(S_OK, ReadClassStg(stg, &clsid));
    EXPECT_TRUE(IsEqualCLSID(kPlayerClsid, clsid));
    IStream* contents = NULL;
    EXPECT_EQ(S_OK, stg->OpenStream(L"Contents", NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents));
    if (contents)
        contents->Release();
    // The object must let go of the storage before the test releases it.
    EXPECT_EQ(S_OK, persist->HandsOffStorage());
    persist->Release();
    stg->Release();
    bytes->Release();
}

// ---------------------------------------------------------------------------
// In place

class PlayerInPlace : public PlayerServer
{
protected:
    // Embeds the object, makes this process its container and shows it in place. docObject decides
    // whether the site also answers as IOleDocumentSite, so a server can take the ActivateMe path.
    void Activate(bool docObject)
    {
        Embed("-Embedding");
        container.reset(new TestContainer);
        container->docObjectSite = docObject;
        // ActivateMe needs the object to ask it for the document view.
        container->object = object;
        ASSERT_EQ(S_OK, object->SetClientSite(container.get()));
        RECT rc = container->posRect();
        ASSERT_EQ(S_OK, object->DoVerb(OLEIVERB_SHOW, NULL, container.get(), 0, container->site(), &rc));
        // Pumping while waiting lets the server's calls back into this thread reach the site;
        // activation counts as done once the site hears of UI activation.
        ASSERT_TRUE(winharness::PumpUntil([&] { return container->uiActive; }, 10000));
        // A short extra pump lets the bars and view settle before they are inspected.
        winharness::PumpFor(200);
    }

    void TearDown() override
    {
        // The server leaves the container's windows before they go.
        if (object) {
            EXPECT_TRUE(ReleaseAndWaitForEnd());
        }
        // PlayerServer::TearDown then finds object NULL and only ends the server and unregisters.
        container.reset();
        PlayerServer::TearDown();
    }

    // Owned by the fixture; its windows host the server's view and bars during each test.
    std::unique_ptr<TestContainer> container;
};

TEST_F(PlayerInPlace, TheViewAndTheBarsAppearInTheContainersWindows)
{
    Activate(false);
    EXPECT_TRUE(container->inPlaceActive);
    // The in-place frame in the site window, the view in it, covering the item.
    std::vector<ChildInfo> site = Descendants(container->site());
    const ChildInfo* view = NULL;
    for (const ChildInfo& c : site)
        if (c.id == 59648 && c.pid == server.dwProcessId)
            view = &c;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsWindowVisible(view->hwnd));
    RECT rcView;
    GetWindowRect(view->hwnd, &rcView);
    // Screen coordinates are mapped into the site's client coordinates to compare them with the
    // position rectangle.
    MapWindowPoints(NULL, container->site(), (POINT*)&rcView, 2);
    RECT pos = container->posRect();
    EXPECT_EQ(pos.left, rcView.left);
    EXPECT_EQ(pos.top, rcView.top);
    EXPECT_EQ(pos.right, rcView.right);
    EXPECT_EQ(pos.bottom, rcView.bottom);
    // The resize handles around it.
    const ChildInfo* resize = NULL;
    for (const ChildInfo& c : site)
        if (c.id == 59398 && c.pid == server.dwProcessId)
            resize = &c;
    EXPECT_NE(resize, nullptr);

    // The rebar with the toolbar and the device bar in the container's frame.
    std::vector<ChildInfo> frame = Descendants(container->frame());
    // The rebar is searched across the frame's descendants, then checked to be a direct child of
    // the frame owned by the server process.
    const ChildInfo* rebar = FindChild(frame, "ReBarWindow32", 59396);
    ASSERT_NE(rebar, nullptr);
    EXPECT_EQ(server.dwProcessId, rebar->pid);
    EXPECT_EQ(container->frame(), GetParent(rebar->hwnd));
    EXPECT_TRUE(IsWindowVisible(rebar->hwnd));
    const ChildInfo* toolbar = FindChild(frame, "ToolbarWindow32", 59392);
    ASSERT_NE(toolbar, nullptr);
    // The toolbar inside the rebar must carry five buttons.
    EXPECT_EQ(5, (int)SendMessageA(toolbar->hwnd, TB_BUTTONCOUNT, 0, 0));
    EXPECT_NE(FindChild(frame, "ComboBox", 1000), nullptr);
    RECT rcBar;
    GetWindowRect(rebar->hwnd, &rcBar);
    // The border space the server asked for at the top equals the rebar's height, so the container
    // reserved exactly the bar's room.
    EXPECT_EQ(rcBar.bottom - rcBar.top, container->frameObject->border.top);
    EXPECT_TRUE(container->frameObject->activeObjectSet);
}

TEST_F(PlayerInPlace, DeviceListComesFromTheDevicesAndAChoiceIsStored)
{
    Activate(false);
    std::vector<ChildInfo> frame = Descendants(container->frame());
    const ChildInfo* combo = FindChild(frame, "ComboBox", 1000);
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> entries;
    // Reads every entry in order, so the comparison below also checks the order of the list.
    int n = (int)SendMessageA(combo->hwnd, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        // Across processes the text comes in the wide form.
        wchar_t wide[256] = L"";
        SendMessageW(combo->hwnd, CB_GETLBTEXT, i, (LPARAM)wide);
        char text[256] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, NULL, NULL);
        entries.push_back(text);
    }
    EXPECT_EQ((std::vector<std::string>{"No Output Device Selected", "Port A (MIDI hardware port)",
                                        "FM Synth (FM synthesizer)"}),
              entries);
    // A confirmed choice: the position goes to the profile.
    SendMessageA(combo->hwnd, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL sends no notification, so the combo's parent gets the CBN_SELENDOK command by
    // hand, as it would on a confirmed choice.
    SendMessageA(GetParent(combo->hwnd), WM_COMMAND, MAKEWPARAM(1000, CBN_SELENDOK), (LPARAM)combo->hwnd);
    // The stored value is the list position: 2 for the third entry.
    EXPECT_EQ(2u, SettingsDevice());
    SendMessageA(combo->hwnd, CB_SETCURSEL, 1, 0);
    // A second confirmation overwrites the value, which shows that each choice is written.
    SendMessageA(GetParent(combo->hwnd), WM_COMMAND, MAKEWPARAM(1000, CBN_SELENDOK), (LPARAM)combo->hwnd);
    EXPECT_EQ(1u, SettingsDevice());
}

TEST_F(PlayerInPlace, TheContainerGetsASharedMenuWithItsDescriptor)
{
    Activate(false);
    const TestContainer::Frame& f = *container->frameObject;
    // The server handed the frame a shared menu through SetMenu, and a descriptor was installed
    // for it.
    ASSERT_NE(f.sharedMenu, (HMENU)NULL);
    EXPECT_TRUE(f.descriptorSet);
    // This Wine keeps menus to the process that made them: the container can
    // neither insert its groups into the object's shared menu nor read it (the
    // whole merge is checked inside one process, in the in-place frame's tests).
    EXPECT_FALSE(f.insertMenusOk);
    EXPECT_FALSE(f.menuReadable);
}

TEST_F(PlayerInPlace, EscapeDeactivatesAndRemovesFrameAndBars)
{
    Activate(false);
    std::vector<ChildInfo> site = Descendants(container->site());
    HWND view = NULL;
    for (const ChildInfo& c : site)
        if (c.id == 59648 && c.pid == server.dwProcessId)
            view = c.hwnd;
    ASSERT_NE(view, (HWND)NULL);
    // Escape is posted to the view as a press and a release; 1 is the repeat count, and 0xC0000001
    // also sets the previous-state and transition bits of a release.
    PostMessageA(view, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(view, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    ASSERT_TRUE(winharness::PumpUntil([&] { return !container->inPlaceActive; }, 10000));
    EXPECT_FALSE(container->uiActive);
    // Each kind of deactivation reaches the site exactly once.
    EXPECT_EQ(1, container->uiDeactivations);
    EXPECT_EQ(1, container->inPlaceDeactivations);
    EXPECT_TRUE(winharness::PumpUntil([&] { return Descendants(container->site()).empty(); }, 5000));
    EXPECT_TRUE(winharness::PumpUntil([&] { return Descendants(container->frame()).size() == 1; }, 5000))
        << "only the site window is left in the frame";
    // The server cleared the menu by calling SetMenu with NULL.
    EXPECT_EQ((HMENU)NULL, container->frameObject->sharedMenu);
    EXPECT_FALSE(container->frameObject->activeObjectSet);
    // Closed and released, the server ends.
    EXPECT_TRUE(ReleaseAndWaitForEnd());
}

TEST_F(PlayerInPlace, ADocObjectContainerMakesAndShowsItsView)
{
    Activate(true);
    ASSERT_NE(container->activatedView, nullptr);
    IUnknown* doc = NULL;
    // The view's document must be the same object, so asking it for IOleObject succeeds.
    ASSERT_EQ(S_OK, container->activatedView->GetDocument(&doc));
    IOleObject* same = NULL;
    ASSERT_EQ(S_OK, doc->QueryInterface(IID_IOleObject, (void**)&same));
    same->Release();
    doc->Release();
    std::vector<ChildInfo> site = Descendants(container->site());
    bool viewShown = false;
    for (const ChildInfo& c : site)
        viewShown = viewShown || (c.id == 59648 && c.pid == server.dwProcessId && IsWindowVisible(c.hwnd));
    EXPECT_TRUE(viewShown);
    EXPECT_NE(FindChild(Descendants(container->frame()), "ReBarWindow32", 59396), nullptr);

    // The view is UI-deactivated before it is closed, and the test then waits for the site to hear
    // that the object left the in-place state.
    EXPECT_EQ(S_OK, container->activatedView->UIActivate(FALSE));
    EXPECT_EQ(S_OK, container->activatedView->CloseView(0));
    EXPECT_TRUE(winharness::PumpUntil([&] { return !container->inPlaceActive; }, 5000));
    // Released and cleared here so that the container's destructor does not release it again.
    container->activatedView->Release();
    container->activatedView = NULL;
    EXPECT_TRUE(ReleaseAndWaitForEnd());
}

// The in-place frame's rebar in the container's frame is shown, and the view
// in the site.
bool BarsAndViewShown(TestContainer& container, DWORD pid)
{
    const ChildInfo* rebar = NULL;
    std::vector<ChildInfo> frame = Descendants(container.frame());
    rebar = FindChild(frame, "ReBarWindow32", 59396);
    bool viewShown = false;
    for (const ChildInfo& c : Descendants(container.site()))
        viewShown = viewShown || (c.id == 59648 && c.pid == pid && IsWindowVisible(c.hwnd));
    // All three are required: the rebar is found, the rebar is visible, and the server has a
    // visible view in the site.
    return rebar && IsWindowVisible(rebar->hwnd) && viewShown;
}

TEST_F(PlayerInPlace, UIActivatedAgainTheObjectStaysInPlaceWithItsViewAndBars)
{
    Activate(false);
    IOleInPlaceObject* inPlace = NULL;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IOleInPlaceObject, (void**)&inPlace));
    // Two rounds show that repeating the cycle leaves the object in a working state.
    for (int round = 0; round < 2; ++round) {
        // The focus leaves the object and comes back.
        EXPECT_EQ(S_OK, inPlace->UIDeactivate()) << round;
        EXPECT_FALSE(container->uiActive) << round;
        RECT rc = container->posRect();
        EXPECT_EQ(S_OK, object->DoVerb(OLEIVERB_UIACTIVATE, NULL, container.get(), 0, container->site(), &rc))
            << round;
        EXPECT_TRUE(container->uiActive) << round;
        EXPECT_TRUE(container->inPlaceActive) << round;
        // UI deactivation must not take the object out of the in-place state, so the in-place
        // deactivation count stays zero.
        EXPECT_EQ(0, container->inPlaceDeactivations) << round;
        EXPECT_TRUE(BarsAndViewShown(*container, server.dwProcessId)) << round;
    }
    inPlace->Release();
}

TEST_F(PlayerInPlace, ADocObjectViewUIActivatedAgainKeepsItsViewAndBars)
{
    Activate(true);
    ASSERT_NE(container->activatedView, nullptr);
    // Each round switches the view's UI activation off and on directly, with no verb.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(S_OK, container->activatedView->UIActivate(FALSE)) << round;
        EXPECT_FALSE(container->uiActive) << round;
        EXPECT_EQ(S_OK, container->activatedView->UIActivate(TRUE)) << round;
        EXPECT_TRUE(container->uiActive) << round;
        EXPECT_EQ(0, container->inPlaceDeactivations) << round;
        EXPECT_TRUE(BarsAndViewShown(*container, server.dwProcessId)) << round;
    }
    // The view is closed and cleared by the test, so the container's destructor does not release
    // it again.
    EXPECT_EQ(S_OK, container->activatedView->UIActivate(FALSE));
    EXPECT_EQ(S_OK, container->activatedView->CloseView(0));
    container->activatedView->Release();
    container->activatedView = NULL;
}

} // namespace
