#!/usr/bin/python3
"""Writes a large Standard MIDI File for benchmarks.

    midigen.py OUT.mid SIZE_MB [--seed N]

Format 1, 16 tracks, division 480. Track 0 carries a tempo change on every bar
besides its notes; every track plays notes, controllers, program changes and
pitch wheel on its own channel, with running status (Note Off written as Note
On with velocity 0). The output is the same for the same arguments.
"""
import argparse
import random
import struct

DIVISION = 480
TRACKS = 16
BARS_PER_BLOCK = 32


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def block(rng, track):
    """Bytes of BARS_PER_BLOCK bars of events for one track; starts with a status byte."""
    channel = track & 0x0F
    out = bytearray()
    status = None
    pending = 0  # ticks since the last event written

    def event(delta, data, new_status=None):
        nonlocal status
        out.extend(varlen(delta))
        if new_status is not None and new_status != status:
            out.append(new_status)
            status = new_status
        out.extend(data)

    for bar in range(BARS_PER_BLOCK):
        if track == 0:
            tempo = rng.randrange(300000, 900000)
            out.extend(varlen(pending))
            out.extend(b"\xFF\x51\x03" + tempo.to_bytes(3, "big"))
            pending = 0
        event(pending, bytes([0xB0 | channel, 7, rng.randrange(60, 128)]))
        status = 0xB0 | channel
        pending = 0
        if bar % 8 == 0:
            event(0, bytes([rng.randrange(128)]), 0xC0 | channel)
        if bar % 4 == 2:
            event(0, bytes([0, rng.randrange(0x30, 0x50)]), 0xE0 | channel)
        ticks = 0
        while ticks < 4 * DIVISION:
            step = rng.choice((15, 30, 60, 120))
            step = min(step, 4 * DIVISION - ticks)
            notes = [rng.randrange(36, 96) for _ in range(rng.randrange(1, 4))]
            for i, note in enumerate(notes):
                event(0, bytes([note, rng.randrange(40, 127)]), 0x90 | channel)
            for i, note in enumerate(notes):
                event(step if i == 0 else 0, bytes([note, 0]), 0x90 | channel)
            ticks += step
    return bytes(out)


def track_chunk(rng, track, target):
    body = bytearray()
    if track == 0:
        body += b"\x00\xFF\x58\x04\x04\x02\x18\x08"
    body += b"\x00\xFF\x03" + varlen(len("Track %d" % track)) + b"Track %d" % track
    pattern = block(rng, track)
    while len(body) + len(pattern) < target:
        body += pattern
    body += b"\x00\xFF\x2F\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("size_mb", type=float)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    target = int(args.size_mb * 1024 * 1024 / TRACKS)
    with open(args.out, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, TRACKS, DIVISION))
        for track in range(TRACKS):
            f.write(track_chunk(rng, track, target))


if __name__ == "__main__":
    main()
