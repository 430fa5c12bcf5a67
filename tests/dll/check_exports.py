#!/usr/bin/python3
"""Checks the export table of a built TembrelDLL.dll with objdump -p.

    check_exports.py OBJDUMP DLL [--optional]
    check_exports.py OBJDUMP EXE --imports [--optional]

Exactly the 25 plain names, numbered 1 to 25 in alphabetical order, and the
module name "TembrelDLL.dll". With --imports: the program imports from
TembrelDLL.dll by name exactly the 15 functions the player uses, each hinted at
its ordinal. With --optional a missing file is a skip (exit 77).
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


PLAYER = {1, 2, 3, 4, 5, 6, 8, 9, 11, 14, 15, 16, 18, 19, 21}


def objdump_text(objdump, path):
    return subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout


def imports(objdump, exe):
    """[(hint, name)] that the program imports from TembrelDLL.dll."""
    text = objdump_text(objdump, exe)
    start = text.find("DLL Name: TembrelDLL.dll")
    if start < 0:
        sys.exit(f"FAIL {exe}: imports nothing from TembrelDLL.dll")
    block = text[start:].split("\n\n")[0]
    return [(int(hint), name) for hint, name in re.findall(r"^\s*[0-9a-fA-F]+\s+(\d+)\s+(\S+)\s*$", block, re.M)]


def exports(objdump, dll):
    """(module name, ordinal base, address count, {ordinal: name}) from objdump -p."""
    text = objdump_text(objdump, dll)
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
    if "--imports" in sys.argv:
        expected = sorted((ordinal, NAMES[ordinal - 1]) for ordinal in PLAYER)
        got = sorted(imports(objdump, dll))
        if got != expected:
            sys.exit(f"FAIL {dll}: imports {got}\n  instead of {expected}")
        print(f"OK {dll}: the 15 imports of the player, by name")
        return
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
