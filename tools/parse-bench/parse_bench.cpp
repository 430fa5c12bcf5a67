// Parse benchmark: reads each file from memory many times with CMidiFile and
// prints, per group of files, MB/s and events/s for parse alone and for
// parse + Compute (median of several runs), the peak memory per event for the
// largest file, the time to delete it and to read it again into the same
// object, and the size of every node and event class.
//
//   parse_bench [--runs N] [--min-seconds S] GROUP=file[,file...] ...
//   parse_bench --fresh GROUP=file[,file...]
//
// Output lines (for run.sh): "ours GROUP bytes events parse_s compute_s length_ms",
// "memory FILE bytes N events N peak_bytes N per_event X floor_per_event X delete_s X reread_s X",
// "size CLASS bytes". With --fresh each file of the one group is read once,
// as in a process that opens one file: "fresh-ours GROUP bytes events parse_s
// parse_length_s delete_s rss_bytes" (rss_bytes: growth of the peak working
// set), then "pages GROUP us_per_page", the cost of touching a fresh page of
// memory measured after it in the same process.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MidiEvent.h"
#include "MidiFile.h"

namespace {

struct Image {
    std::string name;
    std::vector<BYTE> bytes;
};

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

bool Load(const std::string& path, Image& image)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    image.name = path;
    image.bytes.resize(size > 0 ? size : 0);
    bool ok = fread(image.bytes.data(), 1, image.bytes.size(), f) == image.bytes.size();
    fclose(f);
    return ok;
}

long long Events(CMidiFile& file)
{
    long long n = 0;
    for (int i = 0; i < file.m_nTrackSlots; i++)
        for (CMidiList* node = file.m_Tracks[i].GetFirst(); node; node = node->GetNext())
            n++;
    return n;
}

PROCESS_MEMORY_COUNTERS MemoryCounters()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

SIZE_T PeakPrivateBytes()
{
    return MemoryCounters().PeakPagefileUsage;
}

// Microseconds to touch one page of memory new to the process.
double FreshPageMicroseconds()
{
    const size_t size = 64 << 20;
    char* block = (char*)VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block)
        return 0;
    const double start = Now();
    for (size_t i = 0; i < size; i += 4096)
        block[i] = 1;
    const double seconds = Now() - start;
    VirtualFree(block, 0, MEM_RELEASE);
    return seconds / (size / 4096) * 1e6;
}

// sizeof of the event class a node of this kind holds.
size_t EventSize(int kind)
{
    switch (kind) {
    case MIDI_KIND_NOTE_OFF: return sizeof(CMidiNoteOff);
    case MIDI_KIND_NOTE_ON: return sizeof(CMidiNoteOn);
    case MIDI_KIND_KEY_PRESSURE: return sizeof(CMidiKeyPressure);
    case MIDI_KIND_PARAMETER: return sizeof(CMidiParameter);
    case MIDI_KIND_PROGRAM: return sizeof(CMidiProgram);
    case MIDI_KIND_CHANNEL_PRESSURE: return sizeof(CMidiChannelPressure);
    case MIDI_KIND_WHEEL: return sizeof(CMidiWheel);
    case MIDI_KIND_START_OF_TRACK: return sizeof(CMidiStartOfTrack);
    case MIDI_KIND_START_OF_TRACK20: return sizeof(CMidiStartOfTrack20);
    case MIDI_KIND_END_OF_TRACK: return sizeof(CMidiEndOfTrack);
    case MIDI_KIND_SET_TEMPO: return sizeof(CMidiSetTempo);
    case MIDI_KIND_SET_SMPTE: return sizeof(CMidiSetSMPTE);
    case MIDI_KIND_TIME_SIGNATURE: return sizeof(CMidiTimeSignature);
    case MIDI_KIND_KEY_SIGNATURE: return sizeof(CMidiKeySignature);
    case MIDI_KIND_SYSTEM_EXCLUSIVE: return sizeof(CMidiSystemExclusive);
    case MIDI_KIND_UNKNOWN: return sizeof(CMidiUnknown);
    default: return sizeof(CMidiText);
    }
}

// Bytes the model's own objects need at least: each node and its event.
double FloorBytes(CMidiFile& file)
{
    double bytes = 0;
    for (int i = 0; i < file.m_nTrackSlots; i++)
        for (CMidiList* node = file.m_Tracks[i].GetFirst(); node; node = node->GetNext())
            bytes += sizeof(CMidiList) + (node->GetEvent() ? EventSize(node->GetKind()) : 0);
    return bytes;
}

void PrintSizes()
{
#define SIZE(Class) printf("size %s %zu\n", #Class, sizeof(Class))
    SIZE(CMidiList);
    SIZE(CMidiNoteOff);
    SIZE(CMidiNoteOn);
    SIZE(CMidiKeyPressure);
    SIZE(CMidiParameter);
    SIZE(CMidiProgram);
    SIZE(CMidiChannelPressure);
    SIZE(CMidiWheel);
    SIZE(CMidiStartOfTrack);
    SIZE(CMidiStartOfTrack20);
    SIZE(CMidiEndOfTrack);
    SIZE(CMidiSetTempo);
    SIZE(CMidiSetSMPTE);
    SIZE(CMidiTimeSignature);
    SIZE(CMidiKeySignature);
    SIZE(CMidiText);
    SIZE(CMidiSystemExclusive);
    SIZE(CMidiUnknown);
#undef SIZE
}

// Each file of the group read, computed and deleted once, as a process that
// opens one file does.
void Fresh(const std::string& name, const std::vector<Image>& group)
{
    long long bytes = 0, events = 0;
    double parse = 0, total = 0, deletion = 0;
    const SIZE_T rss = MemoryCounters().PeakWorkingSetSize;
    SIZE_T peak = rss;
    for (const Image& image : group) {
        const double start = Now();
        CMidiFile* file = new CMidiFile(image.bytes.data(), (int)image.bytes.size());
        const double parsed = Now();
        file->Compute();
        const double computed = Now();
        events += Events(*file);
        peak = std::max(peak, MemoryCounters().PeakWorkingSetSize);
        const double deleting = Now();
        delete file;
        deletion += Now() - deleting;
        parse += parsed - start;
        total += computed - start;
        bytes += image.bytes.size();
    }
    printf("fresh-ours %s %lld %lld %.6f %.6f %.6f %zu\n", name.c_str(), bytes, events, parse, total, deletion,
           (size_t)(peak - rss));
    printf("pages %s %.2f\n", name.c_str(), FreshPageMicroseconds());
}

// Seconds for one pass over the group, repeated until minSeconds have passed;
// returns the time of one pass.
double Pass(const std::vector<Image>& group, bool compute, double minSeconds, DWORD* length)
{
    double start = Now();
    int passes = 0;
    do {
        for (const Image& image : group) {
            CMidiFile* file = new CMidiFile(image.bytes.data(), (int)image.bytes.size());
            if (compute) {
                file->Compute();
                *length = file->GetMaximumHMS();
            }
            delete file;
        }
        passes++;
    } while (Now() - start < minSeconds);
    return (Now() - start) / passes;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    double minSeconds = 0.3;
    bool fresh = false;
    std::vector<std::pair<std::string, std::vector<Image>>> groups;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--min-seconds") && i + 1 < argc) {
            minSeconds = atof(argv[++i]);
        } else if (!strcmp(argv[i], "--fresh")) {
            fresh = true;
        } else {
            std::string arg = argv[i];
            size_t eq = arg.find('=');
            if (eq == std::string::npos) {
                fprintf(stderr, "usage: parse_bench [--runs N] [--min-seconds S] GROUP=file[,file...] ...\n"
                                "       parse_bench --fresh GROUP=file[,file...]\n");
                return 2;
            }
            std::vector<Image> images;
            for (size_t pos = eq + 1; pos < arg.size();) {
                size_t comma = arg.find(',', pos);
                if (comma == std::string::npos)
                    comma = arg.size();
                Image image;
                if (!Load(arg.substr(pos, comma - pos), image)) {
                    fprintf(stderr, "cannot read %s\n", arg.substr(pos, comma - pos).c_str());
                    return 1;
                }
                images.push_back(std::move(image));
                pos = comma + 1;
            }
            groups.emplace_back(arg.substr(0, eq), std::move(images));
        }
    }

    if (fresh) {
        if (groups.size() != 1) {
            fprintf(stderr, "--fresh takes one group\n");
            return 2;
        }
        Fresh(groups[0].first, groups[0].second);
        return 0;
    }
    PrintSizes();

    // Peak memory first, while the heap holds nothing else of ours.
    const Image* largest = nullptr;
    for (auto& group : groups)
        for (const Image& image : group.second)
            if (!largest || image.bytes.size() > largest->bytes.size())
                largest = &image;
    if (largest) {
        SIZE_T before = PeakPrivateBytes();
        CMidiFile* file = new CMidiFile(largest->bytes.data(), (int)largest->bytes.size());
        file->Compute();
        SIZE_T after = PeakPrivateBytes();
        long long events = Events(*file);
        double floor = FloorBytes(*file);
        double start = Now();
        file->Parse();
        file->Compute();
        double reread = Now() - start;
        start = Now();
        delete file;
        double deletion = Now() - start;
        printf("memory %s bytes %zu events %lld peak_bytes %zu per_event %.1f floor_per_event %.1f delete_s %.3f "
               "reread_s %.3f\n",
               largest->name.c_str(), largest->bytes.size(), events, (size_t)(after - before),
               events ? double(after - before) / events : 0.0, events ? floor / events : 0.0, deletion, reread);
    }

    for (auto& group : groups) {
        long long bytes = 0, events = 0;
        for (const Image& image : group.second) {
            bytes += image.bytes.size();
            CMidiFile file(image.bytes.data(), (int)image.bytes.size());
            file.Compute();
            events += Events(file);
        }
        DWORD length = 0;
        std::vector<double> parse, compute;
        for (int r = 0; r < runs; r++) {
            parse.push_back(Pass(group.second, false, minSeconds, &length));
            compute.push_back(Pass(group.second, true, minSeconds, &length));
        }
        printf("ours %s %lld %lld %.6f %.6f %lu\n", group.first.c_str(), bytes, events, Median(parse),
               Median(compute), (unsigned long)(group.second.size() == 1 ? length : 0));
        fflush(stdout);
    }
    return 0;
}
