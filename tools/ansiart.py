"""Drawing kit for the magazine's screens: a cell canvas, a half-block pixel
canvas, block-letter fonts, shade ramps, frames, and the encoders that turn a
canvas into an ANSI screen, a plain-ASCII screen or a scrolling picture that
the reader's screen player draws exactly as designed.

Coordinates are screen coordinates: columns 1-80, rows from 1. Characters are
code page 437 byte values; attributes are PC text attributes (fg | bg << 4).
"""

ESC = "\x1b"

# Code page 437 glyphs the art is made of.
FULL, LOWER, UPPER, LEFTH, RIGHTH = 0xDB, 0xDC, 0xDF, 0xDD, 0xDE
SH1, SH2, SH3 = 0xB0, 0xB1, 0xB2  # light, medium, heavy shade
H1, V1, TL1, TR1, BL1, BR1 = 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9
H2, V2, TL2, TR2, BL2, BR2 = 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC
DOT, BULLET, SQUARE = 0xFA, 0xF9, 0xFE

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

# PC colour number -> ANSI colour digit.
ANSI_DIGIT = "04261537"


def attr(fg, bg=0):
    return (fg & 15) | ((bg & 7) << 4)


class Canvas:
    def __init__(self, width=80, height=25):
        self.w, self.h = width, height
        self.cells = [[(32, 7) for _ in range(width)] for _ in range(height)]

    def inside(self, x, y):
        return 1 <= x <= self.w and 1 <= y <= self.h

    def put(self, x, y, ch, a):
        if self.inside(x, y):
            self.cells[y - 1][x - 1] = (ch, a)

    def get(self, x, y):
        return self.cells[y - 1][x - 1]

    def text(self, x, y, s, a):
        for i, c in enumerate(s):
            self.put(x + i, y, ord(c) if isinstance(c, str) else c, a)

    def ctext(self, y, s, a, x1=1, x2=None):
        """Text centred between columns x1 and x2."""
        x2 = x2 or self.w
        self.text(x1 + (x2 - x1 + 1 - len(s)) // 2, y, s, a)

    def fill(self, x1, y1, x2, y2, ch=32, a=7):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, ch, a)

    def hline(self, x1, x2, y, ch, a):
        self.fill(x1, y, x2, y, ch, a)

    def vline(self, x, y1, y2, ch, a):
        self.fill(x, y1, x, y2, ch, a)

    def box(self, x1, y1, x2, y2, a, double=False, a2=None):
        """A frame; a2 colours the lower and right sides for a lit look."""
        a2 = a if a2 is None else a2
        h, v, tl, tr, bl, br = ((H2, V2, TL2, TR2, BL2, BR2) if double
                                else (H1, V1, TL1, TR1, BL1, BR1))
        self.hline(x1 + 1, x2 - 1, y1, h, a)
        self.hline(x1 + 1, x2 - 1, y2, h, a2)
        self.vline(x1, y1 + 1, y2 - 1, v, a)
        self.vline(x2, y1 + 1, y2 - 1, v, a2)
        self.put(x1, y1, tl, a)
        self.put(x2, y1, tr, a)
        self.put(x1, y2, bl, a2)
        self.put(x2, y2, br, a2)

    def blit(self, other, x, y, transparent=True):
        for yy in range(other.h):
            for xx in range(other.w):
                ch, a = other.cells[yy][xx]
                if transparent and is_blank(ch, a):
                    continue
                self.put(x + xx, y + yy, ch, a)

    def is_blank_at(self, x, y):
        return is_blank(*self.get(x, y))


def is_blank(ch, a):
    """A cell that looks black: nothing needs to be written there."""
    return (ch in (0, 32, 255) and (a >> 4) & 7 == 0) or (ch == FULL and a & 15 == 0
                                                          and (a >> 4) & 7 == 0)


# --- half-block pixels -------------------------------------------------------

def half_pair(a, b, ch_a, ch_b):
    """One cell split in two halves: colour a in the half glyph ch_a shows,
    colour b in the other (ch_b shows the other half); the background can
    only hold colours 0-7."""
    if a == b:
        return (32, 7) if a == 0 else (FULL, attr(a))
    if b == 0:
        return (ch_a, attr(a))
    if a == 0:
        return (ch_b, attr(b))
    if b < 8:
        return (ch_a, attr(a, b))
    if a < 8:
        return (ch_b, attr(b, a))
    return (ch_a, attr(a, b & 7))


def halfcell(t, b):
    """One cell from its top and bottom pixel colours (0-15)."""
    return half_pair(t, b, UPPER, LOWER)


class Pixels:
    """A picture of square pixels, two per cell (upper and lower half)."""

    def __init__(self, width=80, height=50):
        self.w, self.h = width, height
        self.px = [[0] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return 0

    def rect(self, x1, y1, x2, y2, c):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def poly(self, points, c):
        """Fills the polygon whose corners are points (pixel centres)."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 2):
            cross = []
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 <= y + 0.5 < y2) or (y2 <= y + 0.5 < y1):
                    cross.append(x1 + (y + 0.5 - y1) * (x2 - x1) / (y2 - y1))
            cross.sort()
            for a, b in zip(cross[::2], cross[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.set(x, y, c)

    def to_canvas(self, canvas=None, x=1, y=1):
        rows = (self.h + 1) // 2
        canvas = canvas or Canvas(self.w, rows)
        for cy in range(rows):
            for cx in range(self.w):
                ch, a = halfcell(self.get(cx, 2 * cy), self.get(cx, 2 * cy + 1))
                if not is_blank(ch, a):
                    canvas.put(x + cx, y + cy, ch, a)
        return canvas


# Dither tones between two colours: 0 all "lo", 4 all "hi".
def tone(hi, lo, level):
    """A cell showing colour hi over lo at level 0..4 (lo must be 0-7)."""
    if level <= 0:
        return (32, 7) if lo == 0 else (32, attr(7, lo))
    if level >= 4:
        return (FULL, attr(hi))
    return ((SH1, SH2, SH3)[level - 1], attr(hi, lo))


def ramp(stops):
    """A list of cells from dark to bright through colour pairs; each stop is
    (hi, lo) and contributes the levels 1-4 of hi over lo."""
    out = [(32, 7)]
    for hi, lo in stops:
        for level in (1, 2, 3, 4):
            out.append(tone(hi, lo, level))
    return out




def ramp_cell(r, v):
    """The cell of ramp r for a value 0.0-1.0."""
    i = int(round(max(0.0, min(1.0, v)) * (len(r) - 1)))
    return r[i]


# --- block letters -----------------------------------------------------------

GLYPHS = {
    "a": ["....", "....", ".##.", "...#", ".###", "#..#", ".###"],
    "b": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "###."],
    "c": ["....", "....", ".###", "#...", "#...", "#...", ".###"],
    "d": ["...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###"],
    "f": ["..##", ".#..", "####", ".#..", ".#..", ".#..", ".#.."],
    "g": ["....", "....", ".###", "#..#", ".###", "...#", "###."],
    "h": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#"],
    "i": [".#.", "...", "##.", ".#.", ".#.", ".#.", "###"],
    "k": ["#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"],
    "l": ["##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".##"],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "n": ["....", "....", "###.", "#..#", "#..#", "#..#", "#..#"],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##."],
    "p": ["....", "....", "###.", "#..#", "###.", "#...", "#..."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "s": ["....", "....", ".###", "#...", ".##.", "...#", "###."],
    "t": [".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"],
    "u": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "w": [".....", ".....", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": ["....", "....", "#..#", "#..#", ".###", "...#", "###."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "!": ["#", "#", "#", "#", "#", ".", "#"],
    ".": [".", ".", ".", ".", ".", ".", "#"],
    ":": [".", ".", ".", "#", ".", ".", "#"],
    "-": ["...", "...", "...", "###", "...", "...", "..."],
    "'": ["#", "#", ".", ".", ".", ".", "."],
    "?": [".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."],
    " ": ["..", "..", "..", "..", "..", "..", ".."],
}


def glyph_bitmap(text, gap=1):
    """The text as rows of pixels (True where inked)."""
    rows = [[] for _ in range(7)]
    for i, c in enumerate(text):
        g = GLYPHS[c]
        for r in range(7):
            if i:
                rows[r].extend([False] * gap)
            rows[r].extend(ch == "#" for ch in g[r])
    return rows


def scale2x(bm):
    """Doubles a bitmap and rounds its corners (the EPX rule)."""
    h, w = len(bm), len(bm[0])

    def p(x, y):
        return bm[y][x] if 0 <= x < w and 0 <= y < h else False

    out = [[False] * (2 * w) for _ in range(2 * h)]
    for y in range(h):
        for x in range(w):
            c, a, b, cl, d = p(x, y), p(x, y - 1), p(x + 1, y), p(x - 1, y), p(x, y + 1)
            e = [c, c, c, c]
            if cl == a and cl != d and a != b:
                e[0] = a
            if a == b and a != cl and b != d:
                e[1] = b
            if d == cl and d != b and cl != a:
                e[2] = cl
            if b == d and b != a and d != cl:
                e[3] = d
            out[2 * y][2 * x], out[2 * y][2 * x + 1] = e[0], e[1]
            out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = e[2], e[3]
    return out


def bitmap_width(bm):
    return len(bm[0]) if bm else 0


def _x(rows, w):
    """A letter of the x-height: its eight pixel rows under four empty ones."""
    return ["." * w] * 4 + rows


# The logo letters, twelve pixels (six rows) tall: strokes two columns wide,
# bars a whole cell tall, corners cut so that the half blocks round them.
LOGO_GLYPHS = {
    "a": _x(["######.", "#######", ".....##", ".######", "#######", "##...##", "#######",
             ".######"], 7),
    "b": ["##....."] * 4 + ["######.", "#######"] + ["##...##"] * 4 + ["#######", "######."],
    "c": _x([".######", "#######"] + ["##....."] * 4 + ["#######", ".######"], 7),
    "e": _x([".#####.", "#######", "##...##", "#######", "#######", "##.....", "#######",
             ".######"], 7),
    "i": ["##", "##", "..", ".."] + ["##"] * 8,
    "k": ["##....."] * 4 + ["##...##", "##..###", "##.###.", "#####..", "#####..", "##.###.",
                            "##..###", "##...##"],
    "l": ["##."] * 10 + ["###", ".##"],
    "n": _x(["######.", "#######"] + ["##...##"] * 6, 7),
    "o": _x([".#####.", "#######"] + ["##...##"] * 4 + ["#######", ".#####."], 7),
    "p": _x(["######.", "#######", "##...##", "#######", "######.", "##.....", "##.....",
             "##....."], 7),
    "r": _x(["##.####", "#######"] + ["##....."] * 6, 7),
    "s": _x([".######", "#######", "##.....", "######.", ".######", ".....##", "#######",
             "######."], 7),
    "t": ["......", ".##...", ".##...", ".##...", "######", "######"] + [".##..."] * 4
    + [".#####", "..####"],
    "u": _x(["##...##"] * 6 + ["#######", ".######"], 7),
    "0": [".#####.", "#######"] + ["##...##"] * 8 + ["#######", ".#####."],
    "2": [".#####.", "#######", "##...##", ".....##", "....###", "...###.", "..###..", ".###...",
          "###....", "##.....", "#######", "#######"],
    "4": ["....##.", "...###.", "..####.", ".##.##.", "##..##.", "##..##.", "#######", "#######",
          "....##.", "....##.", "....##.", "....##."],
    " ": ["...."] * 12,
}


def big_text(text, fill, edge, shadow=DGREY, gap=1):
    """Logo letters six rows tall, shaded row by row: fill[row] (a cell)
    where both halves of a cell are inked, edge[row] (a colour) in a half
    block where one is; a solid shadow falls one column right and one pixel
    down."""
    rows = [[] for _ in range(12)]
    for i, c in enumerate(text):
        for r in range(12):
            if i:
                rows[r].extend([False] * gap)
            rows[r].extend(ch == "#" for ch in LOGO_GLYPHS[c][r])
    h, w = len(rows), len(rows[0])
    cv = Canvas(w + 1, h // 2 + 1)

    def ink(x, y):
        return 0 <= x < w and 0 <= y < h and rows[y][x]

    def half(x, y, row):
        if ink(x, y):
            return edge[row]
        return shadow if shadow is not None and ink(x - 1, y - 1) else 0

    for cy in range(cv.h):
        row = min(cy, len(fill) - 1)
        for cx in range(cv.w):
            if ink(cx, 2 * cy) and ink(cx, 2 * cy + 1):
                cell = fill[row]
            else:
                top, bottom = half(cx, 2 * cy, row), half(cx, 2 * cy + 1, row)
                if top >= 8 and bottom >= 8 and top != bottom:
                    # a bright letter over its shadow: the letter keeps its colour
                    top, bottom = (top, 0) if ink(cx, 2 * cy) else (0, bottom)
                cell = halfcell(top, bottom)
            if not is_blank(*cell):
                cv.put(cx + 1, cy + 1, *cell)
    return cv


def small_text(text, colours, gap=1):
    """Block letters four rows tall (one pixel per half cell); colours[i] is
    the colour of pixel row i (0-6)."""
    bm = glyph_bitmap(text, gap)
    px = Pixels(bitmap_width(bm), 8)
    for y in range(7):
        for x in range(px.w):
            if bm[y][x]:
                px.set(x, y, colours[y])
    return px.to_canvas()


# Shading of the logo letters, top row first: the ascenders catch the light,
# the bodies run down their colour's ramp.
FILL_FIRE = [(FULL, attr(WHITE)), (FULL, attr(YELLOW)), (FULL, attr(YELLOW)),
             (SH3, attr(YELLOW, BROWN)), (SH2, attr(LRED, RED)), (SH1, attr(LRED, RED))]
EDGE_FIRE = [WHITE, YELLOW, YELLOW, YELLOW, LRED, RED]
FILL_ICE = [(FULL, attr(WHITE)), (FULL, attr(WHITE)), (FULL, attr(LCYAN)),
            (SH3, attr(LCYAN, CYAN)), (SH2, attr(LCYAN, BLUE)), (SH1, attr(CYAN, BLUE))]
EDGE_ICE = [WHITE, WHITE, LCYAN, LCYAN, CYAN, BLUE]
FILL_LEAF = [(FULL, attr(WHITE)), (FULL, attr(LGREEN)), (FULL, attr(LGREEN)),
             (SH3, attr(LGREEN, GREEN)), (SH2, attr(LGREEN, GREEN)), (SH1, attr(LGREEN, GREEN))]
EDGE_LEAF = [WHITE, LGREEN, LGREEN, LGREEN, GREEN, GREEN]
FILL_STEEL = [(FULL, attr(WHITE)), (FULL, attr(WHITE)), (SH3, attr(WHITE, GREY)),
              (SH1, attr(WHITE, GREY)), (SH3, attr(GREY, BLACK)), (SH2, attr(GREY, BLACK))]
EDGE_STEEL = [WHITE, WHITE, WHITE, GREY, GREY, DGREY]
FILL_PLUM = [(FULL, attr(WHITE)), (FULL, attr(LMAGENTA)), (FULL, attr(LMAGENTA)),
             (SH3, attr(LMAGENTA, MAGENTA)), (SH2, attr(LMAGENTA, MAGENTA)),
             (SH1, attr(LMAGENTA, MAGENTA))]
EDGE_PLUM = [WHITE, LMAGENTA, LMAGENTA, LMAGENTA, MAGENTA, MAGENTA]


def fade_line(canvas, x1, x2, y, ch, colours):
    """A line of one glyph whose colour fades in from the ends: colours runs
    from the ends to the middle."""
    n = x2 - x1 + 1
    for i in range(n):
        d = min(i, n - 1 - i)
        canvas.put(x1 + i, y, ch, attr(colours[min(d, len(colours) - 1)]))


def panel(canvas, x1, y1, x2, y2, frame=attr(DGREY), lit=attr(GREY), title=None,
          title_attr=attr(WHITE), inner=None):
    """A framed panel: a single-line frame lit from the top left, an optional
    title set into the top edge, and the inside left black (or filled)."""
    canvas.box(x1, y1, x2, y2, lit, a2=frame)
    if inner is not None:
        canvas.fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, *inner)
    else:
        canvas.fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 32, 7)
    if title:
        t = " " + title + " "
        x = x1 + 2
        canvas.put(x, y1, 0xB4, lit)
        canvas.text(x + 1, y1, t, title_attr)
        canvas.put(x + 1 + len(t), y1, 0xC3, lit)


# --- encoders ----------------------------------------------------------------

def sgr(cur, new):
    """The shortest colour sequence that the screen player turns from attribute
    cur into new (no blink in this art): "" when they are equal."""
    if cur == new:
        return ""

    def params(c, n):
        p = []
        if n & 8 and not c & 8:
            p.append("1")
        if (n & 7) != (c & 7):
            p.append("3" + ANSI_DIGIT[n & 7])
        if ((n >> 4) & 7) != ((c >> 4) & 7):
            p.append("4" + ANSI_DIGIT[(n >> 4) & 7])
        return p

    options = []
    if not (cur & 8 and not new & 8):
        options.append(params(cur, new))
    options.append(["0"] + params(7, new))
    best = min(options, key=lambda p: len(";".join(p)))
    return ESC + "[" + ";".join(best) + "m"


def variants(ch, a, cur):
    """Cells that look the same as (ch, a), shaped to reuse the current
    attribute cur where they can."""
    fg, bg = a & 15, (a >> 4) & 7
    out = [(ch, a)]
    if ch == FULL:
        out.append((FULL, fg | (cur & 0x70)))
        if fg < 8:
            out.append((32, (cur & 15) | (fg << 4)))
    elif ch == 32:
        out.append((32, (cur & 15) | (bg << 4)))
        out.append((FULL, bg | (cur & 0x70)))
    elif ch in (UPPER, LOWER, LEFTH, RIGHTH) and fg < 8:
        flip = {UPPER: LOWER, LOWER: UPPER, LEFTH: RIGHTH, RIGHTH: LEFTH}[ch]
        out.append((flip, bg | (fg << 4)))
    return out


def _best_cell(ch, a, cur):
    return min(variants(ch, a, cur), key=lambda v: len(sgr(cur, v[1])))


class _Writer:
    """Tracks the player's cursor, attribute and pending wrap while bytes are
    emitted, so that every move is one the player and a terminal agree on."""

    def __init__(self):
        self.out = bytearray()
        self.attr = 7
        self.x, self.y = 1, 1
        self.wrapped = False  # last write filled column 80

    def emit(self, s):
        self.out += s.encode("latin-1") if isinstance(s, str) else bytes(s)

    def set_attr(self, a):
        self.emit(sgr(self.attr, a))
        self.attr = a

    def char(self, ch, a):
        ch, a = _best_cell(ch, a, self.attr)
        self.set_attr(a)
        self.emit(bytes([ch]))
        if self.x < 80:
            self.x += 1
            self.wrapped = False
        else:
            self.x = 1
            self.y += 1
            self.wrapped = True

    def goto(self, x, y):
        self.emit(ESC + "[" + (str(y) if x == 1 else "%d;%d" % (y, x)) + "H")
        self.x, self.y, self.wrapped = x, y, False

    def forward(self, n):
        self.emit(ESC + "[" + (str(n) if n > 1 else "") + "C")
        self.x += n


def _row_extent(canvas, y):
    last = 0
    for x in range(1, canvas.w + 1):
        if not canvas.is_blank_at(x, y):
            last = x
    return last


def _reserved(x, y, keep_clear):
    return any(x1 <= x <= x2 and y1 <= y <= y2 for x1, y1, x2, y2 in keep_clear)


def encode_screen(canvas, keep_clear=()):
    """An ANSI screen for 80x25: clears, draws each row from its first inked
    cell, skips black runs with cursor moves and never makes the terminal
    scroll. Cells in keep_clear rectangles are never written."""
    assert canvas.w == 80 and canvas.h <= 25
    w = _Writer()
    w.emit(ESC + "[0m" + ESC + "[2J")
    for y in range(1, canvas.h + 1):
        last = _row_extent(canvas, y)
        x = 1
        while x <= last:
            if canvas.is_blank_at(x, y):
                x += 1
                continue
            if (w.x, w.y) != (x, y):
                gap = x - w.x
                if x == 1 and w.y == y - 1 and not w.wrapped:
                    w.emit("\r\n")
                    w.x, w.y = 1, y
                    gap = None
                if gap is None:
                    pass
                elif w.y == y and 0 < gap <= 3 and not w.wrapped and (w.attr >> 4) & 7 == 0 \
                        and not any(_reserved(w.x + i, y, keep_clear) for i in range(gap)):
                    for _ in range(gap):
                        w.char(32, w.attr)
                elif w.y == y and 0 < gap and not w.wrapped and gap < 7:
                    w.forward(gap)
                else:
                    w.goto(x, y)
            assert not _reserved(x, y, keep_clear), (x, y)
            w.char(*canvas.get(x, y))
            x += 1
    w.set_attr(7)
    return bytes(w.out)


def encode_tall(canvas):
    """A picture taller than the screen, drawn row after row so that it
    scrolls as it plays: short rows end with CR LF on a black background, full
    rows wrap by themselves, and after a wrap nothing moves the cursor before
    the next character is down."""
    assert canvas.w == 80
    w = _Writer()
    w.emit(ESC + "[0m" + ESC + "[2J")
    height = canvas.h
    while height > 1 and _row_extent(canvas, height) == 0:
        height -= 1
    for y in range(1, height + 1):
        last = _row_extent(canvas, y)
        if w.wrapped and last and (canvas.get(1, y)[1] >> 4) & 7:
            # The scroll that this row's first byte causes paints the new line
            # in that byte's background on most terminals: cover all of it.
            last = 80
        if w.wrapped and last == 0:
            w.char(32, 7)
        x = 1
        while x <= last:
            if not canvas.is_blank_at(x, y):
                w.char(*canvas.get(x, y))
                x += 1
                continue
            run = x
            while run <= last and canvas.is_blank_at(run, y):
                run += 1
            if w.wrapped or run > last or (run - x <= 3 and (w.attr >> 4) & 7 == 0):
                w.char(32, w.attr & 15)
                x += 1
                continue
            w.forward(run - x)
            x = run
        if y < height and not w.wrapped:
            if (w.attr >> 4) & 7:
                w.set_attr(7)
            w.emit("\r\n")
            w.x, w.y = 1, w.y + 1
    w.set_attr(7)
    return bytes(w.out)


def encode_ascii(lines):
    """A plain-ASCII screen: 25 rows of 80 characters, each written in full so
    that nothing of an earlier screen shows through, with no line ends (a full
    row already moves the cursor on). It starts by setting grey on black with
    pipe codes, which are plain characters too, and a form feed: the player
    clears the screen and homes the cursor on it, so the rows land in place
    even after a wipe that left the cursor where the last screen ended."""
    assert len(lines) <= 25
    rows = [(l + " " * 80)[:80] for l in lines] + [" " * 80] * (25 - len(lines))
    text = "".join(rows)
    assert all(32 <= ord(c) <= 126 for c in text), "ASCII screens hold only printable ASCII"
    return ("|07|16\f" + text).encode("ascii")


def sauce(title, author, group, date, file_size, rows, font="IBM VGA", flags=0x0A):
    """The 128-byte SAUCE record of an ANSi character file, field by field."""
    def field(s, n):
        b = s.encode("cp437")
        assert len(b) <= n, s
        return b + b" " * (n - len(b))

    rec = bytearray()
    rec += b"SAUCE"
    rec += b"00"
    rec += field(title, 35)
    rec += field(author, 20)
    rec += field(group, 20)
    assert len(date) == 8 and date.isdigit()
    rec += date.encode("ascii")
    rec += file_size.to_bytes(4, "little")
    rec += bytes([1])  # DataType: character
    rec += bytes([1])  # FileType: ANSi
    rec += (80).to_bytes(2, "little")  # TInfo1: width
    rec += rows.to_bytes(2, "little")  # TInfo2: rows
    rec += (0).to_bytes(2, "little")  # TInfo3
    rec += (0).to_bytes(2, "little")  # TInfo4
    rec += bytes([0])  # no comment block
    rec += bytes([flags])  # TFlags: 8-pixel letters, legacy aspect
    fb = font.encode("ascii")
    rec += fb + b"\0" * (22 - len(fb))
    assert len(rec) == 128
    return bytes(rec)


def with_sauce(data, title, author, rows, group="kestrel", date="20250301"):
    return data + b"\x1a" + sauce(title, author, group, date, len(data), rows)


def write_screens(table, out=None):
    """Writes each generator's screen as <name>.ans into out (default resources/screens)."""
    import os
    if out is None:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        out = os.path.join(root, "resources", "screens")
    os.makedirs(out, exist_ok=True)
    for name, make in table.items():
        with open(os.path.join(out, name + ".ans"), "wb") as f:
            f.write(make())


# --- shaded scenes -------------------------------------------------------------

# What each shade glyph covers of its cell, for ramps sorted by brightness.
_COVER = {32: 0.0, SH1: 0.25, SH2: 0.5, SH3: 0.75, FULL: 1.0}
# Brightness of the sixteen text colours, roughly as the eye takes them.
_LUMA = [0, 18, 45, 60, 30, 42, 70, 170, 85, 110, 160, 190, 125, 150, 230, 255]


def shade_ramp(stops):
    """A ramp from black through stops (hi, lo) as ramp() makes it, with its
    cells sorted by how bright they look, so that no step runs backwards."""
    cells = ramp(stops)

    def luma(cell):
        ch, a = cell
        k = _COVER[ch]
        return k * _LUMA[a & 15] + (1 - k) * _LUMA[(a >> 4) & 7]

    return sorted(cells, key=luma)


def cell_colour(cell):
    """The one colour a ramp cell stands for where only a half block fits: a
    faint shade over black still stands for its colour, not for black."""
    ch, a = cell
    fg, bg = a & 15, (a >> 4) & 7
    if ch == 32:
        return bg
    return fg if ch in (FULL, SH3, SH2) or bg == 0 else bg


class Scene:
    """Objects drawn by what they cover: each layer is a ramp and a function of
    a point (x, y in cells, 0.0 at the top left of the screen) that gives the
    brightness there (0.0-1.0) or None where the object is not. Each cell is
    sampled at eight points: where one object fills it, it gets the ramp's
    shade for the mean brightness; where an edge crosses it, a half block in
    the two objects' colours, so that edges are smooth and insides shaded."""

    def __init__(self, width=80, height=25, dither=True):
        self.w, self.h = width, height
        self.layers = []
        self.dither = dither

    def add(self, ramp_cells, f, dither=True):
        """A layer over the ones before; dither=False keeps its shades whole
        (for a small object, where a checker would read as a pattern)."""
        self.layers.append((ramp_cells, f, dither))

    def _sample(self, x, y):
        for i in range(len(self.layers) - 1, -1, -1):
            v = self.layers[i][1](x, y)
            if v is not None:
                return i, max(0.0, min(1.0, v))
        return -1, 0.0

    def _half(self, samples):
        """The object that covers most of a half cell (the nearer one on a tie)
        and its mean brightness there."""
        count = {}
        for i, v in samples:
            n, total = count.get(i, (0, 0.0))
            count[i] = (n + 1, total + v)
        i = max(count, key=lambda k: (count[k][0], k))
        return i, count[i][1] / count[i][0]

    def _shade(self, layer, v, cx, cy):
        """The ramp's cell for v; where v falls between two steps, the cells
        alternate in a checker, so that bands meet in a dithered seam."""
        cells, _, dither = layer
        if not (self.dither and dither):
            return ramp_cell(cells, v)
        k = v * (len(cells) - 1) + (0.25 if (cx + cy) % 2 else 0.75)
        return cells[max(0, min(len(cells) - 1, int(k)))]

    def colour(self, i, v):
        return 0 if i < 0 else cell_colour(ramp_cell(self.layers[i][0], v))

    def colour_at(self, x, y):
        """The one colour of the scene at a point, for pixels drawn over it."""
        return self.colour(*self._sample(x, y))

    def render(self, canvas=None, x0=1, y0=1):
        canvas = canvas or Canvas(self.w, self.h)
        for cy in range(self.h):
            for cx in range(self.w):
                s = [self._sample(cx + (k % 2) * 0.5 + 0.25, cy + (k // 2) * 0.25 + 0.125)
                     for k in range(8)]
                top, bottom = self._half(s[:4]), self._half(s[4:])
                left, right = self._half(s[0::2]), self._half(s[1::2])
                if top[0] != bottom[0]:
                    cell = half_pair(self.colour(*top), self.colour(*bottom), UPPER, LOWER)
                elif left[0] != right[0] and all(k[0] == left[0] for k in s[0::2]) \
                        and all(k[0] == right[0] for k in s[1::2]):
                    cell = half_pair(self.colour(*left), self.colour(*right), LEFTH, RIGHTH)
                elif top[0] < 0:
                    continue
                else:
                    i, v = self._half(s)
                    cell = self._shade(self.layers[i], v, cx, cy)
                if not is_blank(*cell):
                    canvas.put(x0 + cx, y0 + cy, *cell)
        return canvas


def stamp(canvas, x, y, rows, key):
    """Hand-drawn cells: rows of characters, each looked up in key (a cell or
    None for a cell left as it is)."""
    for dy, row in enumerate(rows):
        for dx, k in enumerate(row):
            cell = key.get(k)
            if cell is not None:
                canvas.put(x + dx, y + dy, *cell)
