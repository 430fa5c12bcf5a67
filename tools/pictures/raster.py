"""A small anti-aliased rasteriser: shapes as signed distance functions.

A shape is a callable d(x, y) giving the signed distance (in pixels) from the
point to its outline, negative inside, together with a bounding box. Filling
a shape decides each pixel from the distance at its centre when the outline
is clearly away, and otherwise counts 4 x 4 samples, so edges get exact
coverage and interiors cost one evaluation a pixel.

Colours are (r, g, b) or (r, g, b, a) tuples of 0..255; a paint is a colour or
a function (x, y) -> colour evaluated at pixel centres.
"""
import math

SAMPLES = 4
_OFFSETS = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
_INF = float("inf")


class Shape:
    def __init__(self, dist, bbox):
        self.dist = dist
        self.bbox = bbox  # x0, y0, x1, y1

    def __or__(self, other):
        return Shape(lambda x, y: min(self.dist(x, y), other.dist(x, y)),
                     (min(self.bbox[0], other.bbox[0]), min(self.bbox[1], other.bbox[1]),
                      max(self.bbox[2], other.bbox[2]), max(self.bbox[3], other.bbox[3])))

    def __and__(self, other):
        return Shape(lambda x, y: max(self.dist(x, y), other.dist(x, y)),
                     (max(self.bbox[0], other.bbox[0]), max(self.bbox[1], other.bbox[1]),
                      min(self.bbox[2], other.bbox[2]), min(self.bbox[3], other.bbox[3])))

    def __sub__(self, other):
        return Shape(lambda x, y: max(self.dist(x, y), -other.dist(x, y)), self.bbox)

    def grow(self, r):
        """The shape widened (r > 0) or narrowed (r < 0) by r pixels."""
        b = self.bbox
        return Shape(lambda x, y: self.dist(x, y) - r, (b[0] - r, b[1] - r, b[2] + r, b[3] + r))

    def moved(self, dx, dy):
        b = self.bbox
        return Shape(lambda x, y: self.dist(x - dx, y - dy), (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, angle=0.0):
    """An ellipse, turned by angle degrees (clockwise on the screen)."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    m = min(rx, ry)
    e = max(rx, ry)

    def d(x, y):
        u, v = x - cx, y - cy
        u, v = u * c + v * s, -u * s + v * c
        k = math.hypot(u / rx, v / ry)
        return (k - 1.0) * m

    return Shape(d, (cx - e, cy - e, cx + e, cy + e))


def rect(x0, y0, x1, y1, radius=0.0):
    """An axis-aligned rectangle with optionally rounded corners."""
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    mx, my = x0 + hx, y0 + hy
    r = min(radius, hx, hy)

    def d(x, y):
        qx = abs(x - mx) - hx + r
        qy = abs(y - my) - hy + r
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - r

    return Shape(d, (x0, y0, x1, y1))


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def polygon(points):
    """A closed polygon (even-odd rule)."""
    pts = list(points)
    edges = list(zip(pts, pts[1:] + pts[:1]))

    def d(x, y):
        best = _INF
        inside = False
        for (ax, ay), (bx, by) in edges:
            best = min(best, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def stroke(points, width, closed=False):
    """A polyline drawn with a round pen of the given width."""
    pts = list(points)
    segs = list(zip(pts, pts[1:] + (pts[:1] if closed else [])))
    if not segs:
        segs = [(pts[0], pts[0])]
    h = width / 2.0

    def d(x, y):
        return min(_segment_distance(x, y, ax, ay, bx, by) for (ax, ay), (bx, by) in segs) - h

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(d, (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h))


def arc_points(cx, cy, r, start, end, steps=24):
    """Points on a circle from angle start to end (degrees, clockwise from 3 o'clock)."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def mix(a, b, t):
    """Colour a blended towards b by t (0..1)."""
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def linear(x0, y0, c0, x1, y1, c1):
    """A paint that runs from c0 at (x0, y0) to c1 at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    return lambda x, y: mix(c0, c1, ((x - x0) * dx + (y - y0) * dy) / ll)


def radial(cx, cy, r, c0, c1):
    """A paint from c0 at (cx, cy) to c1 at distance r and beyond."""
    return lambda x, y: mix(c0, c1, math.hypot(x - cx, y - cy) / r)


class Canvas:
    """An RGBA picture of floats, painted with source-over blending."""

    def __init__(self, width, height, background=(0, 0, 0, 0), smooth=True):
        """smooth=False draws hard edges: a pixel is inside or outside by its centre."""
        self.width = width
        self.smooth = smooth
        self.height = height
        bg = tuple(background) + ((255,) if len(background) == 3 else ())
        self.px = [list(bg) for _ in range(width * height)]

    def fill(self, shape, paint, opacity=1.0):
        x0, y0, x1, y1 = shape.bbox
        dist = shape.dist
        for py in range(max(0, int(math.floor(y0)) - 1), min(self.height, int(math.ceil(y1)) + 1)):
            for px in range(max(0, int(math.floor(x0)) - 1), min(self.width, int(math.ceil(x1)) + 1)):
                d = dist(px + 0.5, py + 0.5)
                if d >= 1.0:
                    continue
                if d <= -1.0 or (not self.smooth and d < 0):
                    cover = 1.0
                elif not self.smooth:
                    continue
                else:
                    hits = 0
                    for oy in _OFFSETS:
                        for ox in _OFFSETS:
                            if dist(px + ox, py + oy) < 0:
                                hits += 1
                    if not hits:
                        continue
                    cover = hits / (SAMPLES * SAMPLES)
                self.blend(px, py, paint(px + 0.5, py + 0.5) if callable(paint) else paint, cover * opacity)

    def blend(self, x, y, colour, cover=1.0):
        a = (colour[3] / 255.0 if len(colour) > 3 else 1.0) * cover
        if a <= 0:
            return
        p = self.px[y * self.width + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        for i in range(3):
            p[i] = (colour[i] * a + p[i] * da * (1 - a)) / oa if oa > 0 else 0.0
        p[3] = oa * 255.0

    def set(self, x, y, colour):
        self.px[y * self.width + x] = list(colour) + ([255] if len(colour) == 3 else [])

    def get(self, x, y):
        return self.px[y * self.width + x]

    def paste(self, other, ox, oy):
        """Other canvas blended onto this one with its top-left at (ox, oy)."""
        for y in range(other.height):
            for x in range(other.width):
                if 0 <= ox + x < self.width and 0 <= oy + y < self.height:
                    self.blend(ox + x, oy + y, other.get(x, y))

    def rgb(self):
        """Rows of (r, g, b) byte tuples, top row first (alpha ignored)."""
        return [[tuple(int(round(max(0.0, min(255.0, c)))) for c in self.get(x, y)[:3])
                 for x in range(self.width)] for y in range(self.height)]

    def rgba(self):
        return [[tuple(int(round(max(0.0, min(255.0, c)))) for c in self.get(x, y))
                 for x in range(self.width)] for y in range(self.height)]
