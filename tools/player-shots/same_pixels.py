#!/usr/bin/env python3
"""Checks that two sets of the player's pictures show the same pixels, exactly:
the i686 program's against the x86_64 program's, say.
    same_pixels.py DIR_A DIR_B NAME.png...
Prints one line a picture; exit 1 when any differs or is missing.
"""
import os
import sys

from compress_png import pixels


def compare(a, b):
    wa, ha, rows_a = pixels(a)
    wb, hb, rows_b = pixels(b)
    if (wa, ha) != (wb, hb):
        return "%d x %d against %d x %d" % (wa, ha, wb, hb)
    differ = [(x, y) for y, (ra, rb) in enumerate(zip(rows_a, rows_b))
              for x in range(wa) if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3]]
    if differ:
        return "%d of %d pixels differ, the first at %d,%d" % (len(differ), wa * ha, *differ[0])
    return None


failures = 0
for name in sys.argv[3:]:
    a, b = (os.path.join(d, name) for d in sys.argv[1:3])
    try:
        verdict = compare(a, b)
    except (OSError, ValueError) as error:
        verdict = str(error)
    print("%s: %s" % (name, verdict or "the same pixels"))
    failures += verdict is not None
sys.exit(1 if failures else 0)
