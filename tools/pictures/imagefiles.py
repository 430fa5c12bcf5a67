"""Writers for Windows bitmap (.bmp) and icon (.ico) files, and PNG for people.

Pictures come in as rows of pixel tuples, top row first.
"""
import struct
import zlib

# The 16 colours of the standard Windows palette, in its order.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def _info_header(width, height, bpp, colours=0, image_size=0):
    # BITMAPINFOHEADER; 2835 pixels a metre is 72 dpi.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size, 2835, 2835, colours, colours)


def _file(info, pixels):
    offset = 14 + len(info)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + pixels


def _pad(row):
    return row + b"\0" * (-len(row) % 4)


def bmp24(rows):
    """A 24-bit bitmap file of rows of (r, g, b)."""
    width, height = len(rows[0]), len(rows)
    pixels = b"".join(_pad(bytes(c for r, g, b in row for c in (b, g, r))) for row in reversed(rows))
    return _file(_info_header(width, height, 24, 0, len(pixels)), pixels)


def nearest(colour, palette):
    """Index of the palette colour closest to colour."""
    return min(range(len(palette)), key=lambda i: sum((colour[k] - palette[i][k]) ** 2 for k in range(3)))


def bmp4(rows, palette=PALETTE16):
    """A 16-colour bitmap file; every pixel is mapped to the nearest palette entry."""
    width, height = len(rows[0]), len(rows)
    cache = {}
    out = []
    for row in reversed(rows):
        idx = [cache.setdefault(c, nearest(c, palette)) for c in row] + [0]
        out.append(_pad(bytes((idx[i] << 4) | (idx[i + 1] if i + 1 < width else 0) for i in range(0, width, 2))))
    pixels = b"".join(out)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return _file(_info_header(width, height, 4, len(palette), len(pixels)) + colours, pixels)


def ico(images):
    """An icon file holding each of images (rows of (r, g, b, a)) as a 32-bit image with its mask."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for rows in images:
        width, height = len(rows[0]), len(rows)
        colour = b"".join(bytes(c for r, g, b, a in row for c in (b, g, r, a)) for row in reversed(rows))
        mask = b""
        for row in reversed(rows):
            bits = bytearray((width + 7) // 8)
            for x, px in enumerate(row):
                if px[3] < 128:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += _pad(bytes(bits))
        blob = _info_header(width, height * 2, 32, 0, len(colour) + len(mask)) + colour + mask
        entries.append(struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def png(rows):
    """A PNG file (8-bit RGB) of rows of (r, g, b)."""
    width, height = len(rows[0]), len(rows)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px[:3]) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp8(rows):
    """A 256-colour bitmap file whose palette is the picture's own colours (at most 256)."""
    palette = sorted({px for row in rows for px in row})
    if len(palette) > 256:
        raise ValueError("%d colours do not fit an 8-bit picture" % len(palette))
    index = {c: i for i, c in enumerate(palette)}
    width, height = len(rows[0]), len(rows)
    pixels = b"".join(_pad(bytes(index[px] for px in row)) for row in reversed(rows))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return _file(_info_header(width, height, 8, len(palette), len(pixels)) + colours, pixels)
