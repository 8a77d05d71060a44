#!/usr/bin/env python3
"""Draws the demo theme's pictures (reel symbols, background, frame, panels, button, coin, the
mascot's parts, the frame's light bulbs and the win effects) from shapes in code and writes them as
PNGs beside this folder, with the 3D drum's symbol meshes (a quad per symbol cut from the symbol
atlas). Standard library only; the output is byte-for-byte the same on every run, so the committed
files can be checked.

    python3 content/Themes/Demo/art/draw_art.py [OUT_DIR]
"""
import json
import math
import struct
import sys
import zlib
from pathlib import Path


# ---- PNG ---------------------------------------------------------------------------------------

def write_png(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for r, g, b, a in pixels[y * width:(y + 1) * width]:
            raw += bytes((round(_clamp(r) * 255), round(_clamp(g) * 255), round(_clamp(b) * 255),
                          round(_clamp(a) * 255)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def _clamp(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


# ---- shapes as signed distances (pixels; negative inside) --------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        k = math.hypot(u / rx, v / ry)
        return (k - 1.0) * min(rx, ry)
    return d


def rounded_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = _clamp((px * vx + py * vy) / (vx * vx + vy * vy))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def polygon(points):
    def d(x, y):
        best, inside = 1e9, False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            h = _clamp((px * vx + py * vy) / (vx * vx + vy * vy))
            best = min(best, math.hypot(px - vx * h, py - vy * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def arc(cx, cy, r, width, start, end):
    """A ring segment from angle `start` to `end` (degrees, counter-clockwise on screen)."""
    def d(x, y):
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        ring = abs(math.hypot(x - cx, y - cy) - r) - width / 2
        if (a - start) % 360 <= (end - start) % 360:
            return ring
        ends = []
        for t in (start, end):
            ex, ey = cx + r * math.cos(math.radians(t)), cy - r * math.sin(math.radians(t))
            ends.append(math.hypot(x - ex, y - ey) - width / 2)
        return min(ends)
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- colours -----------------------------------------------------------------------------------

def hex_color(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def mix(c0, c1, t):
    t = _clamp(t)
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(hex_color(top), hex_color(bottom), (y - y0) / (y1 - y0))


def radial(inner, outer, cx, cy, r):
    return lambda x, y: mix(hex_color(inner), hex_color(outer), math.hypot(x - cx, y - cy) / r)


def solid(h, a=1.0):
    c = hex_color(h, a)
    return lambda x, y: c


OUTLINE = "#2A1433"


class Canvas:
    """Layers painted in order, each a shape and a paint, anti-aliased by the distance."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.layers = []

    def fill(self, shape, paint, alpha=1.0):
        self.layers.append((shape, paint, alpha))
        return self

    def outlined(self, shape, paint, width=4.0, line=OUTLINE):
        self.fill(grow(shape, width), solid(line))
        return self.fill(shape, paint)

    def render(self, ox=0, oy=0, w=None, h=None, into=None, stride=None):
        w, h = w or self.width, h or self.height
        out = into if into is not None else [(0.0, 0.0, 0.0, 0.0)] * (w * h)
        stride = stride or w
        for j in range(h):
            for i in range(w):
                x, y = i + 0.5, j + 0.5
                r = g = b = a = 0.0
                for shape, paint, alpha in self.layers:
                    cover = _clamp(0.5 - shape(x, y)) * alpha
                    if cover <= 0:
                        continue
                    pr, pg, pb, pa = paint(x, y)
                    k = cover * pa
                    # Straight alpha "over": colours blend by what each layer adds.
                    na = k + a * (1 - k)
                    if na > 0:
                        r = (pr * k + r * a * (1 - k)) / na
                        g = (pg * k + g * a * (1 - k)) / na
                        b = (pb * k + b * a * (1 - k)) / na
                    a = na
                out[(oy + j) * stride + ox + i] = (r, g, b, a)
        return out


def gloss(c, cx, cy, rx, ry, strength=0.45):
    """A soft white highlight."""
    return c.fill(ellipse(cx, cy, rx, ry), solid("#FFFFFF", strength))


# ---- reel symbols (128 x 128 cells) ------------------------------------------------------------

def cherry():
    c = Canvas(128, 128)
    stem = "#3E8E2F"
    c.outlined(capsule(46, 70, 74, 20, 3.5), solid(stem), 3)
    c.outlined(capsule(86, 74, 74, 20, 3.5), solid(stem), 3)
    c.outlined(ellipse(88, 26, 20, 9, -25), vertical("#8EDB5A", "#3E8E2F", 16, 36), 3)
    for cx, cy in ((44, 86), (86, 92)):
        c.outlined(circle(cx, cy, 24), radial("#FF5A6E", "#B0102A", cx - 8, cy - 10, 34))
        gloss(c, cx - 9, cy - 10, 7, 5, 0.7)
    return c


def lemon():
    c = Canvas(128, 128)
    body = union(ellipse(64, 66, 46, 34, -18), circle(20, 80, 8), circle(108, 52, 8))
    c.outlined(body, radial("#FFF27A", "#E8B400", 52, 52, 56))
    gloss(c, 50, 50, 16, 7, 0.55)
    return c


def bell():
    c = Canvas(128, 128)
    gold = vertical("#FFE680", "#D98C00", 24, 104)
    shape = union(circle(64, 52, 30), polygon([(34, 54), (94, 54), (106, 96), (22, 96)]),
                  rounded_box(64, 98, 46, 8, 6))
    c.outlined(circle(64, 108, 10), radial("#FFD54A", "#A86400", 60, 104, 14))
    c.outlined(shape, gold)
    c.outlined(circle(64, 20, 7), gold, 3)
    gloss(c, 50, 48, 7, 16, 0.5)
    return c


def seven():
    c = Canvas(128, 128)
    shape = polygon([(26, 22), (104, 22), (104, 40), (66, 110), (42, 110), (80, 42), (26, 42)])
    c.outlined(shape, vertical("#FF7A5A", "#C4102A", 22, 110), 5)
    c.fill(polygon([(30, 26), (100, 26), (100, 31), (30, 31)]), solid("#FFFFFF", 0.45))
    return c


# 5 x 7 letters for the bar plate, rows top to bottom.
LETTERS = {
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
}


def bar():
    c = Canvas(128, 128)
    c.outlined(rounded_box(64, 64, 54, 30, 12), vertical("#FFE27A", "#C98400", 34, 94))
    c.fill(rounded_box(64, 64, 46, 22, 8), vertical("#2C2350", "#110A24", 42, 86))
    cell, x0, y0 = 4, 64 - (3 * 5 * 4 + 2 * 4) / 2, 64 - 14
    for k, letter in enumerate("BAR"):
        for row, bits in enumerate(LETTERS[letter]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    x = x0 + k * 24 + col * cell
                    y = y0 + row * cell
                    c.fill(rounded_box(x + 2, y + 2, 2.2, 2.2, 0.8), solid("#FFFFFF"))
    return c


def diamond():
    c = Canvas(128, 128)
    outline = [(22, 48), (44, 22), (84, 22), (106, 48), (64, 110)]
    c.outlined(polygon(outline), vertical("#7FF3FF", "#1A7FD6", 22, 110))
    c.fill(polygon([(22, 48), (44, 22), (84, 22), (106, 48)]), solid("#C8FBFF", 0.8))
    c.fill(polygon([(44, 48), (64, 22), (84, 48)]), solid("#FFFFFF", 0.55))
    c.fill(polygon([(44, 48), (84, 48), (64, 110)]), solid("#5AD0FF", 0.6))
    return c


def star():
    c = Canvas(128, 128)
    c.outlined(polygon(star_points(64, 68, 54, 24)), radial("#FFF6A0", "#F39A00", 60, 58, 60), 5)
    gloss(c, 52, 52, 9, 6, 0.6)
    return c


def coin(size=128):
    k = size / 128
    c = Canvas(size, size)
    c.outlined(circle(64 * k, 64 * k, 52 * k), radial("#FFE680", "#C47A00", 50 * k, 48 * k, 70 * k), 4 * k)
    c.fill(circle(64 * k, 64 * k, 40 * k), radial("#FFD23F", "#D98C00", 58 * k, 56 * k, 50 * k))
    c.fill(polygon(star_points(64 * k, 66 * k, 26 * k, 11 * k)), solid("#FFF4B8", 0.9))
    gloss(c, 48 * k, 42 * k, 14 * k, 8 * k, 0.5)
    return c


SYMBOLS = [("cherry", cherry), ("lemon", lemon), ("bell", bell), ("seven", seven),
           ("bar", bar), ("diamond", diamond), ("star", star), ("coin", coin)]


# ---- screen pieces -----------------------------------------------------------------------------

def background(w=270, h=480):
    # Night-purple gradient, soft rays from behind the title and a sprinkle of sparkles.
    cx, cy = w / 2, h * 0.22
    top, bottom = hex_color("#3A1464"), hex_color("#0A1236")
    seed = 12345
    sparkles = []
    for _ in range(60):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sx = seed % w
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sy = seed % h
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sparkles.append((sx + 0.5, sy + 0.5, 0.6 + (seed % 100) / 80))
    out = []
    for j in range(h):
        for i in range(w):
            x, y = i + 0.5, j + 0.5
            col = mix(top, bottom, y / h)
            ang = math.atan2(y - cy, x - cx)
            ray = 0.5 + 0.5 * math.cos(ang * 14)
            fall = max(0.0, 1.0 - math.hypot(x - cx, y - cy) / (h * 0.8))
            glow = max(0.0, 1.0 - math.hypot(x - cx, (y - cy) * 1.3) / (w * 0.6))
            col = mix(col, hex_color("#8A3FD0"), 0.18 * ray * fall + 0.35 * glow * glow)
            vig = math.hypot((x - w / 2) / w, (y - h / 2) / h)
            col = mix(col, (0, 0, 0, 1), max(0.0, vig - 0.35) * 1.2)
            for sx, sy, sr in sparkles:
                d = math.hypot(x - sx, y - sy)
                if d < sr + 1:
                    col = mix(col, hex_color("#FFF0C0"), _clamp(sr + 0.5 - d) * 0.8)
            out.append((col[0], col[1], col[2], 1.0))
    return w, h, out


def frame():
    # 128 x 128, sliced with 40-pixel borders: a gold bevelled rim around a clear window.
    c = Canvas(128, 128)
    rim = minus(rounded_box(64, 64, 62, 62, 30), rounded_box(64, 64, 36, 36, 10))
    c.fill(grow(rim, 2), solid(OUTLINE))
    c.fill(rim, vertical("#FFF1A8", "#B86E00", 2, 126))
    c.fill(minus(rounded_box(64, 64, 54, 54, 24), rounded_box(64, 64, 44, 44, 16)),
           vertical("#C98400", "#FFE27A", 10, 118), 0.9)
    c.fill(minus(rounded_box(64, 64, 39, 39, 12), rounded_box(64, 64, 36, 36, 10)), solid("#5A2A00"))
    return c


def reel_strip():
    # 32 x 128, stretched per reel: a cylinder shaded darker at its top and bottom.
    out = []
    for j in range(128):
        t = abs((j + 0.5) / 128 - 0.5) * 2
        col = mix(hex_color("#FFFDF4"), hex_color("#B9A98C"), t ** 2.2)
        for i in range(32):
            s = abs((i + 0.5) / 32 - 0.5) * 2
            out.append(mix(col, hex_color("#D8CBB0"), max(0.0, s - 0.8) * 2))
    return 32, 128, out


def reel_fade():
    # 16 x 96, a slice mask with 32-pixel top and bottom borders: opaque in the middle, its alpha
    # falling to 0 across the borders, so the reels fade into the frame at their ends.
    out = []
    for j in range(96):
        a = min(1.0, (j + 0.5) / 32, (96 - j - 0.5) / 32)
        out.extend([(1.0, 1.0, 1.0, a)] * 16)
    return 16, 96, out


def panel():
    # 96 x 64, sliced with 24-pixel borders: a dark glass panel with a gold edge.
    c = Canvas(96, 64)
    c.fill(rounded_box(48, 32, 47, 31, 22), vertical("#FFE27A", "#B86E00", 1, 63))
    c.fill(rounded_box(48, 32, 44, 28, 19), vertical("#2A1450", "#12082A", 4, 60), 1.0)
    c.fill(rounded_box(48, 20, 40, 10, 10), solid("#FFFFFF", 0.08))
    return c


def button():
    c = Canvas(192, 192)
    c.fill(circle(96, 100, 90), solid("#000000", 0.35))
    c.outlined(circle(96, 96, 88), vertical("#FFF1A8", "#B86E00", 8, 184), 3)
    c.fill(circle(96, 96, 74), radial("#7CF05A", "#1E7A1A", 80, 70, 96))
    c.fill(arc(96, 96, 42, 14, 60, 330), solid("#FFFFFF"))
    tip = math.radians(60)
    tx, ty = 96 + 42 * math.cos(tip), 96 - 42 * math.sin(tip)
    c.fill(polygon([(tx - 20, ty - 8), (tx + 16, ty - 14), (tx + 2, ty + 18)]), solid("#FFFFFF"))
    gloss(c, 80, 56, 40, 18, 0.35)
    return c


def white():
    return 4, 4, [(1.0, 1.0, 1.0, 1.0)] * 16


# The mascot: a round golden bear, head, body and a paw, on one 256 x 256 page.
def mascot_parts():
    head = Canvas(128, 128)
    for ex in (26, 102):
        head.outlined(circle(ex, 30, 18), radial("#FFD27A", "#C4751A", ex - 4, 26, 24))
        head.fill(circle(ex, 30, 9), solid("#FF9CB0"))
    head.outlined(circle(64, 68, 52), radial("#FFE3A0", "#D9861E", 52, 52, 70))
    head.fill(ellipse(64, 86, 24, 17), solid("#FFF3D6"))
    head.fill(ellipse(64, 78, 8, 6), solid(OUTLINE))
    head.fill(arc(56, 88, 8, 3.5, 200, 340), solid(OUTLINE))
    head.fill(arc(72, 88, 8, 3.5, 200, 340), solid(OUTLINE))
    for ex in (44, 84):
        head.fill(circle(ex, 60, 8), solid(OUTLINE))
        head.fill(circle(ex + 3, 57, 3), solid("#FFFFFF"))
        head.fill(ellipse(ex + (-8 if ex < 64 else 8), 80, 9, 6), solid("#FF7A9A", 0.55))
    body = Canvas(112, 128)
    body.outlined(ellipse(56, 66, 50, 58), radial("#FFE3A0", "#C4751A", 44, 40, 80))
    body.fill(ellipse(56, 76, 30, 36), solid("#FFF3D6"))
    body.outlined(polygon(star_points(56, 74, 18, 8)), solid("#FF5A6E"), 2.5)
    paw = Canvas(48, 96)
    paw.outlined(capsule(24, 20, 24, 76, 16), vertical("#FFD27A", "#C4751A", 4, 92))
    paw.fill(circle(24, 76, 9), solid("#FFF3D6"))
    return {"head": (head, 0, 0), "body": (body, 128, 0), "paw": (paw, 0, 128)}


# ---- win effects and the frame's lights -------------------------------------------------------

def bulb():
    # 32 x 32, a lit bulb of the frame: a white-hot core in a yellow glass body and a golden
    # halo whose alpha falls to 0 at the edge, so a blinking bulb glows rather than pops.
    out = []
    for j in range(32):
        for i in range(32):
            d = math.hypot(i + 0.5 - 16, j + 0.5 - 16)
            body = _clamp(10 - d)
            core = _clamp(4 - d)
            halo = _clamp(1 - d / 16) ** 1.2
            col = mix(mix(hex_color("#FF8A00"), hex_color("#FFE84A"), _clamp(11 - d)), hex_color("#FFFFF0"), core)
            out.append((col[0], col[1], col[2], max(body, halo)))
    return 32, 32, out


def bulb_off():
    # 32 x 32, the same bulb unlit: dark amber glass in a socket ring, under the lit one.
    c = Canvas(32, 32)
    c.outlined(circle(16, 16, 7.5), radial("#B86A10", "#6A3400", 14, 14, 9), 1.8, "#3A1A00")
    gloss(c, 13.5, 13, 2.5, 1.8, 0.55)
    return c


def glow():
    # 64 x 64, sliced with 24-pixel borders: the winning cell's highlight, a bright gold rim
    # with a soft glow on both sides of it and a clear middle for the symbol.
    out = []
    for j in range(64):
        for i in range(64):
            x, y = i + 0.5, j + 0.5
            d = rounded_box(32, 32, 26, 26, 12)(x, y)
            rim = _clamp(2.5 - abs(d))
            soft = _clamp(1 - abs(d) / 9) ** 2
            col = mix(hex_color("#FFB800"), hex_color("#FFFCE0"), rim)
            out.append((col[0], col[1], col[2], max(rim, soft * 0.7)))
    return 64, 64, out


def shine():
    # 64 x 64, the light a winning symbol gives off: a warm white glow brightest in the middle
    # with a diagonal gleam across it; drawn larger than the cell and cut to it by its shader.
    out = []
    for j in range(64):
        for i in range(64):
            dx, dy = i + 0.5 - 32, j + 0.5 - 32
            glow = _clamp(1 - math.hypot(dx, dy) / 32) ** 1.5 * 0.45
            gleam = _clamp(1 - abs(dx + dy) / 7) * _clamp(1 - math.hypot(dx, dy) / 30) * 0.4
            out.append((1.0, 0.96, 0.78, _clamp(glow + gleam)))
    return 64, 64, out


def win_sparkle():
    # 32 x 32, the particle of the sparkles bursting from a winning symbol: a four-pointed gold
    # star, white-hot in the middle and deep orange at its points, opaque enough to read on the
    # pale reels.
    out = []
    for j in range(32):
        for i in range(32):
            dx, dy = abs(i + 0.5 - 16), abs(j + 0.5 - 16)
            k = _clamp(1 - (dx * dy) / 9 - math.hypot(dx, dy) / 15)
            col = mix(mix(hex_color("#D86A00"), hex_color("#FFC825"), _clamp(k * 2.5)), hex_color("#FFFCE8"), _clamp(k * 2 - 1))
            out.append((col[0], col[1], col[2], _clamp(k * 3)))
    return 32, 32, out


def bigwin_page():
    # 256 x 256, the win skeletons' page: a starburst of rays (192 x 192, top left), a big
    # gold star (64 x 64 right of it) and a four-pointed sparkle (32 x 32 below the star).
    rays = []
    for j in range(192):
        for i in range(192):
            dx, dy = i + 0.5 - 96, j + 0.5 - 96
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            beam = _clamp((math.cos(a * 12) - 0.55) * 3)
            fade = _clamp(1 - r / 94) * _clamp(r / 12)
            col = mix(hex_color("#FFC830"), hex_color("#FFF6C8"), _clamp(1 - r / 60))
            rays.append((col[0], col[1], col[2], beam * fade * 0.8))
    star = Canvas(64, 64)
    star.outlined(polygon(star_points(32, 34, 30, 13)), radial("#FFF4B0", "#E08A00", 32, 26, 34), 2.5)
    gloss(star, 26, 24, 8, 5, 0.5)
    sparkle = []
    for j in range(32):
        for i in range(32):
            dx, dy = abs(i + 0.5 - 16), abs(j + 0.5 - 16)
            k = _clamp(1 - (dx * dy) / 6 - math.hypot(dx, dy) / 16)
            sparkle.append((1.0, 0.97, 0.8, k))
    page = [(0.0, 0.0, 0.0, 0.0)] * (256 * 256)
    for j in range(192):
        page[j * 256:j * 256 + 192] = rays[j * 192:(j + 1) * 192]
    star.render(ox=192, oy=0, into=page, stride=256)
    for j in range(32):
        page[(64 + j) * 256 + 192:(64 + j) * 256 + 224] = sparkle[j * 32:(j + 1) * 32]
    return 256, 256, page


def write_symbol_meshes(out, cols, cell, rows, size=108):
    """One quad mesh per symbol, `size` units a side and facing -z, its UVs on the symbol's cell of
    the atlas (PNG rows run top down, texture coordinates bottom up)."""
    tex_w, tex_h = cols * cell, rows * cell
    h = size / 2
    for k, (name, _) in enumerate(SYMBOLS):
        u0, u1 = (k % cols) * cell / tex_w, (k % cols + 1) * cell / tex_w
        v1 = 1 - (k // cols) * cell / tex_h
        v0 = v1 - cell / tex_h
        mesh = {
            "name": name,
            "vertices": [[-h, -h, 0], [h, -h, 0], [-h, h, 0], [h, h, 0]],
            "uv": [[u0, v0], [u1, v0], [u0, v1], [u1, v1]],
            "triangles": [0, 2, 1, 1, 2, 3],
        }
        (out / f"symbol-{name}.mesh.json").write_text(json.dumps(mesh) + "\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    out.mkdir(parents=True, exist_ok=True)

    cols, cell = 4, 128
    atlas = [(0.0, 0.0, 0.0, 0.0)] * (cols * cell * 2 * cell)
    for k, (_, draw) in enumerate(SYMBOLS):
        draw().render(ox=(k % cols) * cell, oy=(k // cols) * cell, w=cell, h=cell, into=atlas, stride=cols * cell)
    write_png(out / "symbols.png", cols * cell, 2 * cell, atlas)
    write_symbol_meshes(out, cols, cell, 2)

    write_png(out / "background.png", *background())
    write_png(out / "frame.png", 128, 128, frame().render())
    write_png(out / "reel.png", *reel_strip())
    write_png(out / "reelfade.png", *reel_fade())
    write_png(out / "panel.png", 96, 64, panel().render())
    write_png(out / "button.png", 192, 192, button().render())
    write_png(out / "coin.png", 64, 64, coin(64).render())
    write_png(out / "white.png", *white())
    write_png(out / "bulb.png", *bulb())
    write_png(out / "bulboff.png", 32, 32, bulb_off().render())
    write_png(out / "glow.png", *glow())
    write_png(out / "bigwin.png", *bigwin_page())
    write_png(out / "shine.png", *shine())
    write_png(out / "sparkle.png", *win_sparkle())

    page = [(0.0, 0.0, 0.0, 0.0)] * (256 * 256)
    for canvas, x, y in mascot_parts().values():
        canvas.render(ox=x, oy=y, into=page, stride=256)
    write_png(out / "mascot.png", 256, 256, page)


if __name__ == "__main__":
    main()
