// Soak of the real player: CorvanePlayer.exe plays three short pieces through
// its recent list, as a user has it set up ("Play Recent" and "Play Loop" on),
// each new piece started by the library's end-of-piece message. The player's
// memory is read after a warm-up, every 50 pieces and at the end: from inside
// (the e2e hook: private usage, committed private pages, the heaps' busy bytes)
// and from outside (GetProcessMemoryInfo on the process).
//   memory_soak [--pieces N] [--warmup W] [--quarters Q] [--limit B] [--keep-log]
// N pieces after W pieces of warm-up (defaults 200 and 30), each of Q quarter
// notes of half a second (default 1). Exit code 0 when the private usage and the
// heaps' busy bytes grew by at most B bytes a piece (default 100), every reading
// of the player's memory came whole, the player still played at the end and
// closed with exit code 0; 1 otherwise, 2 on bad usage. The virtual device's log
// of what it received lives in the player's process and grows with every
// message: it is emptied after every piece unless --keep-log is given. The
// player's profile is replaced for the run (the tree's soak prefix).
#include "MemoryCounters.h"
#include "MidiImage.h"
#include "PlayerDriver.h"

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

using namespace e2e;
using namespace midi_test;

namespace {

const char kProfileKey[] = "Software\\Quistral Software\\Corvane Player - Program";
const char kAppKey[] = "Software\\Quistral Software\\Corvane Player - Program\\CorvanePlayer";
const int kFileBox = 1001;

Bytes Piece(int quarters, uint8_t program)
{
    Bytes events = Cat({Tempo(0, 500000), Bytes{0, 0xC0, program}});
    for (int i = 0; i < quarters; i++)
        events = Cat({events, NoteOn(0, 0, uint8_t(60 + i % 12), 100), NoteOff(96, 0, uint8_t(60 + i % 12), 0)});
    return SmfImage(96, {Cat({events, EndOfTrack(24)})});
}

bool SetProfile(const char* section, const char* value, DWORD type, const void* data, DWORD size)
{
    std::string key = std::string(kAppKey) + "\\" + section;
    return RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), value, type, data, size) == ERROR_SUCCESS;
}

struct Reading
{
    int pieces;
    MemoryCounters inside;
    SIZE_T outside; // PrivateUsage read from this process
};

SIZE_T OutsidePrivateUsage(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof pmc))
        return 0;
    return pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
}

void Print(const Reading& r)
{
    printf("after %4d pieces: inside %s; outside private %llu\n", r.pieces, FormatMemoryCounters(r.inside).c_str(),
           (unsigned long long)r.outside);
    fflush(stdout);
}

double PerPiece(SIZE_T after, SIZE_T before, int pieces) { return ((double)after - (double)before) / pieces; }

int Usage()
{
    fprintf(stderr, "usage: memory_soak [--pieces N] [--warmup W] [--quarters Q] [--limit B] [--keep-log]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int pieces = 200, warmup = 30, quarters = 1;
    double limit = 100;
    bool keepLog = false;
    for (int i = 1; i < argc; i++) {
        if (i + 1 < argc && !strcmp(argv[i], "--pieces"))
            pieces = atoi(argv[++i]);
        else if (i + 1 < argc && !strcmp(argv[i], "--warmup"))
            warmup = atoi(argv[++i]);
        else if (i + 1 < argc && !strcmp(argv[i], "--quarters"))
            quarters = atoi(argv[++i]);
        else if (i + 1 < argc && !strcmp(argv[i], "--limit"))
            limit = atof(argv[++i]);
        else if (!strcmp(argv[i], "--keep-log"))
            keepLog = true;
        else
            return Usage();
    }
    if (pieces <= 0 || warmup < 0 || quarters <= 0)
        return Usage();

    const std::string dir = TempDir() + "corvane soak " + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), NULL);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; i++) {
        paths.push_back(dir + "\\piece " + std::to_string(i + 1) + ".mid");
        Bytes bytes = Piece(quarters, uint8_t(i));
        std::ofstream(paths.back(), std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
    const DWORD on = 8;
    bool profiled = SetProfile("Settings", "Play Recent", REG_DWORD, &on, sizeof on) &&
                    SetProfile("Settings", "Play Loop", REG_DWORD, &on, sizeof on);
    for (int i = 0; i < 3 && profiled; i++)
        profiled = SetProfile("Recent File List", ("File" + std::to_string(i + 1)).c_str(), REG_SZ,
                              paths[i].c_str(), (DWORD)paths[i].size() + 1);
    if (!profiled) {
        fprintf(stderr, "memory_soak: cannot write the player's profile\n");
        return 1;
    }

    int result = 0;
    {
        Player player;
        if (!player.Start("\"" + paths[0] + "\"")) {
            fprintf(stderr, "memory_soak: the player did not start\n");
            return 1;
        }
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, player.ProcessId());
        const DWORD start = GetTickCount();
        std::string playing = player.Box(kFileBox);
        int played = 1;
        std::vector<Reading> readings;
        // False, with the reason on stderr, when the player gave no reading of its
        // memory or one that is not a live process's (no private pages, no heap).
        auto read = [&] {
            Reading r;
            r.pieces = played;
            const std::string answer = player.Ask("memory");
            if (!ParseMemoryCounters(answer, &r.inside) || !r.inside.privateUsage || !r.inside.heapBytes) {
                fprintf(stderr, "memory_soak: no reading of the player's memory after %d pieces (its answer: \"%s\")\n",
                        played, answer.c_str());
                return false;
            }
            r.outside = OutsidePrivateUsage(process);
            readings.push_back(r);
            Print(r);
            return true;
        };
        // A piece lasts well under 10 s: no change of the file in that time ends the run.
        DWORD changed = GetTickCount();
        while (played < warmup + pieces + 1) {
            Sleep(50);
            std::string now = player.Box(kFileBox);
            if (now == playing) {
                if (GetTickCount() - changed > 10000) {
                    fprintf(stderr, "memory_soak: no new piece for 10 s after %d (\"%s\")\n", played, now.c_str());
                    result = 1;
                    break;
                }
                continue;
            }
            playing = now;
            changed = GetTickCount();
            played++;
            if (!keepLog)
                player.Ask("clear");
            if (played > warmup && ((played - warmup - 1) % 50 == 0 || played == warmup + pieces + 1) && !read()) {
                result = 1;
                break;
            }
        }
        const double minutes = (GetTickCount() - start) / 60000.0;
        if (result == 0) {
            Sleep(3000);
            const size_t notes = CountNoteOns(player.Log());
            printf("%d pieces in %.1f min; %zu notes in the last 3 s\n", played, minutes, notes);
            if (notes == 0) {
                fprintf(stderr, "memory_soak: the player no longer plays\n");
                result = 1;
            }
            const Reading& first = readings.front();
            const Reading& last = readings.back();
            const int n = last.pieces - first.pieces;
            const double privatePer = PerPiece(last.inside.privateUsage, first.inside.privateUsage, n);
            const double heapPer = PerPiece(last.inside.heapBytes, first.inside.heapBytes, n);
            printf("growth per piece over %d pieces: private %+.1f B, committed %+.1f B, heap bytes %+.1f B, "
                   "heap blocks %+.3f, outside private %+.1f B\n",
                   n, privatePer, PerPiece(last.inside.committedPrivate, first.inside.committedPrivate, n), heapPer,
                   PerPiece(last.inside.heapBlocks, first.inside.heapBlocks, n),
                   PerPiece(last.outside, first.outside, n));
            if (privatePer > limit || heapPer > limit) {
                fprintf(stderr, "memory_soak: the player keeps more than %.0f B a piece\n", limit);
                result = 1;
            }
        }
        CloseHandle(process);
        const DWORD closing = GetTickCount();
        const DWORD code = player.Close();
        printf("closed in %lu ms, exit code %lu\n", (unsigned long)(GetTickCount() - closing), (unsigned long)code);
        if (code != 0)
            result = 1;
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(dir.c_str());
    printf(result == 0 ? "PASSED\n" : "FAILED\n");
    return result;
}
