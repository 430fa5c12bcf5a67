"""Pictures of the document/view tests: the toolbar's button strip and the
frame's icon (a red 16 x 16 and a blue 32 x 32 image, to tell them apart)."""
import struct
import sys

out = sys.argv[1]


def dib(w, h, pixel, with_mask):
    """A bottom-up 24-bit DIB (header and bits); icons add an AND mask."""
    row = b"".join(bytes(pixel(x)) for x in range(w))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    bits = row * h
    mask = b""
    if with_mask:
        mrow = b"\0" * (((w + 31) // 32) * 4)
        mask = mrow * h
    header = struct.pack("<IiiHHIIiiII", 40, w, h * (2 if with_mask else 1), 1, 24, 0,
                         len(bits) + len(mask), 0, 0, 0, 0)
    return header + bits + mask


# Three 16 x 15 buttons: red, green, blue (pixels are B, G, R).
strip = dib(48, 15, lambda x: [(0, 0, 255), (0, 255, 0), (255, 0, 0)][x // 16], False)
with open(f"{out}/toolbar.bmp", "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 14 + len(strip), 0, 0, 54) + strip)

images = [(16, dib(16, 16, lambda x: (0, 0, 255), True)), (32, dib(32, 32, lambda x: (255, 0, 0), True))]
ico = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, data in images:
    ico += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(data), offset)
    offset += len(data)
with open(f"{out}/frame.ico", "wb") as f:
    f.write(ico + b"".join(data for _, data in images))
