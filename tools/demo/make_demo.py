#!/usr/bin/python3
"""Writes the demo piece: a short tune for piano, bass and drums (format 1).

    make_demo.py OUT.mid
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "midigen"))
from midigen import varlen  # noqa: E402

DIVISION = 480
Q = DIVISION  # a quarter note
# Melody: (note, quarters); 0 is a rest.
TUNE = [(64, 1), (64, 1), (65, 1), (67, 1), (67, 1), (65, 1), (64, 1), (62, 1),
        (60, 1), (60, 1), (62, 1), (64, 1), (64, 1.5), (62, 0.5), (62, 2),
        (64, 1), (64, 1), (65, 1), (67, 1), (67, 1), (65, 1), (64, 1), (62, 1),
        (60, 1), (60, 1), (62, 1), (64, 1), (62, 1.5), (60, 0.5), (60, 2)]
BASS = [48, 43, 41, 43]  # one root per two bars


def chunk(events):
    """events: (absolute tick, bytes) pairs; returns an MTrk chunk."""
    body = bytearray()
    now = 0
    for tick, data in sorted(events, key=lambda e: e[0]):
        body += varlen(tick - now) + data
        now = tick
    body += b"\x00\xFF\x2F\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    conductor = [(0, b"\xFF\x03\x04Demo"), (0, b"\xFF\x58\x04\x04\x02\x18\x08"),
                 (0, b"\xFF\x51\x03\x07\xA1\x20")]  # 500000 us a quarter note
    piano = [(0, b"\xFF\x03\x05Piano"), (0, b"\xC0\x00")]
    tick = 0
    for note, quarters in TUNE:
        length = int(quarters * Q)
        if note:
            piano += [(tick, bytes([0x90, note, 96])), (tick + length - 20, bytes([0x80, note, 64]))]
        tick += length
    end = tick
    bass = [(0, b"\xFF\x03\x04Bass"), (0, b"\xC1\x21")]
    for bar, root in enumerate(BASS):
        for beat in range(0, 8, 2):
            at = bar * 8 * Q + beat * Q
            bass += [(at, bytes([0x91, root, 90])), (at + 2 * Q - 40, bytes([0x81, root, 0]))]
    drums = [(0, b"\xFF\x03\x05Drums")]
    for beat in range(end // Q):
        at = beat * Q
        drums += [(at, bytes([0x99, 36 if beat % 2 == 0 else 38, 100])), (at + Q // 2, bytes([0x99, 42, 70])),
                  (at + 60, bytes([0x89, 36 if beat % 2 == 0 else 38, 0])), (at + Q // 2 + 60, bytes([0x89, 42, 0]))]
    with open(sys.argv[1], "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, 4, DIVISION))
        for events in (conductor, piano, bass, drums):
            f.write(chunk(events))


if __name__ == "__main__":
    main()
