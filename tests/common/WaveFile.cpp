/*
 * Builds a 44-byte RIFF/WAVE header for 16-bit mono PCM, followed by the sample data, and can
 * write the result to the temporary folder. WriteTempWave returns the path even when the file
 * could not be created.
 */
#include "WaveFile.h"

#include <mmsystem.h>

#include <string.h>

namespace midi_test {

Bytes WaveImage(DWORD ms, DWORD rate)
{
    // The product is taken in 64 bits so that rate * ms cannot overflow. Example: 8000 Hz for 250
    // ms gives 2000 frames, 4000 data bytes and a 4044-byte image.
    const DWORD frames = DWORD(uint64_t(rate) * ms / 1000), data = frames * 2;
    Bytes f(44 + data);
    auto put32 = [&](size_t at, DWORD v) { memcpy(&f[at], &v, 4); };
    auto put16 = [&](size_t at, WORD v) { memcpy(&f[at], &v, 2); };
    memcpy(&f[0], "RIFF", 4);
    put32(4, 36 + data);
    memcpy(&f[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, WAVE_FORMAT_PCM);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    memcpy(&f[36], "data", 4);
    put32(40, data);
    for (DWORD i = 0; i < frames; i++)
        put16(44 + 2 * i, WORD((i / 20) % 2 ? 1000 : -1000));
    return f;
}

std::string WriteTempWave(const std::string& name, DWORD ms, DWORD rate)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + name;
    Bytes image = WaveImage(ms, rate);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(h, image.data(), DWORD(image.size()), &written, NULL);
        CloseHandle(h);
    }
    return path;
}

}  // namespace midi_test
