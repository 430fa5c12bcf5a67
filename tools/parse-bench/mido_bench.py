#!/usr/bin/python3
"""Peer benchmark: python3-mido reading the same files from memory.

    mido_bench.py RUNS MIN_SECONDS GROUP=file[,file...] ...
    mido_bench.py fresh GROUP=file[,file...]
Prints "mido GROUP parse_s parse_length_s length_ms" (median seconds of one
pass over the group; length_ms of a single-file group, else 0). A pass that
takes longer than 20 s is run once. With "fresh" each file of the one group
is read once and its length taken, as in a new process that opens one file:
"fresh-mido GROUP parse_s parse_length_s rss_bytes" (growth of the peak
resident size).
"""
import io
import resource
import statistics
import sys
import time

import mido


def one_pass(images, with_length, min_seconds):
    start = time.perf_counter()
    passes = 0
    length = 0.0
    while True:
        for data in images:
            midi = mido.MidiFile(file=io.BytesIO(data))
            if with_length:
                length = midi.length
        passes += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds:
            return elapsed / passes, length


def fresh(arg):
    group, files = arg.split("=", 1)
    images = [open(f, "rb").read() for f in files.split(",")]
    parse = total = 0.0
    rss = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    for data in images:
        start = time.perf_counter()
        midi = mido.MidiFile(file=io.BytesIO(data))
        parsed = time.perf_counter()
        midi.length
        done = time.perf_counter()
        parse += parsed - start
        total += done - start
    grown = (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - rss) * 1024
    print("fresh-mido %s %.6f %.6f %d" % (group, parse, total, grown), flush=True)


def main(argv):
    if argv[0] == "fresh":
        fresh(argv[1])
        return
    runs, min_seconds = int(argv[0]), float(argv[1])
    for arg in argv[2:]:
        group, files = arg.split("=", 1)
        images = [open(f, "rb").read() for f in files.split(",")]
        parse, total = [], []
        length = 0.0
        for run in range(runs):
            t, _ = one_pass(images, False, min_seconds)
            parse.append(t)
            t2, length = one_pass(images, True, min_seconds)
            total.append(t2)
            if t2 > 20:
                break
        print("mido %s %.6f %.6f %d" % (group, statistics.median(parse), statistics.median(total),
                                        round(length * 1000) if len(images) == 1 else 0), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
