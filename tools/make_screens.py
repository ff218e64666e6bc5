#!/usr/bin/env python3
"""Generates the magazine's screens (menus, headers, help, logo, exit) and
their plain-ASCII alternates into resources/screens/.

    python3 tools/make_screens.py [output directory]

Where the program draws over a screen (the light bars, the text viewer, the
article fields) the screen leaves the cells black; the screen checks hold
each screen to that.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansiart import *  # noqa: E402,F401,F403

# Where the program draws its own things (column, row, last column, last row).
MENU_BAR = (53, 10, 69, 16)
MENU_MESSAGE = (12, 22, 69, 22)
SECTION_BAR = (18, 14, 61, 20)
GALLERY_BAR = (53, 8, 70, 18)
VIEWER_ROWS = (1, 5, 80, 22)
HDR_WINDOW = (1, 7, 80, 22)

BOARD = "copper kettle bbs"
ADDRESS = "copperkettle.example:2323"


def spaced(s):
    return " ".join(s)


# --- pieces shared by the screens ---------------------------------------------

def kestrel_bird(px, cx, cy):
    """A hovering kestrel seen from below, wings spread: about 58 pixels
    across and 22 tall, centred on (cx, cy)."""
    def mirror(points):
        return [(2 * cx - x, y) for x, y in points]

    wing = [(cx - 2, cy - 3), (cx - 9, cy - 7), (cx - 18, cy - 9), (cx - 29, cy - 9),
            (cx - 23, cy - 5), (cx - 13, cy + 1), (cx - 2, cy + 3)]
    for side in (wing, mirror(wing)):
        px.poly(side, BROWN)
    for y in range(cy - 10, cy + 4):
        for x in range(px.w):
            d = abs(x - cx)
            if px.get(x, y) == BROWN:
                if d >= 21:
                    px.set(x, y, DGREY)
                elif px.get(x, y - 1) == 0:
                    px.set(x, y, YELLOW)  # the leading edge catches the light
                elif px.get(x, y + 1) == 0 and d > 4:
                    px.set(x, y, RED)
    for dx, dy in [(6, -3), (10, -4), (14, -5), (17, -6), (9, -1), (13, -2), (18, -4),
                   (7, 0), (16, -7)]:
        for s in (-1, 1):
            if px.get(cx + s * dx, cy + dy) == BROWN:
                px.set(cx + s * dx, cy + dy, 0)
    # tail, fanned, with its dark band and pale tip
    px.poly([(cx - 2, cy + 5), (cx + 2, cy + 5), (cx + 5, cy + 12), (cx - 5, cy + 12)], GREY)
    px.rect(cx - 5, cy + 10, cx + 5, cy + 10, DGREY)
    px.rect(cx - 5, cy + 11, cx + 5, cy + 11, WHITE)
    # pale body with dark streaks, grey head
    for y in range(cy - 3, cy + 7):
        half = 3.6 * math.sqrt(max(0.0, 1 - ((y - cy - 1.5) / 5.5) ** 2))
        for x in range(int(cx - half), int(math.ceil(cx + half))):
            px.set(x, y, BROWN if (x * 7 + y * 3) % 5 == 0 else YELLOW)
    px.disc(cx, cy - 5.5, 3.2, GREY)
    for x, y, c in [(cx - 2, cy - 6, 0), (cx + 1, cy - 6, 0), (cx - 2, cy - 5, DGREY),
                    (cx + 1, cy - 5, DGREY), (cx - 1, cy - 4, YELLOW), (cx, cy - 4, YELLOW),
                    (cx - 1, cy - 8, WHITE)]:
        px.set(x, y, c)


def kestrel_logo(canvas, y, fill=FILL_FIRE, edge=EDGE_FIRE, x=None):
    logo = big_text("kestrel", fill, edge)
    x = x if x is not None else (80 - logo.w) // 2 + 1
    canvas.blit(logo, x, y)
    return logo.w


def fade_rule(canvas, y, x1=1, x2=80, ch=H1, colours=(DGREY, DGREY, GREY, GREY, WHITE)):
    fade_line(canvas, x1, x2, y, ch, colours)


def label_line(canvas, y, text, x1=1, x2=80, text_attr=attr(YELLOW),
               colours=(DGREY, DGREY, BROWN, BROWN, YELLOW)):
    """A rule with a caption set into its middle."""
    fade_rule(canvas, y, x1, x2, H1, colours)
    t = " " + text + " "
    canvas.ctext(y, t, text_attr, x1, x2)


def hot_keys(canvas, y, keys, key_attr=attr(WHITE), text_attr=attr(DGREY), x1=1, x2=80):
    """A row of key hints: each key bright, its meaning dim."""
    parts = []
    for k, what in keys:
        parts.append((k, what))
    width = sum(len(k) + 1 + len(w) for k, w in parts) + 3 * (len(parts) - 1)
    x = x1 + (x2 - x1 + 1 - width) // 2
    for i, (k, what) in enumerate(parts):
        if i:
            canvas.put(x + 1, y, BULLET, attr(DGREY))
            x += 3
        canvas.text(x, y, k, key_attr)
        canvas.text(x + len(k) + 1, y, what, text_attr)
        x += len(k) + 1 + len(what)


MENU_KEYS = [("h", "help"), ("t", "tracks"), ("p", "music"), ("a", "ascii"),
             ("+/-", "speed"), ("x", "exit")]


def shade_pillar(canvas, x1, x2, y1, y2, colours):
    """A lit column: bright down its middle, shading off to both sides, with
    rounded caps; colours runs dark, mid, bright."""
    dark, mid, bright = colours
    across = [(SH1, attr(dark)), (SH2, attr(dark)), (SH3, attr(mid, dark & 7)),
              (SH2, attr(bright, mid & 7)), (SH3, attr(bright, mid & 7)), (FULL, attr(bright))]
    n = x2 - x1 + 1
    for i in range(n):
        d = min(i, n - 1 - i)
        k = min(len(across) - 1, int(d * (len(across) - 1) / max(1, (n - 1) // 2)))
        canvas.put(x1 + i, y1, LOWER, attr(dark if d == 0 else mid))
        canvas.vline(x1 + i, y1 + 1, y2 - 1, *across[k])
        canvas.put(x1 + i, y2, UPPER, attr(dark if d == 0 else mid))


# --- ASCII drawing ------------------------------------------------------------

class Text:
    """A plain-ASCII screen of 25 rows by 80 columns."""

    def __init__(self):
        self.rows = [[" "] * 80 for _ in range(25)]

    def text(self, x, y, s):
        for i, c in enumerate(s):
            if 1 <= x + i <= 80 and 1 <= y <= 25:
                self.rows[y - 1][x + i - 1] = c

    def ctext(self, y, s, x1=1, x2=80):
        self.text(x1 + (x2 - x1 + 1 - len(s)) // 2, y, s)

    def box(self, x1, y1, x2, y2, h="-", v="|", corner="+"):
        self.text(x1, y1, corner + h * (x2 - x1 - 1) + corner)
        self.text(x1, y2, corner + h * (x2 - x1 - 1) + corner)
        for y in range(y1 + 1, y2):
            self.text(x1, y, v)
            self.text(x2, y, v)

    def big(self, x, y, word):
        """Block letters from the same rounded glyphs as the ANSI screens,
        one character for two stacked pixels, corners in the d8b manner."""
        bm = scale2x(glyph_bitmap(word))
        h, w = len(bm), bitmap_width(bm)

        def ink(px, py):
            return 0 <= px < w and 0 <= py < h and bm[py][px]

        for cy in range((h + 1) // 2):
            for cx in range(w):
                t, b = ink(cx, 2 * cy), ink(cx, 2 * cy + 1)
                if not (t or b):
                    continue
                if t and b:
                    c = "8"
                else:
                    py = 2 * cy + (1 if b else 0)
                    left, right = ink(cx - 1, py), ink(cx + 1, py)
                    if b:
                        c = "d" if right and not left else "b" if left and not right else "o"
                    else:
                        c = "Y" if right and not left else "P" if left and not right else '"'
                self.text(x + cx, y + cy, c)
        return w

    @staticmethod
    def big_width(word):
        return bitmap_width(glyph_bitmap(word)) * 2

    def lines(self):
        return ["".join(r) for r in self.rows]

    def encode(self):
        return encode_ascii(self.lines())


def ascii_rule(t, y, text=None, ch="-", x1=1, x2=80):
    t.text(x1, y, ch * (x2 - x1 + 1))
    if text:
        t.ctext(y, " " + text + " ", x1, x2)


# --- the screens ----------------------------------------------------------------

def logo():
    c = Canvas()
    px = Pixels(80, 50)
    kestrel_bird(px, 40, 11)
    px.to_canvas(c)
    kestrel_logo(c, 14)
    label_line(c, 22, spaced("magazine") + "   " + spaced("issue 01"))
    c.ctext(24, BOARD + "  " + chr(BULLET) + "  " + ADDRESS, attr(BROWN))
    return encode_screen(c)


def logo_asc():
    t = Text()
    w = Text.big_width("kestrel")
    t.big((80 - w) // 2 + 1, 6, "kestrel")
    ascii_rule(t, 15, spaced("magazine") + "   " + spaced("issue 01"), "=", 10, 71)
    t.ctext(18, BOARD + "  -  " + ADDRESS)
    t.ctext(3, ".   -=-   .")
    return t.encode()


def menu():
    c = Canvas()
    kestrel_logo(c, 1)
    label_line(c, 8, spaced("main menu") + "  " + chr(BULLET) + "  " + spaced("issue 01"))
    # what each entry of the bar opens, on the bar's rows
    panel(c, 3, 9, 47, 17, title="inside this issue", title_attr=attr(YELLOW))
    for i, what in enumerate(["the editor opens issue 01", "news, groups, 2400bps days",
                              "ten pieces of bbs art", "hex, asm, 3d and more",
                              "who we are, where to call us", "hang up for now"]):
        c.put(5, 10 + i, SQUARE, attr(BROWN))
        c.text(7, 10 + i, what, attr(GREY))
        fade_line(c, 8 + len(what), 45, 10 + i, DOT, (DGREY,))
        c.put(46, 10 + i, 0xAF, attr(BROWN))  # not 0x10: a terminal shows no control byte
    panel(c, 51, 9, 71, 17, lit=attr(BROWN), frame=attr(RED), title="go",
          title_attr=attr(YELLOW))
    for y in range(10, 17):
        c.put(52, y, 32, 7)
        c.put(70, y, 32, 7)
    shade_pillar(c, 74, 79, 9, 17, (RED, BROWN, YELLOW))
    for x in range(3, 48):
        c.put(x, 18, SH1, attr(DGREY))
    c.ctext(20, BOARD + "  " + chr(BULLET) + "  " + ADDRESS, attr(BROWN))
    fade_rule(c, 23)
    hot_keys(c, 24, MENU_KEYS)
    return encode_screen(c, keep_clear=(MENU_BAR, MENU_MESSAGE))


def menu_asc():
    t = Text()
    w = Text.big_width("kestrel")
    t.big((80 - w) // 2 + 1, 1, "kestrel")
    ascii_rule(t, 8, spaced("main menu") + "  -  " + spaced("issue 01"), "=")
    t.box(3, 9, 47, 17)
    t.text(5, 9, "[ inside this issue ]")
    for i, what in enumerate(["the editor opens issue 01", "news, groups, 2400bps days",
                              "ten pieces of bbs art", "hex, asm, 3d and more",
                              "who we are, where to call us", "hang up for now"]):
        t.text(5, 10 + i, "* " + what + " " + "." * (37 - len(what)) + ">")
    t.box(51, 9, 71, 17)
    t.text(53, 9, "[ go ]")
    t.ctext(20, BOARD + "  -  " + ADDRESS)
    ascii_rule(t, 23)
    t.ctext(24, "h help - t tracks - p music - a ascii - +/- speed - x exit")
    return t.encode()


def section(word, fill, edge, line, subtitle, colours, pillar, entries_note):
    c = Canvas()
    logo = big_text(word, fill, edge)
    c.blit(logo, (80 - logo.w) // 2 + 1, 1)
    label_line(c, 9, subtitle, text_attr=attr(line[-1]), colours=line)
    panel(c, 16, 13, 63, 21, lit=attr(colours[1]), frame=attr(colours[0]),
          title=entries_note, title_attr=attr(colours[2]))
    for y in range(14, 21):
        c.put(17, y, 32, 7)
        c.put(62, y, 32, 7)
    shade_pillar(c, 3, 12, 12, 22, pillar)
    shade_pillar(c, 67, 76, 12, 22, pillar)
    c.ctext(11, "kestrel magazine " + chr(BULLET) + " issue 01", attr(DGREY))
    fade_rule(c, 23)
    hot_keys(c, 24, [("enter", "read")] + MENU_KEYS[:4] + [("x", "exit")])
    return encode_screen(c, keep_clear=(SECTION_BAR,))


def section_asc(word, subtitle, note):
    t = Text()
    w = Text.big_width(word)
    t.big((80 - w) // 2 + 1, 1, word)
    ascii_rule(t, 9, subtitle, "=")
    t.ctext(11, "kestrel magazine - issue 01")
    t.box(16, 13, 63, 21)
    t.text(18, 13, "[ " + note + " ]")
    for y in range(12, 23):
        k = 5 - abs(y - 17)
        t.text(8 - k, y, ":" * k)
        t.text(72, y, ":" * k)
    ascii_rule(t, 23)
    t.ctext(24, "enter read - h help - t tracks - p music - a ascii - x exit")
    return t.encode()


def articles():
    return section("articles", FILL_LEAF, EDGE_LEAF, (DGREY, DGREY, GREEN, GREEN, LGREEN),
                   "news " + chr(BULLET) + " groups " + chr(BULLET) + " ansi " + chr(BULLET)
                   + " ethics " + chr(BULLET) + " bbs history " + chr(BULLET) + " retro",
                   (DGREY, GREEN, LGREEN), (DGREY, GREEN, LGREEN), "read")


def articles_asc():
    return section_asc("articles", "news - groups - ansi - ethics - bbs history - retro",
                       "read")


FILL_EMBER = [(FULL, attr(WHITE)), (FULL, attr(LRED)), (FULL, attr(LRED)),
              (SH3, attr(LRED, RED)), (SH2, attr(LRED, RED)), (SH1, attr(LRED, RED))]
EDGE_EMBER = [WHITE, LRED, LRED, LRED, RED, RED]


def tutors():
    return section("tutors", FILL_EMBER, EDGE_EMBER, (DGREY, DGREY, RED, RED, LRED),
                   "[bgn] first steps  [avg] hands on  [adv] deep end",
                   (DGREY, RED, LRED), (DGREY, RED, LRED), "learn")


def tutors_asc():
    return section_asc("tutors", "[bgn] first steps  [avg] hands on  [adv] deep end", "learn")


# The glyphs of the trade, each with its code page 437 number.
TOOLS = [(UPPER, "df"), (LOWER, "dc"), (LEFTH, "dd"), (RIGHTH, "de"), (FULL, "db"),
         (SH3, "b2"), (SH2, "b1"), (SH1, "b0")]
# Colour ramps as an artist runs them: each colour shaded into the next.
RAMPS = [[(BLUE, BLACK), (LBLUE, BLUE), (LCYAN, CYAN), (WHITE, CYAN)],
         [(RED, BLACK), (LRED, RED), (YELLOW, BROWN), (WHITE, BROWN)],
         [(GREEN, BLACK), (LGREEN, GREEN), (WHITE, GREEN)]]


def gallery():
    c = Canvas()
    logo = big_text("ansi", FILL_ICE, EDGE_ICE)
    c.blit(logo, 3, 1)
    x = 3 + logo.w + 3
    c.text(x, 2, spaced("art gallery"), attr(LCYAN))
    c.text(x, 4, "ten pieces, drawn by hand", attr(GREY))
    c.text(x, 5, "by lanner and saker", attr(DGREY))
    label_line(c, 9, "tools of the trade", x1=1, x2=48, text_attr=attr(LCYAN),
               colours=(DGREY, DGREY, BLUE, CYAN, LCYAN))
    panel(c, 3, 11, 46, 20, lit=attr(CYAN), frame=attr(BLUE), title="palette",
          title_attr=attr(LCYAN))
    for i in range(16):  # every colour; black as a light shade so that it shows
        cell = (FULL, attr(i)) if i else (SH1, attr(DGREY))
        c.put(5 + 2 * i, 12, *cell)
        c.put(6 + 2 * i, 12, *cell)
    for k, stops in enumerate(RAMPS):
        for j, cell in enumerate(shade_ramp(stops)[1:]):
            c.put(5 + j, 14 + k, *cell)
    for j, (ch, code) in enumerate(TOOLS):
        c.put(6 + 4 * j, 18, ch, attr(LCYAN))
        c.text(5 + 4 * j, 19, code, attr(DGREY))
    # a ball shaded down the blue ramp: the ramps at work
    bx, by, br = 40.5, 16.0, 2.8
    s = Scene(dither=False)
    s.add(shade_ramp(RAMPS[0]), lambda px, py: None
          if math.hypot((px - bx) / 2.0, py - by) > br
          else 1.05 - math.hypot((px - bx + 1.6) / 2.0, py - by + 1.0) / (1.6 * br))
    s.render(c)
    panel(c, 51, 7, 72, 19, lit=attr(CYAN), frame=attr(BLUE), title="pick",
          title_attr=attr(LCYAN))
    for y in range(8, 19):
        c.put(52, y, 32, 7)
        c.put(71, y, 32, 7)
    shade_pillar(c, 75, 79, 7, 19, (BLUE, CYAN, LCYAN))
    c.text(52, 21, "e extracts a piece", attr(DGREY))
    c.text(52, 22, "after you have seen it", attr(DGREY))
    fade_rule(c, 23)
    hot_keys(c, 24, [("enter", "view")] + MENU_KEYS[:4] + [("x", "exit")])
    return encode_screen(c, keep_clear=(GALLERY_BAR,))


def gallery_asc():
    t = Text()
    t.big(4, 1, "ansi")
    w = Text.big_width("ansi")
    t.text(4 + w + 2, 3, spaced("art"))
    t.text(4 + w + 2, 5, spaced("gallery"))
    ascii_rule(t, 9, "ten pieces - lanner & saker", "=", 1, 48)
    t.box(3, 11, 46, 20)
    t.text(5, 11, "[ palette ]")
    t.text(5, 13, " .:-=+*#%@   the ascii shades")
    t.text(5, 15, " (best seen in ansi mode)")
    t.box(51, 7, 72, 19)
    t.text(53, 7, "[ pick ]")
    t.text(52, 21, "e extracts a piece")
    t.text(52, 22, "after you have seen it")
    ascii_rule(t, 23)
    t.ctext(24, "enter view - h help - t tracks - p music - a ascii - x exit")
    return t.encode()


def page_header(word, fill_colours, note):
    """About and editorial: art on rows 1-4 and 23-25, the text between."""
    c = Canvas()
    cols = fill_colours
    logo = small_text(word, [cols[0], cols[1], cols[1], cols[1], cols[2], cols[2], cols[2]])
    c.blit(logo, 3, 1)
    x = 3 + logo.w + 3
    c.text(x, 1, "kestrel magazine", attr(cols[1]))
    c.text(x, 2, note, attr(GREY))
    c.text(x, 3, spaced("issue 01"), attr(DGREY))
    fade_rule(c, 4, x - 1, 80, colours=(DGREY, cols[3], cols[2], cols[1], cols[0]))
    fade_rule(c, 23, colours=(DGREY, cols[3], cols[2], cols[1], cols[0]))
    hot_keys(c, 24, [("arrows", "scroll"), ("ctrl+f", "find"), ("ctrl+s", "save"),
                     ("f1", "help"), ("f10", "full"), ("esc", "back")])
    c.ctext(25, BOARD + "  " + chr(BULLET) + "  " + ADDRESS, attr(DGREY))
    return encode_screen(c, keep_clear=(VIEWER_ROWS,))


def page_header_asc(word, note):
    t = Text()
    t.text(3, 1, "::: " + spaced(word) + " :::")
    t.text(3, 2, "kestrel magazine - issue 01")
    t.text(3, 3, note)
    ascii_rule(t, 4, None, "=")
    ascii_rule(t, 23, None, "=")
    t.ctext(24, "arrows scroll - ctrl+f find - ctrl+s save - f1 help - f10 full - esc back")
    t.ctext(25, BOARD + "  -  " + ADDRESS)
    return t.encode()


def about():
    return page_header("about", (WHITE, LCYAN, CYAN, BLUE), "who we are, how to call the board")


def about_asc():
    return page_header_asc("about", "who we are, how to call the board")


def edit():
    data = page_header("editorial", (WHITE, YELLOW, BROWN, RED), "hobby opens the issue")
    return with_sauce(data, "kestrel 01: editorial", "lanner", 25)


def edit_asc():
    return page_header_asc("editorial", "hobby opens the issue")


def article_hdr():
    c = Canvas()
    c.put(2, 2, SH1, attr(RED))
    c.put(3, 2, SH2, attr(RED))
    c.put(4, 2, SH3, attr(RED))
    c.text(5, 2, " kestrel ", attr(YELLOW, RED))
    c.put(14, 2, SH3, attr(RED))
    c.put(15, 2, SH2, attr(RED))
    c.put(16, 2, SH1, attr(RED))
    c.text(5, 3, "magazine", attr(BROWN))
    c.text(5, 4, "issue 01", attr(DGREY))
    for y, label in ((2, "title"), (3, "author"), (4, "category")):
        c.text(28 - len(label) - 1, y, label, attr(BROWN))
        c.put(27, y, 0x3A, attr(DGREY))
        c.put(30, y, ord("!"), attr({2: WHITE, 3: YELLOW, 4: LCYAN}[y]))
    fade_rule(c, 1, 18, 80, H1, (DGREY, DGREY, BROWN, BROWN, YELLOW))
    fade_rule(c, 5, 1, 80, H1, (DGREY, DGREY, BROWN, BROWN, YELLOW))
    for x in range(1, 81):
        c.put(x, 6, SH1 if x % 2 else 32, attr(DGREY))
    c.put(1, 7, ord("!"), 7)
    c.put(79, 22, ord("!"), 7)
    fade_rule(c, 23, colours=(DGREY, DGREY, BROWN, BROWN, YELLOW))
    hot_keys(c, 24, [("arrows", "scroll"), ("ctrl+f", "find"), ("ctrl+s", "save"),
                     ("+-/*", "colours"), ("f1", "help"), ("esc", "back")])
    c.ctext(25, "kestrel magazine " + chr(BULLET) + " issue 01", attr(DGREY))
    data = encode_screen(c, keep_clear=((31, 2, 80, 4), (2, 7, 78, 22)))
    return with_sauce(data, "kestrel 01: article header", "saker", 25)


def article_hdr_asc():
    t = Text()
    t.text(3, 1, "+" + "-" * 74 + "+")
    t.text(3, 2, ":: kestrel ::")
    t.text(3, 3, ":: mag  01 ::")
    for y, label in ((2, "title"), (3, "author"), (4, "category")):
        t.text(31 - len(label) - 1, y, label)
        t.text(31, y, ":")
        t.text(34, y, "!")
    t.text(1, 5, "=" * 80)
    t.text(1, 6, ". " * 40)
    t.text(1, 7, "!")
    t.text(79, 22, "!")
    t.text(1, 23, "=" * 80)
    t.ctext(24, "arrows scroll - ctrl+f find - ctrl+s save - +-/* colours - esc back")
    t.ctext(25, "kestrel magazine - issue 01")
    return t.encode()


def help_screen():
    c = Canvas()
    logo = small_text("help", [WHITE, YELLOW, YELLOW, BROWN, BROWN, RED, RED])
    c.blit(logo, 3, 1)
    c.text(3 + logo.w + 3, 1, spaced("kestrel magazine"), attr(YELLOW))
    c.text(3 + logo.w + 3, 2, "the keys, in every menu and in the reader", attr(GREY))
    fade_rule(c, 5, colours=(DGREY, DGREY, BROWN, BROWN, YELLOW))
    menu_keys = [("up down", "move the light bar"), ("enter", "open the entry"),
                 ("h", "this help"), ("t or m", "the tracks menu"), ("p", "music off / on"),
                 ("a", "ascii screens on / off"), ("+  -", "bytes between pauses"),
                 ("", "by 20; 0 means no pauses"), ("x", "leave the magazine")]
    view_keys = [("up down", "scroll a line"), ("pgup pgdn", "scroll a page"),
                 ("left right", "scroll sideways"), ("home end", "line start / end"),
                 ("ctrl+f", "find a word"), ("ctrl+g", "find it again"),
                 ("ctrl+y", "forget the search"), ("ctrl+s", "save the text"),
                 ("+  -", "text colour"), ("/  *", "background colour"),
                 ("ctrl+r", "reset colours"), ("f1", "the reader's help"),
                 ("f10", "full screen"), ("esc", "back to the menu")]
    panel(c, 2, 7, 39, 17, lit=attr(BROWN), frame=attr(RED), title="in every menu",
          title_attr=attr(YELLOW))
    for i, (k, what) in enumerate(menu_keys):
        c.text(4, 8 + i, k, attr(WHITE))
        c.text(14, 8 + i, what, attr(GREY))
    panel(c, 41, 7, 79, 22, lit=attr(CYAN), frame=attr(BLUE), title="in the reader",
          title_attr=attr(LCYAN))
    for i, (k, what) in enumerate(view_keys):
        c.text(43, 8 + i, k, attr(WHITE))
        c.text(55, 8 + i, what, attr(GREY))
    c.text(4, 19, "the light bar runs in every menu;", attr(DGREY))
    c.text(4, 20, "choose [ b a c k ] to leave one.", attr(DGREY))
    c.text(4, 21, "esc, enter or tab leave the reader.", attr(DGREY))
    fade_rule(c, 23, colours=(DGREY, DGREY, BROWN, BROWN, YELLOW))
    c.ctext(24, spaced("press any key"), attr(YELLOW))
    data = encode_screen(c)
    return with_sauce(data, "kestrel 01: help", "saker", 25)


STAFF = [("hobby", "editor"), ("lanner", "ansi & ascii"), ("saker", "ansi & ascii"),
         ("kite", "code & tutorials"), ("nightjar", "music"), ("wren", "words")]


def exit_screen():
    c = Canvas()
    px = Pixels(80, 50)
    kestrel_bird(px, 40, 11)
    px.to_canvas(c)
    logo = big_text("later", FILL_FIRE, EDGE_FIRE)
    c.blit(logo, (80 - logo.w) // 2 + 1, 14)
    label_line(c, 22, "thanks for reading kestrel magazine " + chr(BULLET) + " issue 01")
    for row, people in ((23, STAFF[:3]), (24, STAFF[3:])):
        x = 4
        for handle, role in people:
            c.text(x, row, handle, attr(YELLOW))
            c.text(x + len(handle) + 1, row, role, attr(DGREY))
            x += 25
    c.ctext(25, BOARD + "  " + chr(BULLET) + "  " + ADDRESS, attr(BROWN))
    data = encode_screen(c)
    return with_sauce(data, "kestrel 01: later", "lanner", 25)


def exit_asc():
    t = Text()
    w = Text.big_width("later")
    t.big((80 - w) // 2 + 1, 5, "later")
    ascii_rule(t, 14, "thanks for reading kestrel magazine - issue 01", "=")
    for row, people in ((17, STAFF[:3]), (18, STAFF[3:])):
        x = 4
        for handle, role in people:
            t.text(x, row, handle + " " + role)
            x += 25
    t.ctext(21, BOARD + "  -  " + ADDRESS)
    t.ctext(2, ".   -=-   .")
    data = t.encode()
    return with_sauce(data, "kestrel 01: later (ascii)", "lanner", 25)


def article_spare():
    """A plain article header that the issue carries but never shows."""
    c = Canvas()
    fade_rule(c, 1)
    c.text(3, 2, "kestrel magazine " + chr(BULLET) + " article", attr(YELLOW))
    fade_rule(c, 3)
    data = encode_screen(c)
    return with_sauce(data, "kestrel 01: article", "saker", 3)


def tracks_spare():
    """The track list as a screen: carried, never shown."""
    c = Canvas()
    logo = small_text("tracks", [WHITE, LRED, LRED, RED, RED, RED, RED])
    c.blit(logo, 3, 1)
    fade_rule(c, 5, colours=(DGREY, RED, RED, LRED, WHITE))
    for i, title in enumerate(["k e s t r e l   t h e m e", "n i g h t   c a r r i e r",
                               "b l o c k   s h a d o w s", "d i a l   t o n e",
                               "l a s t   c a l l e r"]):
        c.text(5, 7 + i, "%d" % (i + 1), attr(DGREY))
        c.text(8, 7 + i, title, attr(LRED))
    c.text(8, 13, "music by nightjar", attr(DGREY))
    data = encode_screen(c)
    return with_sauce(data, "kestrel 01: tracks", "nightjar", 13)


SCREENS = {
    "logo": logo,
    "logo_asc": logo_asc,
    "menu": menu,
    "menu_asc": menu_asc,
    "articles": articles,
    "articles_asc": articles_asc,
    "tutors": tutors,
    "tutors_asc": tutors_asc,
    "ansi": gallery,
    "ansi_asc": gallery_asc,
    "about": about,
    "about_asc": about_asc,
    "edit": edit,
    "edit_asc": edit_asc,
    "article_hdr": article_hdr,
    "article_hdr_asc": article_hdr_asc,
    "help": help_screen,
    "exit": exit_screen,
    "exit_asc": exit_asc,
    "article": article_spare,
    "tracks": tracks_spare,
}


def main():
    write_screens(SCREENS, sys.argv[1] if len(sys.argv) > 1 else None)


if __name__ == "__main__":
    main()
