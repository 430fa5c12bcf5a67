// The device set read from VIRTMIDI_OUT (the test's ENVIRONMENT) and VIRTMIDI_IN
// (set here before the first winmm call).
#include <gtest/gtest.h>

#include "callback_log.h"
#include "virtdev.h"

using VirtDev::Kind;

namespace {

// Set during static initialization, so the input list is in the environment before any winmm call
// in this process. The expected names in kIns show that both ';' and '|' split the list into
// separate inputs.
const BOOL kInputsSet = SetEnvironmentVariableA("VIRTMIDI_IN", "In A;In B|In C");

struct Port {
  const char* name;
  WORD technology;
};

// Listed in device-id order. Each name and technology must come back from midiOutGetDevCapsA for
// that id, and the raw technology value 7 must come back unchanged.
const Port kOuts[] = {
    {"Port A", MOD_MIDIPORT}, {"FM Synth", MOD_FMSYNTH},   {"Map", MOD_MAPPER},   {"Soft", MOD_SWSYNTH},
    {"Square", MOD_SQSYNTH},  {"Wave", MOD_WAVETABLE},     {"Synth", MOD_SYNTH},  {"Plain", MOD_MIDIPORT},
    {"Seven", 7},
};
const char* const kIns[] = {"In A", "In B", "In C"};

TEST(VirtDrvDevices, OutputsHaveTheNamesAndTechnologiesOfTheEnvironment) {
  ASSERT_EQ(ARRAYSIZE(kOuts), midiOutGetNumDevs());
  for (UINT i = 0; i < ARRAYSIZE(kOuts); ++i) {
    MIDIOUTCAPSA c{};
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCapsA(i, &c, sizeof c));
    EXPECT_STREQ(kOuts[i].name, c.szPname);
    EXPECT_EQ(kOuts[i].technology, c.wTechnology) << kOuts[i].name;
  }
  MIDIOUTCAPSA c{};
  // The id one past the last listed device must be rejected.
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutGetDevCapsA(ARRAYSIZE(kOuts), &c, sizeof c));
}

TEST(VirtDrvDevices, InputsHaveTheNamesOfTheEnvironment) {
  ASSERT_TRUE(kInputsSet);
  ASSERT_EQ(ARRAYSIZE(kIns), midiInGetNumDevs());
  for (UINT i = 0; i < ARRAYSIZE(kIns); ++i) {
    MIDIINCAPSA c{};
    ASSERT_EQ(MMSYSERR_NOERROR, midiInGetDevCapsA(i, &c, sizeof c));
    EXPECT_STREQ(kIns[i], c.szPname);
  }
}

// FailNext is aimed at device 3 only, so the same call on device 1 still succeeds. The failed call
// is logged too, which is why four OutShort entries are expected. Input 0 is not open, so
// injecting into it returns MIDIERR_NOTREADY, while input 2 is open and started.
TEST(VirtDrvDevices, EachDeviceLogsUnderItsOwnId) {
  ASSERT_TRUE(VirtDev::Available());
  HMIDIOUT a = nullptr, b = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&a, 1, 0, 0, CALLBACK_NULL));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&b, 3, 0, 0, CALLBACK_NULL));
  midiOutShortMsg(a, 0x403C91);
  midiOutShortMsg(b, 0x403C93);
  VirtDev::FailNext(VirtDev::Call::OutShort, MIDIERR_NOTREADY, 1, 3);
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(a, 0x403C91));
  EXPECT_EQ(MIDIERR_NOTREADY, midiOutShortMsg(b, 0x403C93));
  const auto shorts = VirtDev::Events(Kind::OutShort);
  ASSERT_EQ(4u, shorts.size());
  EXPECT_EQ(1u, shorts[0].device);
  EXPECT_EQ(3u, shorts[1].device);
  EXPECT_EQ(0x403C93u, shorts[3].msg);
  midiOutClose(a);
  midiOutClose(b);

  CallbackLog cb;
  HMIDIIN in = nullptr;
  ASSERT_EQ(MMSYSERR_NOERROR,
            midiInOpen(&in, 2, reinterpret_cast<DWORD_PTR>(&CallbackLog::Proc), cb.Instance(), CALLBACK_FUNCTION));
  midiInStart(in);
  EXPECT_EQ(MIDIERR_NOTREADY, VirtDev::InjectShort(0, 0x403C90, 1));
  EXPECT_EQ(MMSYSERR_NOERROR, VirtDev::InjectShort(2, 0x403C90, 1));
  EXPECT_EQ(1u, cb.Count(MIM_DATA));
  midiInReset(in);
  midiInClose(in);
}

}  // namespace
