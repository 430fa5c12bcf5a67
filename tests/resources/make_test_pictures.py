#!/usr/bin/env python3
"""Writes the test resource's pictures into a folder:
strip.bmp: 48 x 16, 24-bit, three 16 x 16 images (red, green, blue) on a magenta ground
           (each image's outer 2-pixel ring is magenta);
test.ico:  one 16 x 16, 24-bit image, left half black, right half white, all opaque."""
import struct
import sys

out = sys.argv[1]

def bmp_rows(width, height, pixel):
    """Bottom-up 24-bit rows, each padded to 4 bytes; pixel(x, y) gives (r, g, b), y from the top."""
    rows = b""
    for y in reversed(range(height)):
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (-len(row) % 4)
    return rows

def strip_pixel(x, y):
    lx = x % 16
    if lx < 2 or lx >= 14 or y < 2 or y >= 14:
        return (255, 0, 255)
    return [(255, 0, 0), (0, 255, 0), (0, 0, 255)][x // 16]

rows = bmp_rows(48, 16, strip_pixel)
info = struct.pack("<IiiHHIIiiII", 40, 48, 16, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
with open(out + "/strip.bmp", "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 14 + len(info)) + info + rows)

xor = bmp_rows(16, 16, lambda x, y: (0, 0, 0) if x < 8 else (255, 255, 255))
mask = b"\0" * (4 * 16)  # 1 bit a pixel, rows padded to 32 bits: all opaque
image = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
with open(out + "/test.ico", "wb") as f:
    f.write(struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 24, len(image), 22) + image)
