// Playback accuracy: plays generated pieces through the virtual MIDI device and
// prints each message's error against the ideal schedule (the play list's
// times after the start delays), the drift, and the CPU time of this process.
//
//   play_bench [--seconds N] [piece...]     pieces: steady dense tempo (default all)
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MidiFile.h"
#include "MidiPlayer.h"
#include "virtdev.h"

namespace {

typedef std::vector<BYTE> Bytes;

void Vlq(Bytes& out, DWORD value)
{
    BYTE bytes[5];
    int n = 0;
    do {
        bytes[n++] = BYTE(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n-- > 0)
        out.push_back(BYTE(bytes[n] | (n ? 0x80 : 0)));
}

void Be(Bytes& out, DWORD value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out.push_back(BYTE(value >> (8 * i)));
}

struct Track {
    Bytes body;
    DWORD last = 0;
    void Add(DWORD tick, std::initializer_list<BYTE> bytes)
    {
        Vlq(body, tick - last);
        body.insert(body.end(), bytes);
        last = tick;
    }
};

Bytes Smf(WORD division, std::vector<Track>& tracks)
{
    Bytes out = {'M', 'T', 'h', 'd'};
    Be(out, 6, 4);
    Be(out, 1, 2);
    Be(out, DWORD(tracks.size()), 2);
    Be(out, division, 2);
    for (Track& t : tracks) {
        t.Add(t.last, {0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        Be(out, DWORD(t.body.size()), 4);
        out.insert(out.end(), t.body.begin(), t.body.end());
    }
    return out;
}

// Division 600 at the default tempo: one tick is one ms.
Bytes Steady(DWORD seconds)
{
    std::vector<Track> tracks(1);
    for (DWORD k = 0; k * 10 < seconds * 1000; ++k) {
        BYTE channel = BYTE(k % 16), note = BYTE(48 + k / 32 % 24);
        bool on = k / 16 % 2 == 0;
        tracks[0].Add(k * 10, {BYTE((on ? 0x90 : 0x80) | channel), note, BYTE(on ? 100 : 0)});
    }
    return Smf(600, tracks);
}

Bytes Dense(DWORD seconds)
{
    std::vector<Track> tracks(1);
    for (DWORD k = 0; k * 5 < seconds * 1000; ++k)
        for (BYTE channel = 0; channel < 16; ++channel) {
            bool on = k % 2 == 0;
            tracks[0].Add(k * 5, {BYTE((on ? 0x90 : 0x80) | channel), BYTE(40 + channel * 3), BYTE(on ? 90 : 0)});
        }
    return Smf(600, tracks);
}

// 4/4, division 480, a new tempo every bar, an eighth note at a time.
Bytes Tempo(DWORD seconds)
{
    std::vector<Track> tracks(2);
    tracks[0].Add(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    DWORD micros = 0, bar = 0;
    for (; micros < seconds * 1000000ull; ++bar) {
        DWORD tempo = 350000 + bar * 37000 % 400000;
        tracks[0].Add(bar * 1920, {0xFF, 0x51, 0x03, BYTE(tempo >> 16), BYTE(tempo >> 8), BYTE(tempo)});
        for (DWORD e = 0; e < 8; ++e) {
            DWORD tick = bar * 1920 + e * 240;
            tracks[1].Add(tick, {0x90, BYTE(60 + e), 100});
            tracks[1].Add(tick + 120, {0x80, BYTE(60 + e), 0});
        }
        micros += tempo * 4;
    }
    return Smf(480, tracks);
}

double At(const std::vector<double>& sorted, double q)
{
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
}

ULONGLONG CpuTime100ns()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto v = [](FILETIME f) { return ULONGLONG(f.dwHighDateTime) << 32 | f.dwLowDateTime; };
    return v(kernel) + v(user);
}

// CPU time (ms) of sending count short messages straight to the device: the
// share of the platform and of the virtual driver's log in the engine's figure.
double DriverCpuMs(size_t count)
{
    HMIDIOUT out = nullptr;
    if (midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return 0;
    ULONGLONG cpu0 = CpuTime100ns();
    for (size_t i = 0; i < count; ++i)
        midiOutShortMsg(out, 0x80 | (i % 16) | (60 << 8));
    double ms = double(CpuTime100ns() - cpu0) / 1e4;
    midiOutReset(out);
    midiOutClose(out);
    return ms;
}

volatile LONG g_nTicks = 0;
UINT g_uTickDelay = 0;

void CALLBACK Tick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    if (InterlockedDecrement(&g_nTicks) > 0)
        timeSetEvent(g_uTickDelay, 1, Tick, 0, TIME_ONESHOT);
}

// CPU share (% of one core) of the bare one-shot timer re-armed from its
// callback every delay ms: what the platform costs at the engine's rate.
double TimerCpuPercent(UINT delay)
{
    g_uTickDelay = delay;
    g_nTicks = LONG(std::max(20u, 2000u / delay));
    timeBeginPeriod(1);
    ULONGLONG cpu0 = CpuTime100ns();
    DWORD wall0 = GetTickCount();
    timeSetEvent(delay, 1, Tick, 0, TIME_ONESHOT);
    while (g_nTicks > 0)
        Sleep(20);
    double percent = double(CpuTime100ns() - cpu0) / 1e4 * 100.0 / double(GetTickCount() - wall0);
    timeEndPeriod(1);
    return percent;
}

bool Play(const char* name, const Bytes& image)
{
    VirtDev::Clear();
    CMidiFile file(image.data(), int(image.size()));
    file.SetStartDelay(1);
    file.SetOutputDevice(1);
    ULONGLONG cpu0 = CpuTime100ns();
    DWORD wall0 = GetTickCount();
    file.LLPlay(nullptr);
    while (!file.IsStopped())
        Sleep(50);
    double wallMs = double(GetTickCount() - wall0);
    double cpuMs = double(CpuTime100ns() - cpu0) / 1e4;
    std::vector<DWORD> times;
    for (CMidiPlayerChunk* item = file.m_pPlayHead; item; item = item->GetNext()) {
        DWORD t = 0;
        item->Get(&t, nullptr, nullptr, nullptr, nullptr, nullptr);
        times.push_back(t);
    }
    std::vector<VirtDev::Entry> sent = VirtDev::Events(VirtDev::Kind::OutShort);
    if (sent.size() < times.size() || times.empty()) {
        printf("%-8s sent %zu of %zu messages\n", name, sent.size(), times.size());
        return false;
    }
    // the first message is the first Note On, right after the 250 ms pause: the schedule's origin
    std::vector<double> errors, sorted;
    for (size_t i = 0; i < times.size(); ++i)
        errors.push_back(VirtDev::MsBetween(sent[0].qpc, sent[i].qpc) - double(times[i] - times[0]));
    // drift: median error of the last tenth against the first tenth, per minute between them
    auto median = [&](size_t from, size_t to) {
        std::vector<double> part(errors.begin() + from, errors.begin() + to);
        std::sort(part.begin(), part.end());
        return At(part, 0.5);
    };
    size_t tenth = std::max<size_t>(1, errors.size() / 10);
    double span = (double(times[errors.size() - 1 - tenth / 2]) - double(times[tenth / 2])) / 60000.0;
    double perMinute = span > 0 ? (median(errors.size() - tenth, errors.size()) - median(0, tenth)) / span : 0;
    sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    double minutes = double(times.back() - times[0]) / 60000.0;
    double driverMs = DriverCpuMs(sent.size());
    size_t batches = 1;
    for (size_t i = 1; i < times.size(); ++i)
        batches += times[i] != times[i - 1];
    double interval = double(times.back() - times[0]) / double(batches);
    double timerPercent = TimerCpuPercent(UINT(std::max(1.0, interval + 0.5)));
    VirtDev::Clear();
    printf("%-8s %8zu %7.1f %8.3f %8.3f %8.3f %8.3f %9.3f %10.3f %9.3f %7.2f %7.2f %7.2f\n", name, errors.size(), minutes,
           At(sorted, 0.5), At(sorted, 0.99), sorted.back(), sorted.front(), errors.back(), perMinute,
           perMinute * 10.0, 100.0 * cpuMs / wallMs, 100.0 * driverMs / wallMs, timerPercent);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    DWORD seconds = 0;
    std::vector<std::string> pieces;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = DWORD(atoi(argv[++i]));
        else
            pieces.push_back(argv[i]);
    }
    if (pieces.empty())
        pieces = {"steady", "dense", "tempo"};
    if (!VirtDev::Available()) {
        printf("play_bench: the virtual MIDI driver is not loaded\n");
        return 2;
    }
    // cpu %: this process while it plays, of one core; driver %: the same
    // messages sent straight to the virtual device (winmm and the driver's log);
    // timer %: the bare one-shot timer re-armed at the piece's mean batch interval
    printf("%-8s %8s %7s %8s %8s %8s %8s %9s %10s %9s %7s %7s %7s\n", "piece", "messages", "minutes", "median",
           "p99", "max", "min", "last", "drift/min", "drift/10m", "cpu %", "driver", "timer");
    printf("%-8s %8s %7s %8s %8s %8s %8s %9s %10s %9s %7s %7s %7s\n", "", "", "", "ms", "ms", "ms", "ms", "ms", "ms",
           "ms", "1 core", "%", "%");
    bool ok = true;
    for (const std::string& piece : pieces) {
        if (piece == "steady")
            ok &= Play("steady", Steady(seconds ? seconds : 180));
        else if (piece == "dense")
            ok &= Play("dense", Dense(seconds ? seconds : 60));
        else if (piece == "tempo")
            ok &= Play("tempo", Tempo(seconds ? seconds : 90));
        else
            printf("play_bench: unknown piece %s\n", piece.c_str());
    }
    return ok ? 0 : 1;
}
