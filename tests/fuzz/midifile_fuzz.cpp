// Any bytes as a file image: parse, compute, write, read back, write again.
// The second write must give the bytes of the first.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    static const std::string dir = getenv("FUZZ_TMPDIR") ? getenv("FUZZ_TMPDIR") : "/tmp";
    static const std::string first = dir + "/midifile-fuzz-" + std::to_string(getpid()) + "-1.mid";
    static const std::string second = dir + "/midifile-fuzz-" + std::to_string(getpid()) + "-2.mid";

    std::vector<BYTE> written;
    {
        CMidiFile file(data, (int)size);
        Exercise(file);
        file.Write(first.c_str());
        if (file.IsError())
            abort();
        written = Slurp(first);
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
    // Chunks of 16 MiB or more are not recognised when read back.
    if (written.size() < (16u << 20) && Slurp(second) != written) {
        fprintf(stderr, "written file changed on a second read and write\n");
        abort();
    }
    remove(first.c_str());
    remove(second.c_str());
    return 0;
}
