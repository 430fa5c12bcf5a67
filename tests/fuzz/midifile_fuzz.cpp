// Any bytes as a file image: parse, compute, write, read back, write again.
// The second write must give the bytes of the first; when the image ends
// inside a delta time, the node there has no event and writes nothing, so
// then the second write must be a fixed point instead.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ComputeCheck.h"
#include "MidiFile.h"

namespace {

std::vector<BYTE> Slurp(const std::string& path)
{
    std::vector<BYTE> bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        BYTE buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        fclose(f);
    }
    return bytes;
}

bool HasNodeWithoutEvent(CMidiFile& file)
{
    for (int i = 0; i < file.m_nTrackSlots; i++)
        for (CMidiList* node = file.m_Tracks[i].GetFirst(); node; node = node->GetNext())
            if (!node->GetEvent())
                return true;
    return false;
}

void WriteAgain(const std::string& from, const std::string& to)
{
    CMidiFile file(from.c_str());
    file.Compute();
    file.Write(to.c_str());
    if (file.IsError())
        abort();
}

void Exercise(CMidiFile& file)
{
    file.Compute();
    for (int channel = -1; channel <= 16; channel++) {
        // A second query answers from the cached program when there is one.
        if (file.GetChannelProgram(channel))
            file.GetChannelProgram(channel);
        if (CMidiChannel* record = file.GetChannel(channel)) {
            BYTE note, level;
            record->GetNoteAndLevel(&note, &level);
        }
    }
    file.GetMaximumHMS();
}

// Compute, which times each track in one walk, gives every value that its
// passes run one by one give, also when run again.
void ComparePasses(const uint8_t* data, size_t size)
{
    CMidiFile walked(data, (int)size), passes(data, (int)size);
    const std::string difference = midi_test::CompareComputeWithPasses(walked, passes);
    if (!difference.empty()) {
        fprintf(stderr, "Compute differs from its passes run one by one: %s\n", difference.c_str());
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    static const std::string dir = getenv("FUZZ_TMPDIR") ? getenv("FUZZ_TMPDIR") : "/tmp";
    static const std::string first = dir + "/midifile-fuzz-" + std::to_string(getpid()) + "-1.mid";
    static const std::string second = dir + "/midifile-fuzz-" + std::to_string(getpid()) + "-2.mid";

    ComparePasses(data, size);
    std::vector<BYTE> written;
    bool withoutEvent;
    {
        CMidiFile file(data, (int)size);
        Exercise(file);
        file.Write(first.c_str());
        if (file.IsError())
            abort();
        written = Slurp(first);
        withoutEvent = HasNodeWithoutEvent(file);
        // The recorder's edit passes on whatever was read.
        file.NormalizeTrackStarts();
        file.NormalizeTrackEnds();
    }
    {
        CMidiFile file(first.c_str());
        Exercise(file);
        file.Write(second.c_str());
        if (file.IsError())
            abort();
    }
    const std::string* last = &second;
    if (withoutEvent) {
        written = Slurp(second);
        WriteAgain(second, first);
        last = &first;
    }
    // Chunks of 16 MiB or more are not recognised when read back.
    if (written.size() < (16u << 20) && Slurp(*last) != written) {
        fprintf(stderr, "written file changed on a second read and write\n");
        abort();
    }
    remove(first.c_str());
    remove(second.c_str());
    return 0;
}
