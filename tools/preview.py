#!/usr/bin/env python3
"""Renders every screen resource as a PNG for review, as a reader's terminal
shows it after the player is done (a picture that scrolls is shown whole):
the play is dumped as VGA text memory and drawn by ansilove.

    python3 tools/preview.py [resources/screens] [build/preview]
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenplay  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "screens")
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "preview")
    os.makedirs(dst, exist_ok=True)
    names = sorted(n for n in os.listdir(src) if n.endswith(".ans"))
    sheet = []
    for name in names:
        with open(os.path.join(src, name), "rb") as f:
            play = screenplay.Play(screenplay.body(f.read()))
        rows = play.term.all_rows()
        with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as tmp:
            tmp.write(screenplay.vga_bytes(rows))
        out = os.path.join(dst, name[:-4] + ".png")
        subprocess.run(["ansilove", "-q", "-t", "bin", "-c", "80", "-o", out, tmp.name],
                       check=True)
        os.unlink(tmp.name)
        print(out)
        if len(rows) == 25:
            sheet.append(rows + [[(8, 0xC4)] * 80])
    # Contact sheets of the 80x25 screens, three to a page, for a quick look.
    for k in range(0, len(sheet), 3):
        rows = [r for s in sheet[k:k + 3] for r in s]
        with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as tmp:
            tmp.write(screenplay.vga_bytes(rows))
        out = os.path.join(dst, "sheet%02d.png" % (k // 3 + 1))
        subprocess.run(["ansilove", "-q", "-t", "bin", "-c", "80", "-o", out, tmp.name],
                       check=True)
        os.unlink(tmp.name)


if __name__ == "__main__":
    main()
