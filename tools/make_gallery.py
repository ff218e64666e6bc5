#!/usr/bin/env python3
"""Generates the ten gallery pictures ART1-ART10 into resources/screens/.

    python3 tools/make_gallery.py [output directory]

Half-block scenes at 80x50 pixels, block-letter pieces, shaded scenes (a
plasma globe, a mug at three in the morning, a city at night) and three tall
pieces that scroll as they play. The gallery's prompt covers row 25 of the
screen a picture stops on, so every credit line sits above it, on the rows
that stay on screen at the end.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import *  # noqa: E402,F401,F403
from make_screens import ADDRESS, BOARD, spaced  # noqa: E402


class Rand:
    """A small fixed generator, so every run draws the same stars."""

    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF


def signature(c, y, who, a=attr(DGREY), x=None):
    s = who + " " + chr(BULLET) + " kestrel"
    c.text(x if x is not None else 80 - len(s), y, s, a)


def dither(level, x, y):
    """Ordered 2x2 dither: True where a pixel of the brighter band shows."""
    return level > (((x & 1) * 2 + (y & 1) * 3) % 4 + 0.5) / 4.0


# --- 1: hover --------------------------------------------------------------------

def art1():
    px = Pixels(80, 50)
    bands = [BLUE, MAGENTA, RED, LRED, BROWN, YELLOW]
    for y in range(36):
        t = y / 35.0 * (len(bands) - 1)
        k = int(t)
        for x in range(80):
            c = bands[min(k + 1, len(bands) - 1)] if dither(t - k, x, y) else bands[k]
            px.set(x, y, c)
    px.disc(34, 28, 10, YELLOW)
    px.disc(34, 28, 8, WHITE)
    for y in range(24, 38):  # the sun's stripes
        if y % 3 == 0:
            for x in range(22, 47):
                if px.get(x, y) in (YELLOW, WHITE):
                    px.set(x, y, LRED)
    ridge = [34 + 3 * math.sin(x / 7.0) + 3 * math.sin(x / 3.1 + 1) for x in range(80)]
    for x in range(80):
        for y in range(int(ridge[x]), 50):
            px.set(x, y, DGREY if y < ridge[x] + 2 else 0)
    hills = [40 + 3 * math.sin(x / 9.0 + 2) + 2 * math.sin(x / 4.0) for x in range(80)]
    for x in range(80):
        for y in range(int(hills[x]), 50):
            px.set(x, y, 0)
    # the kestrel, a silhouette hanging in the wind
    cx, cy, k = 58, 11, 0.6
    wing = [(-1, -2), (-9, -7), (-18, -9), (-29, -9), (-23, -5), (-13, 1), (-1, 3)]
    for side in (1, -1):
        px.poly([(cx + side * k * x, cy + k * y) for x, y in wing], 0)
    px.poly([(cx - 1.5, cy - 3), (cx + 1.5, cy - 3), (cx + 2.5, cy + 4), (cx + 3.5, cy + 9),
             (cx - 3.5, cy + 9), (cx - 2.5, cy + 4)], 0)
    px.disc(cx, cy - 3.5, 2, 0)
    c = px.to_canvas(Canvas())
    c.text(3, 24, "hover", attr(DGREY))
    signature(c, 24, "lanner")
    return encode_screen(c)


# --- 2: copper kettle ------------------------------------------------------------

FILL_COPPER = [(FULL, attr(YELLOW)), (FULL, attr(YELLOW)), (SH3, attr(YELLOW, BROWN)),
               (FULL, attr(BROWN)), (SH3, attr(BROWN, RED)), (SH2, attr(BROWN, RED))]
EDGE_COPPER = [YELLOW, YELLOW, YELLOW, BROWN, BROWN, RED]


def art2():
    c = Canvas()
    for y in range(1, 26):
        for x in range(1, 81):
            if (x * 3 + y * 7) % 11 == 0:
                c.put(x, y, DOT, attr(DGREY))
    top = big_text("copper", FILL_COPPER, EDGE_COPPER)
    c.blit(top, 4, 2, transparent=False)
    low = big_text("kettle", FILL_STEEL, EDGE_STEEL)
    c.blit(low, 80 - low.w - 3, 10, transparent=False)
    for x in range(1, 81):
        c.put(x, 18, UPPER, attr(BROWN if 20 < x < 60 else RED))
    bbs = small_text("bbs", [WHITE, YELLOW, YELLOW, BROWN, BROWN, BROWN, RED])
    c.blit(bbs, 5, 20, transparent=False)
    c.text(22, 20, "node 1 " + chr(BULLET) + " 2400-14400 bps " + chr(BULLET) + " 24 hours",
           attr(YELLOW))
    c.text(22, 21, ADDRESS, attr(BROWN))
    c.text(22, 22, "files " + chr(BULLET) + " doors " + chr(BULLET) + " message bases "
           + chr(BULLET) + " ansi art", attr(GREY))
    signature(c, 24, "saker")
    return with_sauce(encode_screen(c), "copper kettle bbs", "saker", 25)


# --- 3: plasma ---------------------------------------------------------------------

def seg_dist(px, py, ax, ay, bx, by):
    """How far the point p lies from the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# The stand's metal across its width: lit from the left, dark on the right.
METAL = [(SH1, attr(DGREY)), (SH2, attr(DGREY)), (SH3, attr(DGREY)), (FULL, attr(DGREY)),
         (SH3, attr(GREY)), (FULL, attr(GREY)), (SH3, attr(WHITE, GREY)), (FULL, attr(GREY)),
         (SH3, attr(GREY)), (FULL, attr(DGREY)), (FULL, attr(DGREY)), (FULL, attr(DGREY)),
         (SH3, attr(DGREY)), (SH3, attr(DGREY)), (SH2, attr(DGREY)), (SH1, attr(DGREY))]


def cylinder(c, x1, x2, y1, y2, rim, shades=METAL):
    """A drum seen from the front: a rim of light along its top edge, then the
    shades across its width."""
    n = x2 - x1 + 1
    for i in range(n):
        c.put(x1 + i, y1, LOWER, attr(rim if 0 < i < n - 1 else GREY))
        c.vline(x1 + i, y1 + 1, y2, *shades[i * len(shades) // n])


def art3():
    """A plasma globe: the white core is the light, the tendrils fork out to
    the glass and flare where they touch it; the glass is a blue rim."""
    cx, cy, R = 40.0, 10.5, 9.6  # the globe's centre in cells, its radius in rows
    r = Rand(7)

    def polar(x, y):
        dx, dy = (x - cx) / 2.0, y - cy  # a row is as tall as two columns are wide
        return dx, dy, math.hypot(dx, dy) / R

    def bolt(r0, a0, r1, a1, n):
        pts = []
        for j in range(n + 1):
            t = j / float(n)
            rr = r0 + t * (r1 - r0)
            a = a0 + t * (a1 - a0) + ((r.next() - 0.5) * 0.28 if 0 < j < n else 0.0)
            pts.append((rr * math.cos(a), rr * math.sin(a)))
        return pts

    tendrils = []
    for ang, bend in [(-2.7, 0.5), (-1.85, -0.4), (-1.05, 0.45), (-0.2, -0.5), (0.6, 0.4),
                      (1.45, -0.3), (2.3, 0.5), (3.15, -0.45)]:
        main = bolt(1.2, ang, R - 0.5, ang + bend, 9)
        tendrils.append(main)
        if bend > 0:  # a fork from the middle
            mx, my = main[5]
            tendrils.append(bolt(math.hypot(mx, my), math.atan2(my, mx), R - 0.6,
                                 math.atan2(my, mx) - 0.55, 4))
    segments = [(a, b) for pts in tendrils for a, b in zip(pts, pts[1:])]

    def plasma(x, y):
        dx, dy, rr = polar(x, y)
        if rr > 0.97:
            return None
        d = min(seg_dist(dx, dy, a[0], a[1], b[0], b[1]) for a, b in segments)
        v = 1.05 * math.exp(-(d / 0.2) ** 2) + 0.3 * math.exp(-(d / 0.65) ** 2)
        v = max(v, 1.35 - math.hypot(dx, dy) / 2.4)
        for pts in tendrils:
            v = max(v, 0.9 - math.hypot(dx - pts[-1][0], dy - pts[-1][1]) / 0.9)
        return v if v > 0.2 else None

    def glass(x, y):
        dx, dy, rr = polar(x, y)
        if rr > 1.0:
            return None
        return 0.02 + 0.55 * rr ** 12 + 0.3 * max(0.0, -(dx + dy) / R) * rr ** 4

    def shine(x, y):
        dx, dy, rr = polar(x, y)
        d = math.hypot((dx + 0.52 * R) * 1.1, (dy + 0.55 * R) * 1.9)
        return None if rr > 0.96 or d > 1.5 else 1.0 - d / 2.2

    s = Scene()
    s.add(shade_ramp([(BLUE, BLACK), (LBLUE, BLUE), (LCYAN, BLUE)]), glass, dither=False)
    s.add(shade_ramp([(MAGENTA, BLACK), (LMAGENTA, MAGENTA), (WHITE, MAGENTA)]), plasma)
    s.add(shade_ramp([(GREY, BLUE), (WHITE, BLUE)]), shine)
    c = s.render()
    cylinder(c, 33, 47, 20, 21, GREY)
    cylinder(c, 27, 53, 22, 23, WHITE)
    for x in range(27, 54):
        c.put(x, 24, UPPER, attr(DGREY))
    c.text(4, 20, spaced("plasma"), attr(LMAGENTA))
    c.text(4, 21, "touch the glass", attr(MAGENTA))
    signature(c, 24, "saker")
    return with_sauce(encode_screen(c), "plasma", "saker", 25)


# --- 4: the terminal (tall) --------------------------------------------------------

def art4():
    c = Canvas(80, 37)
    # the monitor: a grey case with a deep bezel
    c.fill(14, 2, 67, 24, FULL, attr(GREY))
    for x in range(14, 68):
        c.put(x, 2, UPPER, attr(WHITE, GREY))
        c.put(x, 24, LOWER, attr(DGREY))
    c.fill(18, 4, 63, 21, 32, attr(GREY, BLACK))
    c.hline(18, 63, 4, LOWER, attr(DGREY, GREY))
    c.hline(18, 63, 21, UPPER, attr(DGREY, GREY))
    lines = ["ATDT 5552323", "", "CONNECT 2400", "", "copper kettle bbs  node 1",
             "", "your handle: wren", "password: ********", "", "welcome back, caller 4177.",
             "3 new messages, 12 new files.", "", "main menu (?=help) > _"]
    for i, s in enumerate(lines):
        c.text(20, 5 + i, s, attr(LGREEN if i < 4 else GREEN))
    c.text(20, 5, "ATDT 5552323", attr(LGREEN))
    c.put(22 + len(lines[-1]) - 3, 17, FULL, attr(LGREEN))
    c.text(19, 23, "kestrel", attr(DGREY, GREY))
    c.put(62, 23, SQUARE, attr(LGREEN, GREY))
    # the stand
    c.fill(34, 25, 47, 25, FULL, attr(DGREY))
    c.fill(28, 26, 53, 26, UPPER, attr(GREY))
    # the keyboard, in perspective
    for row in range(4):
        y = 28 + 2 * row
        x1, x2 = 12 - row * 2, 69 + row * 2
        c.hline(x1, x2, y, LOWER, attr(GREY))
        for x in range(x1 + 1, x2, 3):
            c.put(x, y + 1, FULL, attr(WHITE))
            c.put(x + 1, y + 1, FULL, attr(WHITE))
            c.put(x + 2, y + 1, RIGHTH, attr(DGREY, GREY))
        c.put(x1, y + 1, FULL, attr(GREY))
        c.put(x2, y + 1, FULL, attr(GREY))
    c.fill(30, 35, 50, 35, UPPER, attr(WHITE, GREY))
    c.text(3, 36, "the terminal", attr(DGREY))
    signature(c, 36, "lanner")
    # the desk's edge: the last row, which the gallery's prompt covers at the end
    c.hline(1, 79, 37, UPPER, attr(BROWN))
    return with_sauce(encode_tall(c), "the terminal", "lanner", 37)


# --- 5: night city (tall) ------------------------------------------------------------

NIGHT_ROWS = 40
# The near towers: first and last column, roof row, the windows floor by floor
# (y lit, b dim, c a television), and how bright the front is.
TOWERS = [
    (1, 9, 27, ["y.yy", "..y.", "yb..", ".y.y"], 0.34),
    (10, 18, 23, ["y..y", ".yy.", "y...", "..by", ".y.."], 0.40),
    (20, 26, 29, ["c.y", "y..", ".yy"], 0.30),
    (28, 38, 20, ["yy.y.", "...y.", ".y..y", "y.c..", "..yy.", "y...y"], 0.45),
    (40, 46, 26, [".y.", "y.y", "..b", "y.."], 0.32),
    (48, 60, 16, ["y.y.yy", ".y...y", "yy.y..", "...c.y", "y.y...", ".yy.y.", "y...yy",
                  ".y.y.."], 0.50),
    (62, 70, 24, ["y.yb", "..y.", ".y..", "y..y"], 0.38),
    (72, 80, 28, [".yy.", "y..y", "..y."], 0.30),
]
# The towers further off, dark against the sky: columns and roof row.
FAR = [(1, 12, 24), (13, 22, 21), (23, 33, 25), (34, 43, 22), (44, 52, 23), (58, 66, 20),
       (67, 74, 22), (75, 80, 25)]


def art5():
    """A city at night, tall: the mast's light at the top, then down past the
    moon to the street, where the picture comes to rest."""
    mx, my, mr = 16.0, 20.0, 2.6  # the moon: centre in cells, radius in rows

    def sky(x, y):
        v = max(0.0, (y - 6.0) / 26.0) * 0.55
        d = math.hypot((x - mx) / 2.0, y - my)
        return v + 0.2 * max(0.0, 1.0 - (d - mr) / 3.0)  # the moon's glow

    def moon(x, y):
        d = math.hypot((x - mx) / 2.0, y - my)
        if d > mr:
            return None
        return 0.75 + 0.25 * (1 - d / mr) - 0.3 * max(0.0, (x - mx) / 2.0 / mr) ** 2

    def far(x, y):
        for x1, x2, top in FAR:
            if x1 - 1 <= x < x2 and y >= top - 1:
                return 0.12
        return None

    def near(x, y):
        for x1, x2, top, _, tone in TOWERS:
            if x1 - 1 <= x < x2 and y >= top - 1:
                v = tone - 0.18 * (y - top) / (NIGHT_ROWS - top)
                if x < x1:  # the edge that faces the moon
                    v += 0.3
                elif x >= x2 - 2:  # the side in shadow
                    v -= 0.18
                return v
        return None
    s = Scene(80, NIGHT_ROWS)
    s.add(shade_ramp([(BLUE, BLACK), (LBLUE, BLUE)]), sky)
    s.add(shade_ramp([(BLUE, BLACK)]), far, dither=False)
    s.add(shade_ramp([(DGREY, BLACK), (GREY, BLACK), (WHITE, GREY)]), near, dither=False)
    s.add(shade_ramp([(GREY, BLACK), (WHITE, GREY)]), moon, dither=False)
    c = s.render(Canvas(80, NIGHT_ROWS))

    def on_sky(x, y, ch, col):
        # over the sky's darker shades the glyph keeps a blue ground
        under, a = c.get(x, y)
        c.put(x, y, ch, attr(col, BLUE if under in (SH2, SH3, FULL) and a & 7 == BLUE else 0))

    # stars, placed by hand: brighter and denser higher up
    for x, y, ch, col in [(7, 2, BULLET, WHITE), (23, 4, DOT, GREY), (38, 2, DOT, DGREY),
                          (44, 6, ord("+"), WHITE), (66, 3, DOT, GREY), (75, 7, BULLET, GREY),
                          (12, 9, DOT, GREY), (30, 10, BULLET, GREY), (58, 11, DOT, GREY),
                          (70, 13, DOT, GREY), (4, 14, DOT, GREY), (35, 15, DOT, GREY),
                          (20, 7, DOT, DGREY),
                          (52, 1, DOT, GREY), (62, 8, DOT, GREY), (9, 12, BULLET, GREY)]:
        on_sky(x, y, ch, col)
    # the mast on the tall tower, its light at the top
    for y in range(6, 16):
        on_sky(54, y, V1, GREY)
    c.put(54, 5, FULL, attr(LRED))
    c.put(53, 5, SH1, attr(RED))
    c.put(55, 5, SH1, attr(RED))
    for y in (9, 12):
        on_sky(53, y, H1, DGREY)
        on_sky(55, y, H1, DGREY)
    # windows, from each tower's pattern
    colours = {"y": YELLOW, "b": BROWN, "c": LCYAN}
    for x1, x2, top, rows, _ in TOWERS:
        y = top + 1
        k = 0
        while y < NIGHT_ROWS - 3:
            row = rows[k % len(rows)]
            for i, ch in enumerate(row):
                x = x1 + 1 + 2 * i
                if x < x2 - 1 and ch in colours:
                    c.put(x, y, SQUARE, attr(colours[ch]))
            y += 2
            k += 1
    # on the roofs: a water tank, aerials with their lights
    c.hline(4, 6, 25, LOWER, attr(DGREY))
    c.hline(4, 6, 26, FULL, attr(DGREY))
    c.put(3, 26, RIGHTH, attr(GREY))
    for x, y1, y2, light in ((31, 17, 19, LRED), (36, 18, 19, None), (66, 22, 23, RED)):
        for y in range(y1, y2 + 1):
            on_sky(x, y, V1, DGREY)
        if light is not None:
            on_sky(x, y1 - 1, BULLET, light)
    # the sign on the tall tower
    for i, ch in enumerate("bbs"):
        y = 20 + 2 * i
        c.put(50, y, ord(ch), attr(LMAGENTA))
        c.put(49, y, RIGHTH, attr(MAGENTA))
        c.put(51, y, LEFTH, attr(MAGENTA))
        if i < 2:
            c.put(50, y + 1, SH1, attr(MAGENTA))
    # street lamps, each with its pool of light
    for x in (6, 34, 64):
        c.vline(x, NIGHT_ROWS - 6, NIGHT_ROWS - 3, V1, attr(DGREY))
        c.put(x, NIGHT_ROWS - 7, LOWER, attr(YELLOW))
        c.put(x - 1, NIGHT_ROWS - 7, SH1, attr(BROWN))
        c.put(x + 1, NIGHT_ROWS - 7, SH1, attr(BROWN))
        for dx in (-2, -1, 1, 2):
            c.put(x + dx, NIGHT_ROWS - 3, SH1 if abs(dx) == 2 else SH2, attr(BROWN))
    # the street
    c.hline(1, 80, NIGHT_ROWS - 2, UPPER, attr(DGREY))
    c.fill(1, NIGHT_ROWS - 1, 80, NIGHT_ROWS, 32, 7)
    for x in range(2, 80, 6):  # the road's markings, under the prompt at the end
        c.hline(x, x + 2, NIGHT_ROWS, UPPER, attr(GREY))
    c.text(3, NIGHT_ROWS - 1, "night city", attr(DGREY))
    signature(c, NIGHT_ROWS - 1, "saker")
    return with_sauce(encode_tall(c), "night city", "saker", NIGHT_ROWS)


# --- 6: 2400 ---------------------------------------------------------------------------

def art6():
    c = Canvas()
    num = big_text("2400", FILL_ICE, EDGE_ICE)
    c.blit(num, 2, 2)
    bps = big_text("bps", FILL_PLUM, EDGE_PLUM)
    c.blit(bps, 80 - bps.w - 1, 2)
    for x in range(1, 81):
        c.put(x, 10, [SH1, SH2, SH3, FULL][min(3, min(x - 1, 80 - x) // 4)], attr(BLUE))
    log = ["ATZ", "OK", "ATDT 5552323", "", "CARRIER 2400", "PROTOCOL: LAP-M",
           "COMPRESSION: V.42BIS", "CONNECT 2400/ARQ"]
    panel(c, 6, 12, 40, 22, lit=attr(CYAN), frame=attr(BLUE), title="modem",
          title_attr=attr(LCYAN))
    for i, s in enumerate(log):
        c.text(8, 13 + i, s, attr(WHITE if i % 2 == 0 else LCYAN))
    # the handshake, drawn as a squeal that settles
    for x in range(44, 78):
        t = (x - 44) / 33.0
        amp = 4.5 * (1 - t) + 0.6
        y = 17 + amp * math.sin(x * (1.3 - t))
        c.put(x, int(round(y)), SQUARE if t > 0.8 else BULLET,
              attr(LMAGENTA if t < 0.5 else LCYAN))
    c.text(46, 23, "2400 bits a second. it flew.", attr(DGREY))
    signature(c, 24, "lanner")
    return with_sauce(encode_screen(c), "2400", "lanner", 25)


# --- 7: the group's info file (tall) ------------------------------------------------------

def art7():
    c = Canvas(80, 50)
    logo = big_text("kestrel", FILL_FIRE, EDGE_FIRE)
    c.blit(logo, (80 - logo.w) // 2 + 1, 2)
    label_rows = [("the board", 11), ("greetings", 21), ("members", 29)]
    for text, y in label_rows:
        fade_line(c, 3, 78, y, H1, (DGREY, DGREY, BROWN, BROWN, YELLOW))
        c.ctext(y, " " + spaced(text) + " ", attr(YELLOW))
    for y in range(1, 51):  # shaded borders down both sides
        for x, chs in ((1, (SH3, SH2)), (80, (SH3, SH2))):
            c.put(x, y, chs[y % 2], attr(RED))
        c.put(2, y, SH1, attr(BROWN))
        c.put(79, y, SH1, attr(BROWN))
    panel(c, 12, 13, 69, 19, lit=attr(BROWN), frame=attr(RED))
    c.ctext(14, BOARD, attr(YELLOW))
    c.ctext(15, ADDRESS, attr(WHITE))
    c.ctext(16, "telnet in, any time", attr(GREY))
    c.ctext(18, "new users welcome " + chr(BULLET) + " ansi preferred", attr(BROWN))
    greets = ["every sysop who kept a node up", "the callers of copper kettle",
              "all who still draw in 80 columns", "everyone who sent us a file"]
    for i, g in enumerate(greets):
        c.ctext(23 + i, g, attr(GREY if i % 2 else WHITE))
    # the members last: the picture comes to rest on them
    members = [("hobby", "editor", "keeps the issue together"),
               ("lanner", "ansi & ascii", "half blocks and long nights"),
               ("saker", "ansi & ascii", "letters, shades, plasma"),
               ("kite", "code", "tutorials and the reader"),
               ("nightjar", "music", "five tracks for the road"),
               ("wren", "words", "scene news and memories")]
    for i, (who, role, note) in enumerate(members):
        y = 31 + 2 * i
        c.put(6, y, SQUARE, attr(RED))
        c.text(8, y, who, attr(WHITE))
        c.text(20, y, role, attr(BROWN))
        c.text(36, y, note, attr(GREY))
    fade_line(c, 3, 78, 44, H1, (DGREY, DGREY, BROWN, BROWN, YELLOW))
    c.ctext(46, "kestrel magazine " + chr(BULLET) + " issue 01", attr(BROWN))
    c.ctext(47, "info file by hobby", attr(DGREY))
    return encode_tall(c)


# --- 8: three a.m. -------------------------------------------------------------------------

def art8():
    """Three in the morning: a red mug lit from the left by the screen, its
    steam rising, the download nearly done."""
    cx, hw = 46.0, 11.5            # the mug's axis and half width in columns
    rim_y, e, foot = 7.5, 1.5, 19.6  # the rim's centre row, its half height, the foot

    def across(x):
        u = (x - cx) / hw
        return u, (math.sqrt(1 - u * u) if abs(u) < 1 else None)

    def body(x, y):
        u, k = across(x)
        if k is None or y < rim_y + e * k * 0.9 or y > foot + e * k:
            return None
        lit = max(0.0, -0.55 * u + 0.83 * k)
        gloss = math.exp(-((u + 0.4) / 0.08) ** 2)
        return 0.05 + 0.55 * lit ** 2 + 0.45 * gloss

    def rimlight(x, y):
        u, k = across(x)
        if k is None or u > -0.88 or y < rim_y + e * k or y > foot + e * k:
            return None
        return 0.5 + 0.5 * (-0.88 - u) / 0.12

    def handle(x, y):
        hx, hy = cx + hw - 2.0, 13.0
        d_out = ((x - hx) / 8.0) ** 2 + ((y - hy) / 5.0) ** 2
        d_in = ((x - hx) / 5.2) ** 2 + ((y - hy) / 3.2) ** 2
        if x < hx or d_out > 1 or d_in < 1:
            return None
        t = math.atan2((y - hy) / 5.0, (x - hx) / 8.0)  # round the ring, from its top
        return 0.2 + 0.5 * max(0.0, -math.sin(t)) ** 2 + 0.15 * max(0.0, math.cos(t))

    def table(x, y):
        if y < 18.5 or y > 22.5:
            return None
        v = 0.3 - 0.15 * (y - 18.5) / 3.5
        sx = (x - cx - 4.0 - (y - 18.5) * 4.0) / 14.0
        if abs(sx) < 1 and y < 21.5:  # the mug's shadow falls to the right
            v -= 0.25 * (1 - abs(sx))
        return 0.75 if y > 21.5 else v  # the front edge catches the light
    red = shade_ramp([(RED, BLACK), (LRED, RED), (WHITE, RED)])
    s = Scene(dither=False)
    s.add(shade_ramp([(BROWN, BLACK), (YELLOW, BROWN)]), table)
    s.add(red, handle)
    s.add(red, body)
    s.add(shade_ramp([(CYAN, RED), (LCYAN, RED)]), rimlight)
    c = s.render()
    # the opening, pixel by pixel: a red rim, the white glaze inside, the coffee
    px = Pixels(80, 50)
    for py in range(2 * 6, 2 * 9):
        for x in range(80):
            u = (x + 0.5 - cx) / hw
            dy = ((py + 0.5) / 2.0 - rim_y) / e
            if u * u + dy * dy > 1:
                px.set(x, py, s.colour_at(x + 0.5, (py + 0.5) / 2.0))
                continue
            iu, idy = u / 0.9, (dy + 0.05) / 0.7
            if iu * iu + idy * idy > 1:
                if dy > 0.2:
                    col = WHITE if -0.75 < u < -0.4 else LRED if u < 0.55 else RED
                else:
                    col = RED
            elif (u / 0.86) ** 2 + ((dy - 0.25) / 0.45) ** 2 <= 1:
                col = YELLOW if abs(u + 0.3) < 0.07 and dy < 0.3 else BROWN
            else:
                col = GREY if u < 0.3 else DGREY
            px.set(x, py, col)
    px.to_canvas(c)
    # steam, by hand: three wisps of shade, thinning as they rise
    for x0, ph in ((41, 0.0), (46, 2.2), (51, 4.1)):
        for y in range(1, 7):
            x = int(round(x0 + 1.6 * math.sin(y * 0.95 + ph) + (6 - y) * 0.3))
            k = (y - 1) / 5.0
            c.put(x, y, SH2 if k > 0.6 else SH1, attr(GREY if k > 0.3 else DGREY))
            if k > 0.4:
                c.put(x + 1, y, SH1, attr(DGREY if k < 0.8 else GREY))
    c.text(4, 3, "3 a.m.", attr(WHITE))
    c.text(4, 5, "one more file", attr(GREY))
    c.text(4, 6, "and then bed", attr(DGREY))
    c.put(4, 8, ord("["), attr(DGREY))
    for i in range(12):
        c.put(5 + i, 8, SH3 if i < 11 else SH1, attr(LCYAN if i < 11 else CYAN))
    c.put(17, 8, ord("]"), attr(DGREY))
    c.text(19, 8, "97%", attr(LCYAN))
    signature(c, 24, "saker")
    return with_sauce(encode_screen(c), "three a.m.", "saker", 25)


# --- 9: moon over the sea ------------------------------------------------------------------

def art9():
    px = Pixels(80, 50)
    r = Rand(9)
    horizon = 30
    for y in range(horizon):
        for x in range(80):
            if dither(max(0.0, (y - 12) / 18.0) * 0.6, x, y):
                px.set(x, y, BLUE)
    for _ in range(45):
        x, y = int(r.next() * 80), int(r.next() * 26)
        px.set(x, y, GREY if r.next() > 0.4 else DGREY)
    px.disc(24, 12, 7, WHITE)
    for dx, dy, rr in ((-2, -2, 1.5), (3, 1, 1.2), (-1, 3, 1.0)):
        px.disc(24 + dx, 12 + dy, rr, GREY)
    for y in range(horizon, 50):
        for x in range(80):
            wave = math.sin(x * 0.35 + y * 2.1) > 0.75 - (y - horizon) * 0.03
            px.set(x, y, 0 if wave else BLUE)
    for y in range(horizon, 50):  # the moon's path on the water, broken by waves
        spread = 2 + (y - horizon) * 0.9
        for x in range(int(24 - spread), int(24 + spread) + 1):
            if (x * 5 + y * 3) % 4 != 0 and math.sin(x * 0.9 + y * 1.7) > -0.2:
                px.set(x, y, WHITE if abs(x - 24) < spread / 3 else LCYAN)
    for x in range(80):
        px.set(x, horizon, CYAN)
    for x in range(52, 70):  # a headland with a lit window
        top = int(horizon - 6 * math.sin((x - 52) / 18.0 * math.pi))
        for y in range(top, horizon):
            px.set(x, y, 0)
    px.rect(61, horizon - 9, 62, horizon - 6, GREY)
    px.set(61, horizon - 10, YELLOW)
    c = px.to_canvas(Canvas())
    c.fill(1, 24, 80, 25, 32, 7)
    c.text(3, 24, "low tide", attr(DGREY))
    signature(c, 24, "lanner")
    return encode_screen(c)


# --- 10: the disk ----------------------------------------------------------------------------

def art10():
    c = Canvas()
    x1, y1, x2, y2 = 21, 2, 60, 23
    c.fill(x1, y1, x2, y2, FULL, attr(DGREY))
    c.put(x1, y1, 32, 7)
    for y in range(y1, y2 + 1):
        c.put(x2, y, FULL, attr(GREY) if y > y1 else (LOWER, attr(GREY))[1])
    c.hline(x1 + 1, x2 - 1, y2, LOWER, attr(BLACK, DGREY))
    # the metal shutter with its window
    c.fill(30, 2, 51, 9, FULL, attr(GREY))
    c.hline(30, 51, 9, UPPER, attr(GREY))
    c.fill(41, 3, 45, 8, FULL, attr(DGREY))
    c.fill(42, 4, 44, 7, FULL, attr(BLACK))
    for x in range(31, 51):
        c.put(x, 2, UPPER, attr(WHITE, GREY))
    # the label
    c.fill(25, 12, 56, 22, 32, attr(BLACK, GREY))
    c.hline(25, 56, 12, LOWER, attr(WHITE, DGREY))
    for y in (15, 17, 19, 21):
        c.hline(27, 54, y, H1, attr(DGREY, GREY))
    c.text(28, 14, "kestrel magazine", attr(RED, GREY))
    c.text(28, 16, "issue 01", attr(BLUE, GREY))
    c.text(28, 18, "screens, texts, music", attr(BLACK, GREY))
    c.text(28, 20, "do not copy. copy!", attr(BLUE, GREY))
    c.put(x1 + 2, y2 - 1, FULL, attr(BLACK))
    c.put(x2 - 2, y2 - 1, FULL, attr(BLACK))
    c.text(64, 6, "1.44 mb", attr(GREY))
    c.text(64, 7, "hd " + chr(BULLET) + " 80 tracks", attr(DGREY))
    c.text(4, 6, "the last", attr(GREY))
    c.text(4, 7, "floppy you", attr(GREY))
    c.text(4, 8, "ever labelled", attr(DGREY))
    signature(c, 24, "lanner")
    return encode_screen(c)


PICTURES = {"art1": art1, "art2": art2, "art3": art3, "art4": art4, "art5": art5,
            "art6": art6, "art7": art7, "art8": art8, "art9": art9, "art10": art10}


def main():
    write_screens(PICTURES, sys.argv[1] if len(sys.argv) > 1 else None)


if __name__ == "__main__":
    main()
