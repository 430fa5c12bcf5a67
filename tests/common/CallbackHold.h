// Holding a callback of the code under test back: this program's imports of
// the multimedia calls that take a callback are replaced by hooks that pass
// each callback through a gate. A test holds the next callback of a kind, acts
// while it waits (deletes its object, say), then lets it go on.
#pragma once

#include <windows.h>

#include <functional>

namespace midi_test {

// Replaces the import of dll!name of the module (this program's by default);
// returns the previous target, or null when the module does not import it.
void* PatchImport(const char* dll, const char* name, void* replacement, HMODULE module = nullptr);

enum class HeldCallback { Timer, OutputDone, InputData, Count };

// Hooks midiOutOpen and midiInOpen, so that MOM_DONE and MIM_DATA callbacks
// pass their gates. (timeSetEvent is hooked by the playback harness, which
// passes its callbacks through the Timer gate.)
void HookMidiCallbacks();

// The next callback of that kind waits, before it reaches the code under
// test, until ReleaseCallback.
void HoldNextCallback(HeldCallback kind);
bool WaitCallbackHeld(HeldCallback kind, DWORD timeoutMs);
void ReleaseCallback(HeldCallback kind);
// True once the held callback has come back from the code under test.
bool WaitCallbackReturned(HeldCallback kind, DWORD timeoutMs);

// For a hook: runs call, first waiting when a hold of that kind is pending.
void PassCallback(HeldCallback kind, const std::function<void()>& call);

} // namespace midi_test
