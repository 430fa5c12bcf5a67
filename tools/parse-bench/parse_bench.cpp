// Parse benchmark: reads each file from memory many times with CMidiFile and
// prints, per group of files, MB/s and events/s for parse alone and for
// parse + Compute (median of several runs), and the peak memory per event
// for the largest file.
//
//   parse_bench [--runs N] [--min-seconds S] GROUP=file[,file...] ...
//
// Output lines (for run.sh): "ours GROUP bytes events parse_s compute_s length_ms"
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

SIZE_T PeakPrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakPagefileUsage;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    double minSeconds = 0.3;
    std::vector<std::pair<std::string, std::vector<Image>>> groups;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--min-seconds") && i + 1 < argc) {
            minSeconds = atof(argv[++i]);
        } else {
            std::string arg = argv[i];
            size_t eq = arg.find('=');
            if (eq == std::string::npos) {
                fprintf(stderr, "usage: parse_bench [--runs N] [--min-seconds S] GROUP=file[,file...] ...\n");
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
        delete file;
        printf("memory %s bytes %zu events %lld peak_bytes %zu per_event %.1f\n", largest->name.c_str(),
               largest->bytes.size(), events, (size_t)(after - before), events ? double(after - before) / events : 0.0);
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
