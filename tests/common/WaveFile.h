// Small wave files for the tests of MCI "waveaudio" on the virtual endpoint.
#pragma once

#include "MidiImage.h"

#include <windows.h>

#include <string>

namespace midi_test {

// 16-bit mono PCM of ms milliseconds at rate samples a second (a quiet square wave).
Bytes WaveImage(DWORD ms, DWORD rate = 8000);
// Writes WaveImage(ms, rate) to the temporary folder under name; returns the path.
std::string WriteTempWave(const std::string& name, DWORD ms, DWORD rate = 8000);

}  // namespace midi_test
