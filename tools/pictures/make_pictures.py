#!/usr/bin/python3
"""Draws every bitmap and icon resource of the player.

    make_pictures.py --out DIR [--contact-sheet FILE.png] [--scale N]
    make_pictures.py --list

Writes into DIR one file per resource (names in PICTURES below), plus
  pictures.txt  the manifest: one line per image, "kind number file width height bits"
                (an icon file has one line per image size it holds);
  pictures.rc   the resource statements for all of them, to be included by a
                resource script compiled with DIR on its include path.
--contact-sheet writes a PNG of every picture enlarged, for a person to look at.
--list prints the file names only.

Everything is drawn here from shapes (raster.py); the output is the same on
every run.
"""
import argparse
import math
import os
import sys

sys.dont_write_bytecode = True  # the tool runs from the source tree: leave it clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Canvas, arc_points, circle, ellipse, linear, mix, polygon, radial, rect, stroke  # noqa: E402
import imagefiles  # noqa: E402

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
VIOLET = (107, 82, 189)
NEAR_WHITE = (255, 247, 255)
MENU_BG = (190, 182, 231)    # the left end of the menu background strip (bitmap 142)
BUTTON_FACE = (192, 192, 192)  # toolbar background: mapped to the button face and masked out
INK = (60, 60, 72)           # outlines of paper, disks, printers
PAPER = (255, 255, 255)
LINE = (150, 160, 190)       # text lines on paper

# The three greys that loading with LR_LOADMAP3DCOLORS replaces by system colours.
MAPPED_GREYS = {(128, 128, 128), (192, 192, 192), (223, 223, 223)}


# ---------------------------------------------------------------- skin strips

def skin_background(c):
    """Violet in the top-left corner fading along the diagonal; near-white over the lower-right half."""
    w, h = c.width, c.height
    for y in range(h):
        for x in range(w):
            c.set(x, y, mix(VIOLET, NEAR_WHITE, x / (w - 1) + y / (h - 1)))


def horizontal(left, right):
    def draw(c):
        for x in range(c.width):
            colour = mix(left, right, x / (c.width - 1))
            for y in range(c.height):
                c.set(x, y, colour)
    return draw


# ---------------------------------------------------------------- round buttons (20 x 20)

AMBER_LIGHT = (255, 222, 110)
AMBER = (246, 160, 16)
AMBER_RIM = (168, 92, 0)


def disc(c, light, mid, rim, r=9.4):
    cx = cy = c.width / 2.0
    c.fill(circle(cx, cy, r), rim)
    c.fill(circle(cx, cy, r - 1.0), radial(cx - 2.2, cy - 3.0, r + 2.0, light, mid))
    # Gloss: a soft white lens over the upper half.
    c.fill(ellipse(cx, cy - r * 0.45, r * 0.66, r * 0.38), linear(0, cy - r, (255, 255, 255, 170), 0, cy, (255, 255, 255, 0)))


def symbol(c, shapes, colour=WHITE, shade=(110, 50, 0, 110)):
    for s in shapes:
        c.fill(s.moved(0.6, 0.7), shade)
    for s in shapes:
        c.fill(s, colour)


def transport(shapes):
    def draw(c):
        disc(c, AMBER_LIGHT, AMBER, AMBER_RIM)
        symbol(c, shapes)
    return draw


def tri_right(x0, y0, x1, y1):
    return polygon([(x0, y0), (x1, (y0 + y1) / 2.0), (x0, y1)])


def tri_left(x0, y0, x1, y1):
    return polygon([(x1, y0), (x0, (y0 + y1) / 2.0), (x1, y1)])


PLAY = [tri_right(7.3, 5.2, 15.0, 14.8)]
PAUSE = [rect(6.0, 5.5, 8.9, 14.5, 0.6), rect(11.1, 5.5, 14.0, 14.5, 0.6)]
STOP = [rect(6.0, 6.0, 14.0, 14.0, 0.8)]
FORWARD = [tri_right(3.8, 5.8, 10.2, 14.2), tri_right(9.8, 5.8, 16.2, 14.2)]
BACKWARD = [tri_left(3.8, 5.8, 10.2, 14.2), tri_left(9.8, 5.8, 16.2, 14.2)]
NEXT = [tri_right(5.0, 5.5, 12.2, 14.5), rect(12.6, 5.5, 15.0, 14.5, 0.4)]
PREVIOUS = [rect(5.0, 5.5, 7.4, 14.5, 0.4), tri_left(7.8, 5.5, 15.0, 14.5)]


def close_button(c):
    disc(c, (255, 130, 110), (214, 30, 24), (130, 0, 0))
    cross = [stroke([(6.6, 6.6), (13.4, 13.4)], 2.6), stroke([(13.4, 6.6), (6.6, 13.4)], 2.6)]
    symbol(c, cross, shade=(90, 0, 0, 120))


GREEN_LIGHT = (130, 226, 110)
GREEN = (34, 150, 40)
GREEN_EDGE = (0, 92, 10)


def arrow_up():
    return polygon([(10, 2.0), (17.5, 9.5), (13, 9.5), (13, 17.5), (7, 17.5), (7, 9.5), (2.5, 9.5)])


def green_arrow(flip):
    def draw(c):
        a = arrow_up()
        if flip:
            d0 = a.dist
            a = type(a)(lambda x, y: d0(x, 20 - y), (a.bbox[0], 20 - a.bbox[3], a.bbox[2], 20 - a.bbox[1]))
        c.fill(a, GREEN_EDGE)
        c.fill(a.grow(-1.1), linear(4, 4, GREEN_LIGHT, 14, 16, GREEN))
    return draw


def small_disc(c, cx, cy, r, light, mid, rim):
    c.fill(circle(cx, cy, r), rim)
    c.fill(circle(cx, cy, r - 0.9), radial(cx - 1.5, cy - 1.8, r + 1.5, light, mid))


def restore_button(c):
    small_disc(c, 13.4, 13.4, 5.6, (255, 140, 120), (214, 30, 24), (130, 0, 0))
    c.fill(rect(10.6, 12.6, 16.2, 14.2, 0.3), WHITE)
    small_disc(c, 6.6, 6.6, 5.6, GREEN_LIGHT, GREEN, GREEN_EDGE)
    c.fill(rect(3.8, 5.8, 9.4, 7.4, 0.3) | rect(5.8, 3.8, 7.4, 9.4, 0.3), WHITE)


def size_move(c):
    """Four arrows out of the middle."""
    s = (stroke([(10, 4), (10, 16)], 2.0) | stroke([(4, 10), (16, 10)], 2.0)
         | polygon([(10, 0.8), (14, 5), (6, 5)]) | polygon([(10, 19.2), (14, 15), (6, 15)])
         | polygon([(0.8, 10), (5, 6), (5, 14)]) | polygon([(19.2, 10), (15, 6), (15, 14)]))
    c.fill(s, (70, 50, 150))


# ---------------------------------------------------------------- small command pictures

def outlined(c, shape, fill, edge=INK, width=1.0):
    c.fill(shape, edge)
    c.fill(shape.grow(-width), fill)


def page(c, x0, y0, x1, y1, fold=3, lines=True):
    outline = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    outlined(c, outline, PAPER)
    if fold:
        outlined(c, polygon([(x1 - fold, y0), (x1, y0 + fold), (x1 - fold, y0 + fold)]), (214, 214, 226))
    if lines:
        y = y0 + fold + 2
        while y + 1 < y1 - 1:
            c.fill(rect(x0 + 2, y, x1 - 2, y + 1), LINE)
            y += 2


def icon_new(c):
    page(c, 3, 0, 13, 15, fold=4, lines=False)
    star = polygon([(4.5, 1), (5.3, 3.2), (7.5, 4), (5.3, 4.8), (4.5, 7), (3.7, 4.8), (1.5, 4), (3.7, 3.2)])
    c.fill(star, (255, 200, 0))


def folder_back(c, x0, y0, x1, y1):
    shape = polygon([(x0, y0 + 1), (x0 + 1, y0), (x0 + 5, y0), (x0 + 6, y0 + 1.5), (x1, y0 + 1.5), (x1, y1), (x0, y1)])
    outlined(c, shape, (222, 170, 40), (120, 80, 0))


def icon_open(c):
    folder_back(c, 0.5, 2, 13, 14)
    c.fill(rect(2, 5, 12, 10), PAPER)
    front = polygon([(3, 7), (15.5, 7), (13, 14), (0.5, 14)])
    outlined(c, front, linear(0, 7, (255, 226, 110), 0, 14, (240, 190, 50)), (120, 80, 0))


def floppy(c, x0, y0, s):
    """A disk s pixels square with its top-left at (x0, y0)."""
    k = s / 15.0
    body = polygon([(x0, y0), (x0 + 13 * k, y0), (x0 + s, y0 + 2 * k), (x0 + s, y0 + s), (x0, y0 + s)])
    outlined(c, body, linear(x0, y0, (80, 120, 220), x0 + s, y0 + s, (30, 60, 160)), (10, 30, 90))
    c.fill(rect(x0 + 3 * k, y0 + 1, x0 + 11 * k, y0 + 5.5 * k), (226, 228, 236))
    c.fill(rect(x0 + 8 * k, y0 + 1.8 * k, x0 + 10 * k, y0 + 4.8 * k), (60, 70, 90))
    c.fill(rect(x0 + 2.5 * k, y0 + 8 * k, x0 + 12.5 * k, y0 + s - 1), PAPER)
    c.fill(rect(x0 + 4 * k, y0 + 10 * k, x0 + 11 * k, y0 + 10 * k + 1), LINE)
    c.fill(rect(x0 + 4 * k, y0 + 12 * k, x0 + 11 * k, y0 + 12 * k + 1), LINE)


def icon_save(c):
    floppy(c, 0.5, 0, 15)


def pencil(c, x0, y0, x1, y1, w=3.0):
    """A pencil from its end at (x0, y0) to its point at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    bx, by = x1 - ux * 3.2, y1 - uy * 3.2
    c.fill(stroke([(x0, y0), (bx, by)], w + 1.4), (90, 60, 0))
    c.fill(stroke([(x0, y0), (bx, by)], w), (250, 200, 40))
    tip = polygon([(bx - uy * (w / 2 + 0.6), by + ux * (w / 2 + 0.6)), (x1, y1),
                   (bx + uy * (w / 2 + 0.6), by - ux * (w / 2 + 0.6))])
    c.fill(tip, (236, 200, 150))
    c.fill(circle(x1 - ux * 0.7, y1 - uy * 0.7, 0.9), (40, 40, 40))
    c.fill(stroke([(x0, y0), (x0 + ux * 1.2, y0 + uy * 1.2)], w + 0.4), (230, 110, 130))


def icon_save_as(c):
    floppy(c, 0, 0, 12)
    pencil(c, 15, 6, 7.5, 14.5, 2.4)


def printer(c, x0, y0, s=16.0):
    k = s / 16.0
    page_top = rect(x0 + 4 * k, y0 + 0.5, x0 + 12 * k, y0 + 6 * k)
    outlined(c, page_top, PAPER)
    body = rect(x0 + 0.5, y0 + 5 * k, x0 + s - 0.5, y0 + 12 * k, 1.2)
    outlined(c, body, linear(0, y0 + 5 * k, (214, 216, 226), 0, y0 + 12 * k, (150, 152, 168)))
    c.fill(circle(x0 + 12.5 * k, y0 + 7.5 * k, 0.9 * k + 0.3), (40, 200, 60))
    out = rect(x0 + 3.5 * k, y0 + 9.5 * k, x0 + 12.5 * k, y0 + 15 * k)
    outlined(c, out, PAPER)
    c.fill(rect(x0 + 5 * k, y0 + 11.5 * k, x0 + 11 * k, y0 + 11.5 * k + 1), LINE)


def icon_print(c):
    printer(c, 0, 0)


def gear(c, cx, cy, r, colour):
    """A cog of six teeth, r its outer radius."""
    g = circle(cx, cy, r * 0.7)
    for i in range(6):
        a = math.radians(i * 60 + 30)
        ux, uy = math.cos(a), math.sin(a)
        w = 1.1
        g = g | polygon([(cx + ux * r * 0.5 - uy * w, cy + uy * r * 0.5 + ux * w),
                         (cx + ux * r - uy * w, cy + uy * r + ux * w),
                         (cx + ux * r + uy * w, cy + uy * r - ux * w),
                         (cx + ux * r * 0.5 + uy * w, cy + uy * r * 0.5 - ux * w)])
    g = g - circle(cx, cy, r * 0.28)
    c.fill(g.grow(0.8), (20, 40, 100))
    c.fill(g, colour)


def icon_print_setup(c):
    printer(c, 0, 0, 13)
    gear(c, 11.4, 11.4, 4.0, (120, 170, 240))


def icon_print_preview(c):
    page(c, 1, 0, 11, 14, fold=3)
    lens = circle(10, 7.5, 3.6)
    c.fill(stroke([(12.4, 10), (15, 12.8)], 2.4), (110, 60, 20))
    c.fill(lens.grow(1.2), (40, 40, 60))
    c.fill(lens, (180, 220, 255, 200))
    c.fill(ellipse(9, 6.3, 1.5, 0.9, -35), (255, 255, 255, 200))


def icon_send_mail(c):
    env = rect(0.5, 6.5, 17.5, 18.5)
    outlined(c, env, PAPER)
    c.fill(stroke([(1.2, 7.2), (9, 13.5), (16.8, 7.2)], 1.1), INK)
    c.fill(stroke([(1.2, 17.8), (6.5, 12)], 1.0) | stroke([(16.8, 17.8), (11.5, 12)], 1.0), (150, 150, 170))
    # A blue arrow leaving up to the right.
    c.fill(stroke([(8.5, 6.0), (14.2, 1.8)], 1.8), (20, 90, 210))
    c.fill(polygon([(17.5, 0.2), (15.8, 4.8), (12.2, 0.4)]), (20, 90, 210))


def icon_copy(c):
    page(c, 1, 0, 10, 11, fold=3)
    page(c, 6, 4, 15, 15, fold=3)


def icon_cut(c):
    steel = (104, 108, 126)
    c.fill(stroke([(6.2, 9.0), (11.2, 0.8)], 1.7), steel)
    c.fill(stroke([(9.8, 9.0), (4.8, 0.8)], 1.7), steel)
    c.fill(circle(8, 7.6, 0.8), (30, 30, 30))
    for cx in (4.8, 11.2):
        ring = circle(cx, 12.0, 2.9) - circle(cx, 12.0, 1.5)
        c.fill(ring, (200, 20, 30))


def icon_paste(c):
    board = rect(1, 1.5, 12, 15, 1.2)
    outlined(c, board, (186, 130, 62), (100, 60, 20))
    outlined(c, rect(4, 0, 9, 3.5, 0.8), (170, 172, 186))
    page(c, 6, 5, 15, 15, fold=3)


def icon_undo(c):
    blue = (24, 90, 210)
    path = [(4.5, 4.5), (9.0, 4.5)] + arc_points(9.0, 9.0, 4.5, -90, 90, 16) + [(6.0, 13.5)]
    c.fill(stroke(path, 2.2), blue)
    c.fill(polygon([(0.5, 4.5), (5.5, 0.5), (5.5, 8.5)]), blue)


def icon_about(c):
    cx, cy = c.width / 2.0, c.height / 2.0
    c.fill(circle(cx, cy, 7.5), (20, 60, 150))
    c.fill(circle(cx, cy, 6.6), radial(cx - 2, cy - 2.5, 9, (110, 170, 255), (30, 90, 200)))
    c.fill(circle(cx, cy - 3.4, 1.3), WHITE)
    c.fill(rect(cx - 1.1, cy - 1.0, cx + 1.1, cy + 4.6, 0.4), WHITE)


def icon_help(c):
    blue = (24, 80, 200)
    c.fill(stroke(arc_points(5.5, 3.4, 2.4, 180, 405, 16) + [(5.5, 6.3)], 1.7), blue)
    c.fill(circle(5.5, 8.6, 1.0), blue)


def note(c, x, y, colour):
    """A small eighth note drawn on whole pixels: stem at column x, head ending at row y."""
    c.fill(ellipse(x - 1.6, y - 1.8, 2.5, 1.8, -22), colour)
    c.fill(rect(x, y - 10, x + 1, y - 1.5), colour)
    c.fill(polygon([(x + 1, y - 10), (x + 4, y - 6.5), (x + 3.5, y - 4), (x + 2.5, y - 6.2), (x + 1, y - 7)]), colour)


def icon_recent(c):
    page(c, 0.5, 0.5, 12.5, 16.5, fold=3, lines=False)
    note(c, 6, 15, VIOLET)


def icon_command(c):
    cx, cy = c.width / 2.0, c.height / 2.0
    c.fill(circle(cx, cy, 5.0), (60, 34, 130))
    c.fill(circle(cx, cy, 4.2), radial(cx - 1.6, cy - 1.8, 6.0, (214, 200, 255), (104, 70, 190)))


def icon_check(c):
    outlined(c, rect(1.5, 1, 14.5, 14, 1.0), WHITE, (84, 60, 160))
    c.fill(stroke([(4.2, 7.6), (6.8, 10.3), (11.8, 4.2)], 2.2), (20, 120, 30))


# ---------------------------------------------------------------- toolbars

def toolbar(glyphs):
    def draw(c):
        for i, glyph in enumerate(glyphs):
            g = Canvas(16, 15, BUTTON_FACE, smooth=False)
            glyph(g)
            c.paste(g, 16 * i, 0)
    return draw


# ---------------------------------------------------------------- channel levels (16 colours)

NOTE = ["................",
        "........#.......",
        "........##......",
        "........#.#.....",
        "........#..#....",
        "........#...#...",
        "........#...#...",
        "........#..#....",
        "........#.......",
        "........#.......",
        "....#####.......",
        "...######.......",
        "..#######.......",
        "..######........",
        "...####.........",
        "................"]
CROSS = ["................",
         "................",
         "..##........##..",
         "..###......###..",
         "...###....###...",
         "....###..###....",
         ".....######.....",
         "......####......",
         "......####......",
         ".....######.....",
         "....###..###....",
         "...###....###...",
         "..###......###..",
         "..##........##..",
         "................",
         "................"]
TICK = ["................",
        "................",
        ".............##.",
        "............###.",
        "...........###..",
        "..........###...",
        ".........###....",
        "..##....###.....",
        "..###..###......",
        "...######.......",
        "....####........",
        ".....##.........",
        "................",
        "................",
        "................",
        "................"]
LEVEL_COLOURS = [(0, 128, 0), (0, 255, 0), (255, 255, 0), (255, 0, 0)]  # columns 0-3, 4-7, 8-11, 12-15


def channel_levels(c):
    def art(image, rows, colour):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == "#":
                    c.set(16 * image + x, y, colour)

    art(0, NOTE, BLACK)
    art(1, NOTE, (128, 128, 128))
    for step in range(1, 9):  # images 3 to 10: 2 to 16 columns
        for x in range(2 * step):
            for y in range(16):
                c.set(16 * (2 + step) + x, y, LEVEL_COLOURS[x // 4])
    art(11, CROSS, (255, 0, 0))
    art(12, TICK, (0, 128, 0))


# ---------------------------------------------------------------- program logo and icons

def logo(c, s, x0=0.0, y0=0.0, detail=2):
    """The program's mark in an s-pixel square: a violet tile with two beamed notes and a play button."""
    k = s / 64.0

    def p(x, y):
        return x0 + x * k, y0 + y * k

    tile = rect(*p(2, 2), *p(62, 62), radius=13 * k)
    c.fill(tile, (58, 34, 128))
    c.fill(tile.grow(-max(1.0, 2 * k)), linear(*p(4, 4), (150, 124, 232), *p(60, 60), (92, 62, 182)))
    c.fill(ellipse(*p(30, 16), 25 * k, 12 * k), linear(0, y0 + 4 * k, (255, 255, 255, 90), 0, y0 + 28 * k, (255, 255, 255, 0)))
    white = (255, 255, 255)
    if detail == 0:
        # 16 pixels: one note, nothing else.
        c.fill(ellipse(*p(24, 46), 10.5 * k, 8 * k, -24), white)
        c.fill(rect(*p(28, 12), *p(36, 44)), white)
        c.fill(polygon([p(36, 12), p(50, 26), p(48, 38), p(44, 28), p(36, 24)]), white)
        return
    shift = -4 if detail >= 2 else 0  # room for the play button
    heads = [p(19 + shift, 46 + shift), p(40 + shift, 42 + shift)]
    for hx, hy in heads:
        c.fill(ellipse(hx, hy, 7.4 * k, 5.4 * k, -24), white)
    c.fill(rect(*p(23.6 + shift, 17 + shift), *p(27.2 + shift, 45 + shift)), white)
    c.fill(rect(*p(44.6 + shift, 13 + shift), *p(48.2 + shift, 41 + shift)), white)
    c.fill(polygon([p(23.6 + shift, 17 + shift), p(48.2 + shift, 11.5 + shift), p(48.2 + shift, 19.5 + shift),
                    p(23.6 + shift, 25 + shift)]), white)
    if detail >= 2:
        bx, by = p(50, 50)
        r = 9.5 * k
        c.fill(circle(bx, by, r + 1.5 * k), (58, 34, 128))
        c.fill(circle(bx, by, r), radial(bx - 3 * k, by - 4 * k, r * 1.4, AMBER_LIGHT, AMBER))
        c.fill(tri_right(bx - 3.2 * k, by - 5 * k, bx + 5.6 * k, by + 5 * k), white)


def picture_logo(c):
    logo(c, 64)


def program_icon(c):
    logo(c, c.width, detail={16: 0, 32: 1}.get(c.width, 2))


def document_icon(c):
    s = c.width
    k = s / 32.0
    fold = 8 * k
    x0, y0, x1, y1 = 4 * k + 0.5, 0.5, 28 * k - 0.5, s - 0.5
    sheet = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    c.fill(sheet, (80, 70, 110))
    c.fill(sheet.grow(-1.0), linear(x0, y0, (255, 255, 255), x1, y1, (232, 228, 246)))
    c.fill(polygon([(x1 - fold, y0), (x1, y0 + fold), (x1 - fold, y0 + fold)]), (80, 70, 110))
    c.fill(polygon([(x1 - fold + 1, y0 + 2.2), (x1 - 2.2, y0 + fold - 1), (x1 - fold + 1, y0 + fold - 1)]),
           (214, 206, 238))
    if s <= 16:
        note(c, 8, 14, VIOLET)
        return
    # Two beamed notes in violet on the page.
    heads = [(11.5 * k, 24.5 * k), (20 * k, 23 * k)]
    for hx, hy in heads:
        c.fill(ellipse(hx, hy, 3.3 * k, 2.4 * k, -24), VIOLET)
    c.fill(rect(13.5 * k, 11.5 * k, 15 * k, 24 * k), VIOLET)
    c.fill(rect(22 * k, 10 * k, 23.5 * k, 22.5 * k), VIOLET)
    c.fill(polygon([(13.5 * k, 11.5 * k), (23.5 * k, 9.2 * k), (23.5 * k, 12.4 * k), (13.5 * k, 14.7 * k)]), VIOLET)


# ---------------------------------------------------------------- the table

BMP24, BMP8, BMP4, ICO = "bmp24", "bmp8", "bmp4", "ico"

# (number, kind, file, width, height, bits, background, what it shows, drawing)
PICTURES = [
    (4, BMP8, "bmp004_toolbar_inplace.bmp", 64, 15, 8, BUTTON_FACE,
     "in-place toolbar: cut, copy, paste, about", toolbar([icon_cut, icon_copy, icon_paste, icon_about])),
    (128, BMP8, "bmp128_toolbar_main.bmp", 128, 15, 8, BUTTON_FACE,
     "main toolbar: new, open, save, cut, copy, paste, print, about",
     toolbar([icon_new, icon_open, icon_save, icon_cut, icon_copy, icon_paste, icon_print, icon_about])),
    (132, BMP24, "bmp132_logo.bmp", 64, 64, 24, mix(VIOLET, NEAR_WHITE, 0.86),
     "program logo: violet tile, two beamed notes, amber play button", picture_logo),
    (135, BMP4, "bmp135_channel_levels.bmp", 224, 16, 4, WHITE,
     "14 channel images: black note, grey note, blank, 8 level bars, red cross, green tick, blank", channel_levels),
    (136, BMP24, "bmp136_forward.bmp", 20, 20, 24, BLACK, "amber disc on black, white double right arrow",
     transport(FORWARD)),
    (137, BMP24, "bmp137_backward.bmp", 20, 20, 24, BLACK, "amber disc on black, white double left arrow",
     transport(BACKWARD)),
    (138, BMP24, "bmp138_pause.bmp", 20, 20, 24, BLACK, "amber disc on black, two white bars", transport(PAUSE)),
    (139, BMP24, "bmp139_play.bmp", 20, 20, 24, BLACK, "amber disc on black, white triangle pointing right",
     transport(PLAY)),
    (140, BMP24, "bmp140_stop.bmp", 20, 20, 24, BLACK, "amber disc on black, white square", transport(STOP)),
    (141, BMP24, "bmp141_skin_background.bmp", 160, 120, 24, WHITE,
     "diagonal gradient, violet top-left to near-white lower-right half", skin_background),
    (142, BMP24, "bmp142_skin_control.bmp", 640, 40, 24, WHITE, "horizontal gradient, pale lavender to near-white",
     horizontal((189, 181, 231), (247, 247, 255))),
    (146, BMP24, "bmp146_restore.bmp", 20, 20, 24, WHITE, "green plus and red minus circles on white",
     restore_button),
    (147, BMP24, "bmp147_maximise.bmp", 20, 20, 24, WHITE, "green up arrow on white", green_arrow(False)),
    (148, BMP24, "bmp148_minimise.bmp", 20, 20, 24, WHITE, "green down arrow on white", green_arrow(True)),
    (149, BMP24, "bmp149_close.bmp", 20, 20, 24, WHITE, "red disc with a white cross on white", close_button),
    (154, BMP24, "bmp154_menu_save.bmp", 16, 16, 24, MENU_BG, "blue disk", icon_save),
    (155, BMP24, "bmp155_menu_cut.bmp", 16, 16, 24, MENU_BG, "scissors", icon_cut),
    (156, BMP24, "bmp156_menu_new.bmp", 16, 16, 24, MENU_BG, "blank page with a star", icon_new),
    (157, BMP24, "bmp157_menu_open.bmp", 16, 16, 24, MENU_BG, "open yellow folder", icon_open),
    (158, BMP24, "bmp158_menu_paste.bmp", 16, 16, 24, MENU_BG, "clipboard with a page", icon_paste),
    (159, BMP24, "bmp159_menu_print.bmp", 16, 16, 24, MENU_BG, "printer", icon_print),
    (160, BMP24, "bmp160_menu_copy.bmp", 16, 16, 24, MENU_BG, "two pages", icon_copy),
    (161, BMP24, "bmp161_menu_print_preview.bmp", 16, 15, 24, MENU_BG, "page under a magnifier",
     icon_print_preview),
    (162, BMP24, "bmp162_menu_send_mail.bmp", 18, 19, 24, MENU_BG, "envelope with a blue arrow", icon_send_mail),
    (163, BMP24, "bmp163_menu_command.bmp", 16, 16, 24, MENU_BG, "violet bead (any other command)", icon_command),
    (167, BMP24, "bmp167_menu_about.bmp", 16, 16, 24, MENU_BG, "blue disc with a white i", icon_about),
    (168, BMP24, "bmp168_menu_check.bmp", 16, 15, 24, MENU_BG, "green tick in a white box (checked item)",
     icon_check),
    (169, BMP24, "bmp169_menu_recent_file.bmp", 13, 17, 24, MENU_BG, "page with a violet note", icon_recent),
    (170, BMP24, "bmp170_skin_highlight.bmp", 640, 40, 24, WHITE, "horizontal gradient, violet to light violet",
     horizontal((151, 124, 197), (188, 168, 217))),
    (171, BMP24, "bmp171_menu_help.bmp", 11, 10, 24, MENU_BG, "blue question mark", icon_help),
    (172, BMP24, "bmp172_menu_size_move.bmp", 20, 20, 24, WHITE, "four arrows out of the middle", size_move),
    (173, BMP24, "bmp173_menu_save_as.bmp", 16, 16, 24, MENU_BG, "disk with a pencil", icon_save_as),
    (174, BMP24, "bmp174_menu_print_setup.bmp", 16, 16, 24, MENU_BG, "printer with a gear", icon_print_setup),
    (175, BMP24, "bmp175_menu_undo.bmp", 16, 15, 24, MENU_BG, "blue arrow turning back to the left", icon_undo),
    (177, BMP24, "bmp177_skin_separator.bmp", 640, 15, 24, WHITE, "horizontal gradient, dark violet to violet",
     horizontal((103, 75, 150), (132, 101, 165))),
    (178, BMP24, "bmp178_next_recent.bmp", 20, 20, 24, BLACK, "amber disc on black, white triangle and bar",
     transport(NEXT)),
    (179, BMP24, "bmp179_previous_recent.bmp", 20, 20, 24, BLACK, "amber disc on black, white bar and triangle",
     transport(PREVIOUS)),
    (128, ICO, "ico128_program.ico", (48, 32, 16), None, 32, None, "program: the logo tile", program_icon),
    (129, ICO, "ico129_document.ico", (48, 32, 16), None, 32, None, "document: page with violet notes",
     document_icon),
]


def unmapped(rows):
    """Moves any pixel off the three greys that 3-D colour mapping would replace."""
    return [[(r, g, b + 1) if (r, g, b) in MAPPED_GREYS else (r, g, b) for r, g, b in row] for row in rows]


def render(entry):
    """The images of one table entry: a list of (width, height, rows)."""
    number, kind, name, width, height, bits, background, what, draw = entry
    if kind == ICO:
        out = []
        for size in width:
            c = Canvas(size, size)
            draw(c)
            out.append((size, size, c.rgba()))
        return out
    c = Canvas(width, height, background)
    draw(c)
    rows = c.rgb()
    if kind == BMP24 and number not in (141, 142, 170, 177):
        rows = unmapped(rows)
    return [(width, height, rows)]


def encode(kind, images):
    if kind == ICO:
        return imagefiles.ico([rows for w, h, rows in images])
    rows = images[0][2]
    if kind == BMP24:
        return imagefiles.bmp24(rows)
    if kind == BMP8:
        return imagefiles.bmp8(rows)
    return imagefiles.bmp4(rows)


def contact_sheet(rendered, scale):
    """One PNG of every picture enlarged, labelled with its number."""
    cells = []
    for entry, images in rendered:
        for w, h, rows in images:
            f = max(1, min(scale, 900 // w, 400 // h))
            cells.append((entry[0], w, h, rows, f))
    sheet_w = 1200
    pad = 10
    x = y = pad
    row_h = 0
    placed = []
    for number, w, h, rows, f in cells:
        cw, ch = w * f, h * f + 12
        if x + cw + pad > sheet_w:
            x, y = pad, y + row_h + pad
            row_h = 0
        placed.append((x, y, number, w, h, rows, f))
        x += cw + pad
        row_h = max(row_h, ch)
    sheet_h = y + row_h + pad
    px = [[(150, 150, 160)] * sheet_w for _ in range(sheet_h)]
    checker = ((200, 200, 208), (232, 232, 240))
    for x0, y0, number, w, h, rows, f in placed:
        for yy in range(h * f):
            for xx in range(w * f):
                p = rows[yy // f][xx // f]
                if len(p) == 4:  # icons: over a checkerboard, so the transparency shows
                    bg = checker[((xx // 4) + (yy // 4)) % 2]
                    a = p[3] / 255.0
                    p = tuple(int(round(p[i] * a + bg[i] * (1 - a))) for i in range(3))
                px[y0 + yy][x0 + xx] = p
        draw_number(px, x0, y0 + h * f + 3, number)
    return imagefiles.png(px)


DIGITS = ["111", "101", "101", "101", "111",  # 0
          "010", "110", "010", "010", "111",
          "111", "001", "111", "100", "111",
          "111", "001", "111", "001", "111",
          "101", "101", "111", "001", "001",
          "111", "100", "111", "001", "111",
          "111", "100", "111", "101", "111",
          "111", "001", "010", "010", "010",
          "111", "101", "111", "101", "111",
          "111", "101", "111", "001", "111"]


def draw_number(px, x0, y0, number):
    for i, ch in enumerate(str(number)):
        d = int(ch)
        for r in range(5):
            for col in range(3):
                if DIGITS[d * 5 + r][col] == "1":
                    for sy in range(2):
                        for sx in range(2):
                            yy, xx = y0 + r * 2 + sy - 2, x0 + i * 8 + col * 2 + sx
                            if 0 <= yy < len(px) and 0 <= xx < len(px[0]):
                                px[yy][xx] = (20, 20, 30)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", help="folder to write the pictures into")
    ap.add_argument("--contact-sheet", help="also write a PNG of all pictures enlarged")
    ap.add_argument("--scale", type=int, default=6, help="enlargement of small pictures on the contact sheet")
    ap.add_argument("--list", action="store_true", help="print the names of the files written")
    args = ap.parse_args()
    if args.list:
        for name in [e[2] for e in PICTURES] + ["pictures.txt", "pictures.rc"]:
            print(name)
        return
    if not args.out and not args.contact_sheet:
        ap.error("nothing to do: give --out or --contact-sheet")
    rendered = [(e, render(e)) for e in PICTURES]
    if args.out:
        os.makedirs(args.out, exist_ok=True)
        manifest, script = [], []
        for entry, images in rendered:
            number, kind, name = entry[:3]
            with open(os.path.join(args.out, name), "wb") as f:
                f.write(encode(kind, images))
            word = "icon" if kind == ICO else "bitmap"
            for w, h, rows in images:
                manifest.append("%s %d %s %d %d %d" % (word, number, name, w, h, entry[5]))
            script.append('%d %s "%s"' % (number, "ICON" if kind == ICO else "BITMAP", name))
        with open(os.path.join(args.out, "pictures.txt"), "w", newline="\n") as f:
            f.write("# kind number file width height bits\n" + "\n".join(manifest) + "\n")
        with open(os.path.join(args.out, "pictures.rc"), "w", newline="\n") as f:
            f.write("// Every bitmap and icon of the player (written by make_pictures.py).\n"
                    + "\n".join(script) + "\n")
    if args.contact_sheet:
        with open(args.contact_sheet, "wb") as f:
            f.write(contact_sheet(rendered, args.scale))


if __name__ == "__main__":
    main()
