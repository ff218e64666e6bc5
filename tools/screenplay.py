"""The reader's screen player, modelled byte for byte, driving two screens at
once: the writer's shadow screen (which never scrolls, and whose cursor stays
on row 25) and a terminal (which wraps late and scrolls, painting new lines in
the current background). A screen that plays the same on both never made the
terminal scroll; the terminal with its scrollback is what a reader sees.
"""

SGR_FG = [0, 4, 2, 6, 1, 5, 3, 7]
SGR_BG = [0x00, 0x40, 0x20, 0x60, 0x10, 0x50, 0x30, 0x70]
PIPE_SEQ = ["\x1b[0;%dm" % c for c in (30, 34, 32, 36, 31, 35, 33, 37)] + \
           ["\x1b[1;%dm" % c for c in (30, 34, 32, 36, 31, 35, 33, 37)] + \
           ["\x1b[%dm" % c for c in (40, 44, 42, 46, 41, 45, 43, 47)]
FINALS = set("ABCDEGHfJKmnsu")


class Shadow:
    def __init__(self):
        self.cells = [[(7, 32)] * 81 for _ in range(51)]
        self.x, self.y = 1, 1

    def put(self, c, a):
        if c == 8:
            self.x = max(1, self.x - 1)
        elif c == 13:
            self.x = 1
        elif c == 10:
            if self.y < 25:
                self.y += 1
        else:
            self.cells[self.y][self.x] = (a, c)
            if self.x < 80:
                self.x += 1
            else:
                self.x = 1
                if self.y < 25:
                    self.y += 1

    def move(self, x, y):
        self.x, self.y = min(max(x, 1), 80), min(max(y, 1), 25)

    def clear(self, a):
        self.cells = [[(a, 32)] * 81 for _ in range(51)]
        self.x, self.y = 1, 1

    def row(self, y):
        return self.cells[y][1:81]


class Terminal:
    def __init__(self):
        self.grid = [[(7, 32)] * 80 for _ in range(25)]
        self.scrollback = []
        self.x, self.y = 1, 1
        self.pending = False
        self.scrolls = 0

    def _down(self, a):
        if self.y < 25:
            self.y += 1
        else:
            self.scrollback.append(self.grid.pop(0))
            self.grid.append([(a & 0x70 | 7, 32)] * 80)
            self.scrolls += 1

    def put(self, c, a):
        if c == 8:
            self.x, self.pending = max(1, self.x - 1), False
        elif c == 13:
            self.x, self.pending = 1, False
        elif c == 10:
            self._down(a)
            self.pending = False
        else:
            if self.pending:
                self.x = 1
                self._down(a)
                self.pending = False
            self.grid[self.y - 1][self.x - 1] = (a, c)
            if self.x < 80:
                self.x += 1
            else:
                self.pending = True

    def move(self, x, y):
        self.x, self.y = min(max(x, 1), 80), min(max(y, 1), 25)
        self.pending = False

    def clear(self, a):
        self.grid = [[(a, 32)] * 80 for _ in range(25)]
        self.x, self.y, self.pending = 1, 1, False

    def all_rows(self):
        return self.scrollback + self.grid


class Play:
    """One play of a screen file, as the player carries it out."""

    def __init__(self, data):
        self.attr = 7
        self.shadow, self.term = Shadow(), Terminal()
        self.state, self.params, self.prev = "text", "", None
        self.saved = (1, 1)
        self.dropped = []  # sequences the player ends without effect
        self.pipe_codes = []
        self.max_row = 1
        self._run(data)

    # console layer
    def write(self, c):
        self.shadow.put(c, self.attr)
        self.term.put(c, self.attr)
        self.max_row = max(self.max_row, self.term.y + self.term.scrolls)

    def move(self, x, y):
        self.shadow.move(x, y)
        self.term.move(x, y)

    def cursor(self):
        return self.shadow.x, self.shadow.y

    def clear(self):
        self.shadow.clear(self.attr)
        self.term.clear(self.attr)

    def _run(self, data):
        i, n = 0, len(data)

        def byte(k):
            return data[k] if k < n else 26

        while True:
            b = byte(i)
            i += 1
            if b == 26:
                break
            if b == ord("|"):
                pair = bytes([byte(i), byte(i + 1)])
                if len(pair) == 2 and pair.isdigit() and int(pair) <= 23:
                    self.pipe_codes.append(int(pair))
                    code = int(pair)
                    seq = PIPE_SEQ[code]
                    if code < 8:
                        seq += PIPE_SEQ[16 + ((self.attr >> 4) & 7)]
                    for c in seq.encode("latin-1"):
                        self.feed(c, False)
                    i += 2
                    continue
            self.feed(b, True)

    def take(self):
        p = self.params
        cut = [k for k in (p.find(";"), p.find("?")) if k >= 0]
        if not cut:
            self.params = ""
            return int(p) if p else 0
        k = min(cut)
        self.params = p[k + 1:]
        return int(p[:k]) if p[:k] else 0

    def feed(self, b, is_file_byte):
        prev = self.prev
        if is_file_byte:
            self.prev = b
        if self.state == "text":
            if b == 0:
                pass
            elif b == 9:
                x, y = self.cursor()
                self.move(x + 8, y)
            elif b == 10:
                if prev != 13:
                    self.write(13)
                self.write(10)
            elif b == 12:
                self.clear()
            elif b in (14, 15):
                self.write(ord("X"))
            elif b == 27:
                self.state = "escape"
            else:
                self.write(b)
        elif self.state == "escape":
            if b == ord("["):
                self.state, self.params = "seq", ""
            else:
                self.dropped.append("ESC " + repr(chr(b)))
                self.state = "text"
        else:
            c = chr(b)
            if c.isdigit() or c in ";?":
                self.params += c
                return
            self.state = "text"
            if c not in FINALS:
                self.dropped.append("ESC [" + self.params + c)
                self.params = ""
                return
            self.final(c)
            self.params = ""

    def final(self, c):
        x, y = self.cursor()
        if c in "ABCDE":
            n = self.take()
            if c not in "ACD":
                n %= 256
            n = n or 1
            if c == "A":
                self.move(x, max(1, y - n))
            elif c == "B":
                self.move(x, (y + n) % 256)
            elif c == "C":
                self.move(min(80, x + n), y)
            elif c == "D":
                self.move(max(1, x - n), y)
            else:
                self.move(1, (y + n) % 256)
        elif c == "G":
            self.move(1, y)
        elif c in "Hf":
            row = self.take() % 256 or 1
            col = self.take() % 256 or 1
            self.move(col, row)
        elif c == "J":
            self.clear()
        elif c == "K":
            for _ in range(80 - x):
                self.write(32)
        elif c == "m":
            if not self.params:
                self.attr = 7
            while self.params:
                p = self.take() % 256
                a = self.attr
                if p == 0:
                    self.attr = 7
                elif p == 1:
                    self.attr = a | 8
                elif p == 5:
                    self.attr = a | 0x80
                elif p == 7:
                    a &= 0xF7
                    self.attr = ((a & 7) << 4) + ((a & 0x70) >> 4) + (a & 0x80)
                elif 30 <= p <= 37:
                    self.attr = (a & 0xF8) + SGR_FG[p - 30]
                elif 40 <= p <= 47:
                    self.attr = (a & 0x0F) + SGR_BG[p - 40]
                else:
                    self.dropped.append("SGR %d" % p)
        elif c == "n":
            for ch in ("\x1b[%d;%dR" % (y, x)).encode():
                self.write(ch)
        elif c == "s":
            self.saved = (x, y)
        elif c == "u":
            self.move(*self.saved)


def screen_rows(play):
    """The 25 rows of the shadow screen as (attr, char) lists."""
    return [play.shadow.row(y) for y in range(1, 26)]


def body(data):
    """The bytes the player reads: everything before the first Ctrl-Z."""
    k = data.find(b"\x1a")
    return data if k < 0 else data[:k]


def vga_bytes(rows):
    """Rows of (attr, char) as VGA text memory: character, then attribute."""
    out = bytearray()
    for row in rows:
        for a, c in row:
            out += bytes([c, a & 0x7F])
    return bytes(out)
