#!/usr/bin/env python3
"""Generates the ten gallery pictures ART1-ART10 into resources/screens/.

    python3 tools/make_gallery.py [output directory]

Half-block scenes at 80x50 pixels, block-letter pieces, a shade-glyph plasma,
and three tall pieces that scroll as they play. The prompt covers row 25 of
the last screenful, so nothing there matters much.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import *  # noqa: E402,F401,F403
from make_screens import ADDRESS, BOARD, kestrel_bird, spaced  # noqa: E402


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

FILL_COPPER = [(FULL, attr(YELLOW)), (SH3, attr(YELLOW, BROWN)), (SH1, attr(YELLOW, BROWN)),
               (FULL, attr(BROWN)), (SH3, attr(BROWN, RED)), (SH1, attr(BROWN, RED)),
               (FULL, attr(RED))]
EDGE_COPPER = [YELLOW, YELLOW, BROWN, BROWN, BROWN, RED, RED]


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

def art3():
    c = Canvas()
    for y in range(1, 26):
        for x in range(1, 81):
            v = (math.sin(x / 6.0) + math.sin(y / 3.0) + math.sin((x + 2 * y) / 9.0)
                 + math.sin(math.hypot(x - 40, 2 * (y - 12)) / 5.0))
            v = (v + 4) / 8.0
            c.put(x, y, *ramp_cell(RAMP_DUSK, v))
    label = " p l a s m a "
    c.text(41 - len(label) // 2, 12, label, attr(WHITE))
    c.text(41 - len(label) // 2, 13, " " + chr(BULLET) + " saker " + chr(BULLET) + " 01 ",
           attr(YELLOW))
    return with_sauce(encode_screen(c), "plasma", "saker", 25)


# --- 4: the terminal (tall) --------------------------------------------------------

def art4():
    c = Canvas(80, 36)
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
    return with_sauce(encode_tall(c), "the terminal", "lanner", 36)


# --- 5: night city (tall) ------------------------------------------------------------

def art5():
    h = 80
    px = Pixels(80, h)
    r = Rand(5)
    for y in range(h):
        for x in range(80):
            if dither(y / 70.0, x, y):
                px.set(x, y, BLUE)
    for _ in range(70):
        x, y = int(r.next() * 80), int(r.next() * 40)
        px.set(x, y, WHITE if r.next() > 0.7 else GREY)
    px.disc(64, 12, 6, WHITE)
    px.disc(66, 11, 5.5, 0)
    px.disc(66, 11, 5.5, BLUE)
    x = 0
    while x < 80:
        w = 5 + int(r.next() * 9)
        top = 38 + int(r.next() * 26)
        shade = DGREY if r.next() > 0.4 else GREY
        px.rect(x, top, x + w - 1, h - 1, shade)
        if r.next() > 0.6:
            px.rect(x + w // 2, top - 4, x + w // 2, top - 1, shade)
            px.set(x + w // 2, top - 5, LRED)
        for wy in range(top + 2, h - 3, 3):
            for wx in range(x + 1, x + w - 1, 2):
                if r.next() > 0.45:
                    px.set(wx, wy, YELLOW if r.next() > 0.3 else BROWN)
                else:
                    px.set(wx, wy, 0)
        x += w + (1 if r.next() > 0.5 else 0)
    px.rect(0, h - 3, 79, h - 1, 0)
    c = px.to_canvas(Canvas(80, h // 2))
    c.text(3, h // 2, "night city", attr(DGREY))
    signature(c, h // 2, "saker")
    return with_sauce(encode_tall(c), "night city", "saker", h // 2)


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
    label_rows = [("members", 11), ("greetings", 27), ("the board", 38)]
    for text, y in label_rows:
        fade_line(c, 3, 78, y, H1, (DGREY, DGREY, BROWN, BROWN, YELLOW))
        c.ctext(y, " " + spaced(text) + " ", attr(YELLOW))
    for y in range(1, 51):  # shaded borders down both sides
        for x, chs in ((1, (SH3, SH2)), (80, (SH3, SH2))):
            c.put(x, y, chs[y % 2], attr(RED))
        c.put(2, y, SH1, attr(BROWN))
        c.put(79, y, SH1, attr(BROWN))
    members = [("hobby", "editor", "keeps the issue together"),
               ("lanner", "ansi & ascii", "half blocks and long nights"),
               ("saker", "ansi & ascii", "letters, shades, plasma"),
               ("kite", "code", "tutorials and the reader"),
               ("nightjar", "music", "five tracks for the road"),
               ("wren", "words", "scene news and memories")]
    for i, (who, role, note) in enumerate(members):
        y = 13 + 2 * i
        c.put(6, y, SQUARE, attr(RED))
        c.text(8, y, who, attr(WHITE))
        c.text(20, y, role, attr(BROWN))
        c.text(36, y, note, attr(GREY))
    greets = ["every sysop who kept a node up", "the callers of copper kettle",
              "all who still draw in 80 columns", "everyone who sent us a file"]
    for i, g in enumerate(greets):
        c.ctext(29 + 2 * i, g, attr(GREY if i % 2 else WHITE))
    panel(c, 12, 40, 69, 46, lit=attr(BROWN), frame=attr(RED))
    c.ctext(41, BOARD, attr(YELLOW))
    c.ctext(42, ADDRESS, attr(WHITE))
    c.ctext(43, "telnet in, any time", attr(GREY))
    c.ctext(45, "new users welcome " + chr(BULLET) + " ansi preferred", attr(BROWN))
    c.ctext(48, "kestrel magazine " + chr(BULLET) + " issue 01", attr(DGREY))
    return encode_tall(c)


# --- 8: mandelbrot -------------------------------------------------------------------------

def art8():
    px = Pixels(80, 50)
    bands = [0, 0, 0, BLUE, BLUE, LBLUE, CYAN, LCYAN, WHITE, YELLOW, BROWN, LRED, RED,
             MAGENTA, LMAGENTA]
    for y in range(50):
        for x in range(80):
            cr = -2.2 + x * 3.0 / 80
            ci = (y + 0.5 - 25) * 3.0 / 80
            zr = zi = 0.0
            n = 0
            while n < 60 and zr * zr + zi * zi < 4:
                zr, zi = zr * zr - zi * zi + cr, 2 * zr * zi + ci
                n += 1
            px.set(x, y, 0 if n == 60 else bands[min(len(bands) - 1, int(math.sqrt(n) * 2.2))])
    c = px.to_canvas(Canvas())
    c.text(2, 25, "z = z" + chr(0xFD) + " + c", attr(DGREY))
    signature(c, 25, "saker")
    return with_sauce(encode_screen(c), "the set", "saker", 25)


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
    c.text(3, 25, "low tide", attr(DGREY))
    signature(c, 25, "lanner")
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
