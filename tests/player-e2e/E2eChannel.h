// The request channel between an end-to-end test and the hook DLL that runs
// inside the player's process: one request at a time, as text, in a shared
// section named after the player's process id; the hook answers on its UI
// thread and signals the event.
#pragma once
#include <windows.h>

#include <string>

namespace e2e {

constexpr DWORD kRequestSize = 8192;
constexpr DWORD kReplySize = 1 << 20;

struct Channel
{
    char request[kRequestSize];
    char reply[kReplySize];
};

// Posted to the player's UI thread: a request waits in the section.
inline UINT RequestMessage() { return RegisterWindowMessageA("CorvaneE2ERequest"); }

inline std::string SectionName(DWORD processId) { return "CorvaneE2E-" + std::to_string(processId); }
inline std::string DoneEventName(DWORD processId) { return SectionName(processId) + "-done"; }

} // namespace e2e
