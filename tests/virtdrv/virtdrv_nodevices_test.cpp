// No MIDI devices at all (VIRTMIDI_OUT=none from the test's ENVIRONMENT, VIRTMIDI_IN
// empty, set here before the first winmm call); the wave endpoint stays.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

static const BOOL kInputsSet = SetEnvironmentVariableA("VIRTMIDI_IN", "");

TEST(VirtDrvNoDevices, NoMidiDevicesButAWaveEndpoint) {
  ASSERT_TRUE(kInputsSet);
  EXPECT_EQ(0u, midiOutGetNumDevs());
  EXPECT_EQ(0u, midiInGetNumDevs());
  HMIDIOUT out = nullptr;
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL));
  HMIDIIN in = nullptr;
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiInOpen(&in, 0, 0, 0, CALLBACK_NULL));
  EXPECT_EQ(1u, waveOutGetNumDevs());
  EXPECT_NE(nullptr, GetModuleHandleA("winevirt.drv"));
}
