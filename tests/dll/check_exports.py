#!/usr/bin/python3
"""Checks the export table of a built TembrelDLL.dll with objdump -p.

    check_exports.py OBJDUMP DLL [--optional]

Exactly the 25 plain names, numbered 1 to 25 in alphabetical order, and the
module name "TembrelDLL.dll". With --optional a missing DLL is a skip (exit 77).
"""
import os
import re
import subprocess
import sys

NAMES = sorted("""
MidiGetChannelProgram MidiGetCurrentNoteAndVolume MidiGetMaximumHMS MidiGetTime
MidiIsPaused MidiIsPlaying MidiIsRecording MidiIsStopped MidiObject MidiOrWaveObject
MidiPause MidiPlay MidiPlayAndLoop MidiPlayFile MidiPlayFileAndLoop MidiResume
MidiSaveRecording MidiSetSpeed MidiSlide MidiStartRecording MidiStop MidiStopRecording
WaveObject WavePlayFile WaveStop""".split())


def exports(objdump, dll):
    """(module name, ordinal base, address count, {ordinal: name}) from objdump -p."""
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    start = text.find("The Export Tables")
    if start < 0:
        sys.exit(f"{dll}: no export table")
    text = text[start:]
    module = re.search(r"^Name\s+[0-9a-fA-F]+\s+(\S+)", text, re.M).group(1)
    base = int(re.search(r"^Ordinal Base\s+(\d+)", text, re.M).group(1))
    count = int(re.search(r"Export Address Table\s+([0-9a-fA-F]+)", text).group(1), 16)
    table = text[text.find("[Ordinal/Name Pointer] Table"):]
    named = {}
    for index, name in re.findall(r"^\s*\[\s*(\d+)\]\s+(\S+)\s*$", table, re.M):
        named[int(index) + base] = name
    return module, base, count, named


def main():
    objdump, dll = sys.argv[1], sys.argv[2]
    if not os.path.exists(dll):
        if "--optional" in sys.argv:
            print(f"SKIP: {dll} is not built (build the i686 tree beside this one to check it)")
            sys.exit(77)
        sys.exit(f"FAIL: {dll} is not there")
    module, base, count, named = exports(objdump, dll)
    expected = {i + 1: name for i, name in enumerate(NAMES)}
    faults = []
    if module != "TembrelDLL.dll":
        faults.append(f"module name {module!r}")
    if base != 1:
        faults.append(f"ordinal base {base}")
    if count != 25:
        faults.append(f"{count} addresses")
    if named != expected:
        for ordinal in sorted(set(named) | set(expected)):
            if named.get(ordinal) != expected.get(ordinal):
                faults.append(f"ordinal {ordinal}: {named.get(ordinal)} instead of {expected.get(ordinal)}")
    if faults:
        sys.exit(f"FAIL {dll}:\n  " + "\n  ".join(faults))
    print(f"OK {dll}: {module}, 25 exports by plain name, ordinals 1-25 in alphabetical order")


main()
