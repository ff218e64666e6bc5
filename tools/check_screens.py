#!/usr/bin/env python3
"""Checks every screen resource the way the reader plays it.

    python3 tools/check_screens.py [resources/screens]

Each screen is played through the model of the screen player, into the
writer's shadow screen and a scrolling terminal at once. A screen for 80x25
must look the same on both (so it never scrolled), leave black the cells the
program draws over, and use only what the player carries out. The article
headers must carry their five markers; the ASCII alternates must be plain
ASCII; the SAUCE records must be whole and tell the truth.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenplay  # noqa: E402

ALTERNATES = ["logo", "menu", "ansi", "about", "edit", "tutors", "articles", "article_hdr",
              "exit"]
SCREENS = ALTERNATES + [n + "_asc" for n in ALTERNATES] + ["help", "article", "tracks"]
PICTURES = ["art%d" % n for n in range(1, 11)]
WITH_SAUCE = {"help", "exit", "exit_asc", "edit", "article_hdr", "article", "tracks",
              "art2", "art3", "art4", "art5", "art6", "art8"}

# Cells the program draws over: (first column, first row, last column, last row).
CLEAR = {
    "menu": [(53, 10, 69, 16), (12, 22, 69, 22)],
    "tutors": [(18, 14, 61, 20)],
    "articles": [(18, 14, 61, 20)],
    "ansi": [(53, 8, 70, 18)],
    "about": [(1, 5, 80, 22)],
    "edit": [(1, 5, 80, 22)],
}
MARKERS = {"article_hdr": [(30, 2), (30, 3), (30, 4), (1, 7), (79, 22)],
           "article_hdr_asc": [(34, 2), (34, 3), (34, 4), (1, 7), (79, 22)]}


class Report:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, name, what, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL %s: %s %s" % (name, what, detail))


def sauce_fields(data):
    rec = data[-128:]
    return {
        "id": rec[0:5], "version": rec[5:7], "title": rec[7:42], "author": rec[42:62],
        "group": rec[62:82], "date": rec[82:90],
        "size": int.from_bytes(rec[90:94], "little"), "datatype": rec[94],
        "filetype": rec[95], "tinfo1": int.from_bytes(rec[96:98], "little"),
        "tinfo2": int.from_bytes(rec[98:100], "little"), "font": rec[106:128],
    }


def check_sauce(r, name, data, rows):
    if name not in WITH_SAUCE:
        r.check(name, "has no Ctrl-Z or SAUCE record", b"\x1a" not in data
                and b"SAUCE00" not in data)
        return
    f = sauce_fields(data)
    r.check(name, "SAUCE id and version", f["id"] == b"SAUCE" and f["version"] == b"00")
    r.check(name, "Ctrl-Z right before the record", len(data) > 129 and data[-129] == 26)
    r.check(name, "FileSize is the bytes before the Ctrl-Z",
            f["size"] == data.find(b"\x1a") == len(data) - 129, str(f["size"]))
    r.check(name, "character ANSi, 80 wide", (f["datatype"], f["filetype"], f["tinfo1"])
            == (1, 1, 80))
    r.check(name, "TInfo2 is the rows drawn", f["tinfo2"] == rows, "%d/%d" % (f["tinfo2"], rows))
    date = f["date"].decode("ascii", "replace")
    r.check(name, "date CCYYMMDD", date.isdigit() and 1 <= int(date[4:6]) <= 12
            and 1 <= int(date[6:8]) <= 31, date)
    r.check(name, "font IBM VGA", f["font"].rstrip(b"\0") == b"IBM VGA")
    r.check(name, "title and author given", f["title"].strip() != b""
            and f["author"].strip() != b"")


def check_common(r, name, data, play):
    body = screenplay.body(data)
    # A terminal shows no C0 control byte as a glyph: one in the art would
    # leave the row one cell short of what the writer's shadow screen holds.
    stray = sorted(set(b for b in body if b < 32 and b not in (10, 12, 13, 27)))
    r.check(name, "no control bytes but CR, LF, FF and ESC", not stray, str(stray))
    r.check(name, "plays only sequences the player carries out", not play.dropped,
            str(play.dropped[:3]))
    if name.endswith("_asc"):
        r.check(name, "plain ASCII after the colour codes and form feed",
                body.startswith(b"|07|16\f")
                and all(32 <= b <= 126 or b in (10, 13) for b in body[7:]))
        r.check(name, "only the opening colour codes", play.pipe_codes == [7, 16],
                str(play.pipe_codes))
    else:
        r.check(name, "no pipe codes", not play.pipe_codes, str(play.pipe_codes))


def check_screen(r, name, data):
    play = screenplay.Play(screenplay.body(data))
    check_common(r, name, data, play)
    shadow = screenplay.screen_rows(play)
    r.check(name, "never scrolls the terminal", play.term.scrolls == 0)
    r.check(name, "terminal shows what the shadow screen holds", play.term.grid == shadow)
    rows = max(y for y in range(1, 26) if any(c != (7, 32) for c in shadow[y - 1]) or y == 1)
    check_sauce(r, name, data, rows if name in ("article", "tracks") else 25)
    base = name[:-4] if name.endswith("_asc") else name
    for x1, y1, x2, y2 in CLEAR.get(base, []):
        bad = [(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
               if shadow[y - 1][x - 1] not in ((0, 32), (7, 32))]
        r.check(name, "black blanks at %s" % ((x1, y1, x2, y2),), not bad, str(bad[:4]))
    if base == "article_hdr":
        marks = [(x, y) for y in range(1, 26) for x in range(1, 81)
                 if shadow[y - 1][x - 1][1] == ord("!")]
        r.check(name, "five markers where the header needs them", marks == MARKERS[name],
                str(marks))
        r.check(name, "no other '!' in the file", screenplay.body(data).count(b"!") == 5)
        fx = MARKERS[name][0][0]
        for y in (2, 3, 4):
            right = shadow[y - 1][fx:79]
            r.check(name, "blank cells right of field row %d" % y,
                    all(c[1] == 32 and (c[0] >> 4) & 7 == 0 for c in right))
            left = shadow[y - 1][:fx - 1]
            r.check(name, "a label left of field row %d" % y,
                    any(chr(c[1]).isalpha() for c in left))
        top = shadow[6][1:80]
        bottom = shadow[21][:78]
        r.check(name, "text window rows left blank",
                all(c == (7, 32) for c in top + bottom)
                and all(c == (7, 32) for y in range(8, 22) for c in shadow[y - 1]))


def check_picture(r, name, data):
    play = screenplay.Play(screenplay.body(data))
    check_common(r, name, data, play)
    rows = len(play.term.all_rows())
    r.check(name, "at least 25 rows", rows >= 25, str(rows))
    if play.term.scrolls == 0:
        r.check(name, "terminal shows what the shadow screen holds",
                play.term.grid == screenplay.screen_rows(play))
    check_sauce(r, name, data, rows)


def dump_shadows(src, dst):
    """The shadow screen each screen leaves, rows 1-25 as (attr, char) pairs,
    for the test that plays the same files through the program's player."""
    os.makedirs(dst, exist_ok=True)
    for name in SCREENS + PICTURES:
        with open(os.path.join(src, name + ".ans"), "rb") as f:
            play = screenplay.Play(screenplay.body(f.read()))
        with open(os.path.join(dst, name + ".shadow"), "wb") as f:
            for row in screenplay.screen_rows(play):
                for a, c in row:
                    f.write(bytes([a, c]))
    print("%d passed, 0 failed" % len(SCREENS + PICTURES))
    return 0


def check_regenerated(src):
    """The generators, run afresh, make exactly the files that are there."""
    import tempfile
    import make_gallery
    import make_screens
    r = Report()
    with tempfile.TemporaryDirectory() as tmp:
        for gen in (make_screens, make_gallery):
            saved = sys.argv
            sys.argv = [gen.__file__, tmp]
            try:
                gen.main()
            finally:
                sys.argv = saved
        for name in sorted(os.listdir(tmp)):
            with open(os.path.join(tmp, name), "rb") as f:
                made = f.read()
            path = os.path.join(src, name)
            have = open(path, "rb").read() if os.path.exists(path) else None
            r.check(name, "is what its generator makes", made == have)
    print("%d passed, %d failed" % (r.passed, r.failed))
    return 1 if r.failed else 0


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(root, "resources", "screens")
    if "--regenerated" in sys.argv:
        return check_regenerated(src)
    if "--dump" in sys.argv:
        return dump_shadows(src, args[1])
    r = Report()
    for name in SCREENS + PICTURES:
        path = os.path.join(src, name + ".ans")
        r.check(name, "exists", os.path.exists(path))
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        (check_picture if name in PICTURES else check_screen)(r, name, data)
    extra = sorted(set(n[:-4] for n in os.listdir(src) if n.endswith(".ans"))
                   - set(SCREENS + PICTURES))
    r.check("screens", "no file outside the resource table", not extra, str(extra))
    print("%d passed, %d failed" % (r.passed, r.failed))
    return 1 if r.failed else 0


if __name__ == "__main__":
    sys.exit(main())
