/*
 * Builds Standard MIDI File bytes piece by piece. Each event builder puts its delta in front as a
 * variable-length quantity. TrackChunk and HeaderChunk wrap data in chunks with big-endian
 * lengths, and SmfImage joins a format 1 header with one track chunk per entry. ReadFile and
 * DataFile load test files from the directory CORVANE_TEST_DATA_DIR names.
 */
#include "MidiImage.h"

#include <cstdio>

namespace midi_test {

Bytes Vlq(uint32_t value)
{
    // Starts from the low 7 bits and puts each higher group in front with 0x80 set. For example,
    // 200 = 1*128 + 72 gives 0x81 0x48.
    Bytes out{uint8_t(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), uint8_t(0x80 | (value & 0x7F)));
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Keeps only the low count bytes, most significant first; higher bytes are dropped, so Tempo's 3
// bytes hold values below 2^24.
static Bytes BigEndian(uint32_t value, int count)
{
    Bytes out;
    for (int i = count - 1; i >= 0; i--)
        out.push_back(uint8_t(value >> (8 * i)));
    return out;
}

Bytes TrackChunk(const Bytes& events)
{
    return Cat({{'M', 'T', 'r', 'k'}, BigEndian(uint32_t(events.size()), 4), events});
}

Bytes HeaderChunk(uint16_t format, uint16_t tracks, uint16_t division)
{
    return Cat({{'M', 'T', 'h', 'd'}, BigEndian(6, 4), BigEndian(format, 2), BigEndian(tracks, 2),
                BigEndian(division, 2)});
}

Bytes SmfImage(uint16_t division, std::initializer_list<Bytes> tracks)
{
    Bytes out = HeaderChunk(1, uint16_t(tracks.size()), division);
    for (const Bytes& track : tracks) {
        Bytes chunk = TrackChunk(track);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

Bytes NoteOn(uint32_t delta, uint8_t channel, uint8_t note, uint8_t velocity)
{
    // The channel must be 0 to 15 to stay in the low nibble of the status byte.
    return Cat({Vlq(delta), {uint8_t(0x90 | channel), note, velocity}});
}

Bytes NoteOff(uint32_t delta, uint8_t channel, uint8_t note, uint8_t velocity)
{
    return Cat({Vlq(delta), {uint8_t(0x80 | channel), note, velocity}});
}

Bytes Tempo(uint32_t delta, uint32_t microsPerQuarter)
{
    return Cat({Vlq(delta), {0xFF, 0x51, 0x03}, BigEndian(microsPerQuarter, 3)});
}

Bytes TimeSignature(uint32_t delta, uint8_t nn, uint8_t dd, uint8_t cc, uint8_t bb)
{
    return Cat({Vlq(delta), {0xFF, 0x58, 0x04, nn, dd, cc, bb}});
}

Bytes Meta(uint32_t delta, uint8_t type, const Bytes& data)
{
    return Cat({Vlq(delta), {0xFF, type}, Vlq(uint32_t(data.size())), data});
}

Bytes EndOfTrack(uint32_t delta)
{
    return Cat({Vlq(delta), {0xFF, 0x2F, 0x00}});
}

Bytes ReadFile(const std::string& path)
{
    Bytes out;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return out;
    uint8_t buffer[65536];
    size_t n;
    // Appends 64 KiB blocks until fread returns nothing, so a file of any size is read whole.
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    fclose(file);
    return out;
}

std::string DataFile(const char* name)
{
    return std::string(CORVANE_TEST_DATA_DIR) + "/" + name;
}

} // namespace midi_test
