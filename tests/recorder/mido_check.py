#!/usr/bin/python3
"""Reads a saved recording with mido, a reader independent of the library, and
checks it against what recorder_test injected (SavedFileHoldsTheReceivedMessages...)."""
import sys

import mido


def absolute(track):
    t, out = 0, []
    for msg in track:
        t += msg.time
        out.append((t, msg))
    return out


def main(path):
    mid = mido.MidiFile(path)
    assert mid.type == 1, mid.type
    assert mid.ticks_per_beat == 632, mid.ticks_per_beat
    assert len(mid.tracks) == 2, len(mid.tracks)

    conductor = [(t, m.dict()) for t, m in absolute(mid.tracks[0])]
    want0 = [
        (0, dict(type="set_tempo", tempo=632000, time=0)),
        (200, dict(type="sysex", data=(0x7E, 0x7F, 0x09, 0x01), time=200)),
        (200, dict(type="end_of_track", time=0)),
    ]
    got0 = [(t, {k: (tuple(v) if k == "data" else v) for k, v in d.items()}) for t, d in conductor]
    assert got0 == want0, got0

    got1 = [(t, m.dict()) for t, m in absolute(mid.tracks[1])]
    want1 = [
        (0, dict(type="midi_port", port=0, time=0)),
        (1000, dict(type="note_on", channel=0, note=60, velocity=100, time=1000)),
        (1500, dict(type="note_off", channel=0, note=60, velocity=64, time=500)),
        (1600, dict(type="note_on", channel=1, note=62, velocity=0, time=100)),
        (1800, dict(type="program_change", channel=3, program=5, time=200)),
        (1900, dict(type="pitchwheel", channel=2, pitch=0, time=100)),
        (2000, dict(type="control_change", channel=15, control=7, value=127, time=100)),
        (2000, dict(type="end_of_track", time=0)),
    ]
    assert got1 == want1, got1

    # Played back, every message comes at the time it was injected at (ms).
    injected = [(200, "sysex"), (1000, "note_on"), (1500, "note_off"), (1600, "note_on"),
                (1800, "program_change"), (1900, "pitchwheel"), (2000, "control_change")]
    seconds, played = 0.0, []
    for msg in mid:
        seconds += msg.time
        if not msg.is_meta:
            played.append((seconds, msg.type))
    assert len(played) == len(injected), played
    for (at, kind), (s, got) in zip(injected, played):
        assert got == kind, (got, kind)
        assert abs(s - at / 1000.0) < 1e-6, "%s injected at %d ms plays at %.4f s" % (kind, at, s)
    print("mido reads the recording as recorded")


if __name__ == "__main__":
    main(sys.argv[1])
