#!/usr/bin/env python3
"""Rewrites 8-bit RGB PNG files whose scan lines are unfiltered (as the window
harness writes them, in stored deflate blocks) with a filter chosen per line
and zlib's strongest deflate. The pixels stay as they are.
    compress_png.py FILE.png...
Also read by same_pixels.py: pixels() gives the pixels of such a file, filtered or not.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(line, prior, bpp):
    """The line under each of the five filters (type byte first)."""
    left = bytes(bpp) + line[:-bpp]
    upleft = bytes(bpp) + prior[:-bpp]
    yield bytes([0]) + line
    yield bytes([1]) + bytes((x - a) & 255 for x, a in zip(line, left))
    yield bytes([2]) + bytes((x - b) & 255 for x, b in zip(line, prior))
    yield bytes([3]) + bytes((x - ((a + b) >> 1)) & 255 for x, a, b in zip(line, left, prior))
    yield bytes([4]) + bytes((x - paeth(a, b, c)) & 255 for x, a, b, c in zip(line, left, prior, upleft))


def cost(candidate):
    # The usual heuristic: the smallest sum of the bytes taken as signed values.
    return sum(v if v < 128 else 256 - v for v in candidate[1:])


def scan_lines(path):
    """The file's header, size and its scan lines as stored (filter type byte first)."""
    data = open(path, "rb").read()
    parts = list(chunks(data))
    header = parts[0][1]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if parts[0][0] != b"IHDR" or (depth, colour, interlace) != (8, 2, 0):
        raise ValueError("%s: not an 8-bit RGB PNG without interlace" % path)
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    stride = 1 + 3 * width
    if len(raw) != stride * height:
        raise ValueError("%s: wrong amount of pixel data" % path)
    return data, header, width, height, [raw[y * stride:(y + 1) * stride] for y in range(height)]


def pixels(path):
    """(width, height, the RGB bytes of every line, top first), whatever filters the lines use."""
    _, _, width, height, rows = scan_lines(path)
    out, prior = [], bytes(3 * width)
    for row in rows:
        line = bytearray(row[1:])
        for i, x in enumerate(line):
            a = line[i - 3] if i >= 3 else 0
            b = prior[i]
            c = prior[i - 3] if i >= 3 else 0
            predictor = (0, a, b, (a + b) >> 1, paeth(a, b, c))[row[0]]
            line[i] = (x + predictor) & 255
        out.append(bytes(line))
        prior = out[-1]
    return width, height, out


def compress(path):
    data, header, width, height, rows = scan_lines(path)
    out, prior = [], bytes(3 * width)
    for y, row in enumerate(rows):
        if row[0] != 0:
            raise ValueError("%s: line %d is already filtered" % (path, y))
        line = row[1:]
        out.append(min(filtered(line, prior, 3), key=cost))
        prior = line
    idat = zlib.compress(b"".join(out), 9)
    with open(path, "wb") as f:
        f.write(SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
    return len(data), 8 + 25 + 12 + len(idat) + 12


if __name__ == "__main__":
    for name in sys.argv[1:]:
        before, after = compress(name)
        print("%s: %d bytes, %d before" % (name, after, before))
