#!/usr/bin/python3
"""Independent tempo map of Standard MIDI Files, by the MIDI library's own rules.

    tempo_map.py FILE...            prints "name total_ms last_note_on_ms" per file
    tempo_map.py --table OUT FILE...  writes the same lines to OUT (the tests' table)

Rules applied (those of the library, not of the MIDI standard):
- the header is the first "MThd" followed by a zero byte; the track count is a
  signed 16-bit number cut to 256; the division is always ticks per quarter note;
- each track chunk is searched byte by byte for "MTrk" and a zero byte from where
  the previous one ended; its length is cut at the end of the image;
- events are read with running status (only channel status bytes set it; any
  byte that is not 0x80-0xEF, 0xF0, 0xF7 or 0xFF is a data byte under it);
  0xF0 and 0xF7 are followed by a length and that many bytes; fixed-length
  meta events take their standard length whatever the length byte says;
- track 0 is the only conductor; 600000 microseconds per quarter note until its
  first Set Tempo; microseconds per tick = tempo // division, truncated before
  the product; each node of track 0 is timed from the last node whose tempo
  differs from the one before, each node of another track from the last track 0
  node at or before it; every node's time is truncated to whole milliseconds;
  nodes before track 0's first node (or with an empty track 0) are timed at the
  default tempo from tick 0; times saturate at 0xFFFFFFFF ms.
The total length is the latest node time of the piece; the last Note On time is
the latest time of a Note On with a velocity above 0 (0 when there is none).
"""
import os
import sys

DEFAULT_TEMPO = 600000
FIXED_META = {0x20: 1, 0x21: 1, 0x2F: 0, 0x51: 3, 0x54: 5, 0x58: 4, 0x59: 2}
MAX_MS = 0xFFFFFFFF


def varlen(data, pos, end):
    """(value, position after it); stops at the end of the data."""
    value = 0
    while pos < end:
        byte = data[pos]
        pos += 1
        value = ((value << 7) | (byte & 0x7F)) & 0xFFFFFFFF
        if byte < 0x80:
            break
    return value, pos


def read_events(data, start, end):
    """Nodes of one chunk as (delta, kind, tempo or None); kind 'on' for Note On."""
    nodes = []
    pos = start
    running = 0
    while pos < end:
        if data[pos:pos + 4] == b"MTrk":
            break
        delta, pos = varlen(data, pos, len(data))
        first = data[pos] if pos < len(data) else 0
        kind, tempo = "other", None
        if first in (0xF0, 0xF7):
            length, pos = varlen(data, pos + 1, len(data))
            pos += length
        elif first == 0xFF:
            meta = data[pos + 1] if pos + 1 < len(data) else 0
            if meta in FIXED_META:
                if meta == 0x51:
                    raw = data[pos + 3:pos + 6].ljust(3, b"\0")
                    tempo = int.from_bytes(raw, "big")
                pos += 3 + FIXED_META[meta]
            else:
                length, after = varlen(data, pos + 2, len(data))
                pos = after + length
        else:
            if 0x80 <= first <= 0xEF:
                status = first
                running = first
                pos += 1
            elif running:
                status = running
            else:
                status = None
                pos += 1
            if status is not None:
                size = 1 if 0xC0 <= status <= 0xDF else 2
                if status & 0xF0 == 0x90 and pos + 1 < len(data) and data[pos + 1] > 0:
                    kind = "on"
                pos += size
        nodes.append((delta, kind, tempo))
    return nodes


def read_tracks(data):
    head = data.find(b"MThd\0")
    if head < 0:
        return 0, []
    data = data[head:]
    if len(data) < 14:
        return 0, []
    header_length = int.from_bytes(data[4:8], "big")
    count = int.from_bytes(data[10:12], "big", signed=True)
    division = int.from_bytes(data[12:14], "big")
    count = min(count, 256)
    tracks = []
    pos = 8 + header_length
    for _ in range(max(count, 0)):
        if pos >= len(data):
            break
        remaining = len(data) - pos - 8
        if remaining < 0:
            break
        found = data.find(b"MTrk\0", pos, pos + remaining + 5)
        if found < 0:
            # No chunk within the bound: an empty chunk at the last position.
            tracks.append([])
            pos = len(data)
            continue
        remaining -= found - pos
        size = min(int.from_bytes(data[found + 4:found + 8], "big"), remaining)
        tracks.append(read_events(data, found + 8, found + 8 + size))
        pos = found + 8 + size
    return division, tracks


def times(division, tracks):
    """Times in ms of every node, per track, by the library's rules."""
    tick_us = lambda tempo: tempo // division if division else tempo
    result = []
    conductor = []  # (ticks, time_ms, tempo in force) of track 0's nodes
    for index, nodes in enumerate(tracks):
        out = []
        ticks = 0
        if index == 0:
            tempo = DEFAULT_TEMPO
            base_ticks, base_ms, base_tempo = 0, 0, DEFAULT_TEMPO
            for delta, kind, new_tempo in nodes:
                ticks = (ticks + delta) & 0xFFFFFFFF
                if new_tempo is not None:
                    tempo = new_tempo
                ms = min(base_ms + tick_us(base_tempo) * (ticks - base_ticks) // 1000, MAX_MS)
                if tempo != base_tempo:
                    base_ticks, base_ms, base_tempo = ticks, ms, tempo
                out.append((ms, kind))
                conductor.append((ticks, ms, tempo))
        else:
            k = -1
            for delta, kind, _ in nodes:
                ticks = (ticks + delta) & 0xFFFFFFFF
                while k + 1 < len(conductor) and conductor[k + 1][0] <= ticks:
                    k += 1
                if k < 0:
                    ms = tick_us(DEFAULT_TEMPO) * ticks // 1000
                else:
                    cticks, cms, ctempo = conductor[k]
                    ms = cms + tick_us(ctempo) * (ticks - cticks) // 1000
                out.append((min(ms, MAX_MS), kind))
        result.append(out)
    return result


def tempo_map(path):
    with open(path, "rb") as f:
        data = f.read()
    division, tracks = read_tracks(data)
    nodes = [n for track in times(division, tracks) for n in track]
    total = max((ms for ms, _ in nodes), default=0)
    last_on = max((ms for ms, kind in nodes if kind == "on"), default=0)
    return total, last_on


def main(argv):
    out = None
    if argv[:1] == ["--table"]:
        out, argv = argv[1], argv[2:]
    lines = ["%s %d %d" % ((os.path.basename(p),) + tempo_map(p)) for p in sorted(argv)]
    text = "\n".join(lines) + "\n"
    if out:
        with open(out, "w") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
