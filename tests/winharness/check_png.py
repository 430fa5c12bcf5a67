#!/usr/bin/env python3
"""Runs the harness's PNG case and decodes its file with Python's zlib: signature,
chunk CRCs, header and every pixel of the known picture."""
import struct
import subprocess
import sys
import zlib

runner, build_dir, program, shot_dir = sys.argv[1:5]
path = shot_dir + "/winharness-known.png"
subprocess.run([runner, "--build-dir", build_dir, program, "--gtest_filter=Png.WritesKnownPicture"], check=True)

data = open(path, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "bad signature"
pos, chunks = 8, []
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) == crc, "bad CRC in %s" % kind
    chunks.append((kind, body))
    pos += 12 + length
assert [k for k, _ in chunks] == [b"IHDR", b"IDAT", b"IEND"], chunks
width, height, depth, colour, comp, filt, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
assert (width, height, depth, colour, comp, filt, interlace) == (300, 100, 8, 2, 0, 0, 0)
raw = zlib.decompress(chunks[1][1])  # checks the Adler-32 too
stride = 1 + 3 * width
assert len(raw) == stride * height
for y in range(height):
    row = raw[y * stride:(y + 1) * stride]
    assert row[0] == 0
    for x in range(width):
        expected = (x & 255, 2 * y, (x + y) & 255)
        got = tuple(row[1 + 3 * x:4 + 3 * x])
        assert got == expected, "pixel (%d,%d) is %s, expected %s" % (x, y, got, expected)
print("PNG decodes: %dx%d" % (width, height))
