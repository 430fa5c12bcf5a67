/*
 * Diverts the program's imports of midiOutOpen and midiInOpen to Open. Open swaps a function
 * callback for Through and keeps the real one. Through forwards every message, but sends the held
 * message kind through PassCallback and that kind's Gate. A gate has an armed flag and three
 * manual-reset events. A test calls HoldNextCallback, waits with WaitCallbackHeld, acts, then
 * calls ReleaseCallback and WaitCallbackReturned. PatchImport rewrites one import address slot of
 * a module and returns what it held.
 */
#include "CallbackHold.h"

#include <mmsystem.h>

#include <atomic>
#include <cstring>

namespace midi_test {

namespace {

struct Gate {
    std::atomic<bool> armed{false};
    // Manual-reset events start unsignalled and stay signalled until HoldNextCallback resets them.
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

// One gate per HeldCallback value below Count.
Gate g_gates[int(HeldCallback::Count)];

Gate& GateOf(HeldCallback kind) { return g_gates[int(kind)]; }

// The open of a MIDI device (midiOutOpen, midiInOpen), hooked: the callback of
// the code under test is called through Through, which holds the message
// HeldMessage back at the gate of Kind. The code under test has one callback
// of each kind.
template <class Handle, HeldCallback Kind, UINT HeldMessage>
struct OpenHook {
    typedef MMRESULT(WINAPI* OpenFn)(Handle*, UINT, DWORD_PTR, DWORD_PTR, DWORD);
    typedef void(CALLBACK* Callback)(Handle, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);
    static inline OpenFn real = nullptr;
    // One stored callback per instantiation, so a later open of the same kind replaces it. It is
    // atomic because the callback thread reads it.
    static inline std::atomic<DWORD_PTR> callback{0};

    static void CALLBACK Through(Handle handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
    {
        auto call = [&] { reinterpret_cast<Callback>(callback.load())(handle, message, instance, param1, param2); };
        // Only HeldMessage can be held; every other message goes straight to the code under test.
        if (message == HeldMessage)
            PassCallback(Kind, call);
        else
            call();
    }

    static MMRESULT WINAPI Open(Handle* handle, UINT id, DWORD_PTR function, DWORD_PTR instance, DWORD flags)
    {
        // Only function callbacks with a non-null address are diverted; other callback types are
        // passed to the real open unchanged.
        if ((flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION && function) {
            callback = function;
            function = reinterpret_cast<DWORD_PTR>(Through);
        }
        return real(handle, id, function, instance, flags);
    }

    static void Hook(const char* name)
    {
        // Hooks only once. A second patch would return Open itself as the previous target, and
        // Open would then call itself.
        if (!real)
            real = reinterpret_cast<OpenFn>(PatchImport("winmm.dll", name, reinterpret_cast<void*>(Open)));
    }
};

} // namespace

void* PatchImport(const char* dll, const char* name, void* replacement, HMODULE module)
{
    BYTE* base = reinterpret_cast<BYTE*>(module ? module : GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The import descriptor table ends at an entry whose Name is 0.
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        if (_stricmp(reinterpret_cast<char*>(base + d->Name), dll) != 0)
            continue;
        // OriginalFirstThunk lists the names and FirstThunk the bound addresses, in the same
        // order, so both are walked in step.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // Imports by ordinal have no name to compare, so they are skipped.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(byName->Name), name) != 0)
                continue;
            DWORD old;
            // The slot is made writable only for the write, then its old protection is put back.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            void* previous = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return previous;
        }
    }
    // Null when the DLL or the name is not among the module's imports.
    return nullptr;
}

void HookMidiCallbacks()
{
    OpenHook<HMIDIOUT, HeldCallback::OutputDone, MOM_DONE>::Hook("midiOutOpen");
    OpenHook<HMIDIIN, HeldCallback::InputData, MIM_DATA>::Hook("midiInOpen");
}

void HoldNextCallback(HeldCallback kind)
{
    Gate& gate = GateOf(kind);
    // The events are reset before arming, so events left signalled by an earlier hold cannot
    // satisfy the new waits.
    ResetEvent(gate.held);
    ResetEvent(gate.release);
    ResetEvent(gate.returned);
    gate.armed = true;
}

bool WaitCallbackHeld(HeldCallback kind, DWORD timeoutMs)
{
    return WaitForSingleObject(GateOf(kind).held, timeoutMs) == WAIT_OBJECT_0;
}

void ReleaseCallback(HeldCallback kind) { SetEvent(GateOf(kind).release); }

bool WaitCallbackReturned(HeldCallback kind, DWORD timeoutMs)
{
    return WaitForSingleObject(GateOf(kind).returned, timeoutMs) == WAIT_OBJECT_0;
}

void PassCallback(HeldCallback kind, const std::function<void()>& call)
{
    Gate& gate = GateOf(kind);
    // The exchange disarms the gate atomically, so one HoldNextCallback holds exactly one callback
    // even if several arrive at once.
    const bool held = gate.armed.exchange(false);
    if (held) {
        SetEvent(gate.held);
        // Waits with no timeout: until ReleaseCallback, the callback's thread stays blocked here.
        WaitForSingleObject(gate.release, INFINITE);
    }
    call();
    // Signals only for the callback that was held, after it has returned from the code under test.
    if (held)
        SetEvent(gate.returned);
}

} // namespace midi_test
