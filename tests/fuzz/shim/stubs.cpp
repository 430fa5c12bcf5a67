// Playback and recording are not part of the fuzz build: their lists stay
// empty, no callback needs the registry of live files and stopping has
// nothing to do.
#include "MidiFile.h"
#include "MidiRecorder.h"

void CMidiFile::Register() {}
void CMidiFile::Unregister() {}
void CMidiFile::Stop() {}
void CMidiFile::KillTimer() {}
void CMidiFile::StopRecording() {}
CMidiInputChunk::~CMidiInputChunk() {}
