// Builders of tiny Standard MIDI File images for tests, and reading test files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace midi_test {

using Bytes = std::vector<uint8_t>;

// Variable-length quantity (1 to 5 bytes).
Bytes Vlq(uint32_t value);
// The parts one after another.
Bytes Cat(std::initializer_list<Bytes> parts);
// "MTrk", the big-endian length of events, the events.
Bytes TrackChunk(const Bytes& events);
// "MThd", length 6, format, track count, division (high byte first).
Bytes HeaderChunk(uint16_t format, uint16_t tracks, uint16_t division);
// A whole file: header and one chunk per entry of tracks (format 1).
Bytes SmfImage(uint16_t division, std::initializer_list<Bytes> tracks);

// Events with their delta time in front.
Bytes NoteOn(uint32_t delta, uint8_t channel, uint8_t note, uint8_t velocity);
Bytes NoteOff(uint32_t delta, uint8_t channel, uint8_t note, uint8_t velocity);
Bytes Tempo(uint32_t delta, uint32_t microsPerQuarter);
Bytes TimeSignature(uint32_t delta, uint8_t nn, uint8_t dd, uint8_t cc = 24, uint8_t bb = 8);
// Meta event with a variable-length length: FF type len data.
Bytes Meta(uint32_t delta, uint8_t type, const Bytes& data);
Bytes EndOfTrack(uint32_t delta);

// Whole file; empty when it cannot be read.
Bytes ReadFile(const std::string& path);
// Path of a file of tests/data.
std::string DataFile(const char* name);

} // namespace midi_test
