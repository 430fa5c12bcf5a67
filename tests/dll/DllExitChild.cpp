// Started by dll_unload_test: keeps the library busy and exits with code 7
// (1 when the set-up failed). Mode: play | exit | long | record | wave.
#include <cstring>

#include "DllTestUtil.h"
#include "TembrelDLL.h"

using namespace dll_test;

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "play";
    if (!VirtDev::Available())
        return 1;
    Bytes piece = Notes(100, 50);
    std::string wave = WriteWave("exit.wav", 10000);
    if (strcmp(mode, "long") == 0) {
        VirtDev::SetLongMode(VirtDev::LongMode::Never);
        piece = Piece({{0, {0x90, 60, 100}}, {100, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, {5000, {0x80, 60, 0}}});
    }
    if (strcmp(mode, "record") == 0) {
        MidiStartRecording(NULL, 1);
        if (!MidiIsRecording() || VirtDev::InjectShort(0, 0x403C90) != MMSYSERR_NOERROR)
            return 1;
    } else {
        MidiPlay(NULL, reinterpret_cast<const char*>(piece.data()), int(piece.size()), 1);
        if (!MidiIsPlaying())
            return 1;
    }
    if (strcmp(mode, "long") == 0 && !VirtDev::WaitForEvents(VirtDev::Kind::OutLong, 1, 3000))
        return 1;
    if (strcmp(mode, "wave") == 0) {
        WavePlayFile(NULL, wave.c_str());
        if (!VirtDev::WaitForEvents(VirtDev::Kind::WaveStart, 1, 2000))
            return 1;
    }
    Sleep(200);
    DeleteFileA(wave.c_str());  // still open while playing: may stay behind
    if (strcmp(mode, "exit") == 0)
        ExitProcess(7);
    return 7;
}
