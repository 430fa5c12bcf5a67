/*
 * Runs an event's Write or Print into a scratch stream and reads back what it produced, as bytes
 * or as text; a missing stream or a short read gives an empty result.
 */
#include "stream_capture.h"

#include <cstdio>

#include "ScratchFile.h"

namespace {

template <typename Out, typename Fill>
Out Capture(Fill fill)
{
    Out out;
    FILE* f = midi_test::ScratchFile();
    if (!f)
        return out;
    fill(f);
    long size = ftell(f);
    rewind(f);
    out.resize(size > 0 ? size : 0);
    if (!out.empty() && fread(&out[0], 1, out.size(), f) != out.size())
        out.clear();
    fclose(f);
    return out;
}

} // namespace

std::vector<BYTE> Written(CMidiEvent& event)
{
    return Capture<std::vector<BYTE>>([&](FILE* f) { event.Write(f); });
}

std::string Printed(CMidiEvent& event)
{
    return Capture<std::string>([&](FILE* f) { event.Print(f); });
}
