#!/usr/bin/env python3
"""The pictures of the promotion pack (content/promo/*.png), the glyph
records of its font (content/promo/font.glyphs) and the main menu's two
banners beside the promotion's entry (content/images/promo_banner_*.png),
drawn here with the master
palette (content/palette.txt) and the letters of the game's text font
(tools/sprite_art/glyphs.py). Deterministic: run it from the project folder
after changing it and commit what it writes:

    python3 tools/promo_art/make_promo_art.py
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sprite_art"))
from glyphs import GLYPHS  # noqa: E402

CONTENT = os.path.join(HERE, "..", "..", "content")
OUT = os.path.join(CONTENT, "promo")
IMAGES = os.path.join(CONTENT, "images")


def read_palette():
    colours = {}
    with open(os.path.join(CONTENT, "palette.txt")) as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[0] == "colour":
                colours[words[1]] = int(words[2], 16)
    return colours


COLOURS = read_palette()
# The font's letters: every printable character up to the capitals, as the
# module's texts are written in capitals.
FONT_CHARS = [chr(c) for c in range(32, 96) if chr(c) in GLYPHS and chr(c) != "\\"]
SCALE = 2
LINE = 20  # the space's height: the line height of the module's texts


class Picture:
    """An indexed picture; index 0 is transparent, the others are the
    palette's colours by name, numbered as first used."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.names = [None]
        self.px = [[0] * w for _ in range(h)]
        if fill:
            self.rect(0, 0, w, h, fill)

    def index(self, name):
        if name not in self.names:
            self.names.append(name)
        return self.names.index(name)

    def rect(self, x, y, w, h, name):
        i = self.index(name)
        for yy in range(max(0, y), min(self.h, y + h)):
            for xx in range(max(0, x), min(self.w, x + w)):
                self.px[yy][xx] = i

    def frame(self, x, y, w, h, name, t=1):
        self.rect(x, y, w, t, name)
        self.rect(x, y + h - t, w, t, name)
        self.rect(x, y, t, h, name)
        self.rect(x + w - t, y, t, h, name)

    def disc(self, cx, cy, r, name):
        i = self.index(name)
        for yy in range(cy - r, cy + r + 1):
            for xx in range(cx - r, cx + r + 1):
                if 0 <= xx < self.w and 0 <= yy < self.h and (xx - cx) ** 2 + (yy - cy) ** 2 <= r * r:
                    self.px[yy][xx] = i

    def triangle(self, points, name):
        i = self.index(name)
        (x0, y0), (x1, y1), (x2, y2) = points

        def side(ax, ay, bx, by, px, py):
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax)

        for yy in range(max(0, min(y0, y1, y2)), min(self.h, max(y0, y1, y2) + 1)):
            for xx in range(max(0, min(x0, x1, x2)), min(self.w, max(x0, x1, x2) + 1)):
                a = side(x0, y0, x1, y1, xx, yy)
                b = side(x1, y1, x2, y2, xx, yy)
                c = side(x2, y2, x0, y0, xx, yy)
                if (a >= 0 and b >= 0 and c >= 0) or (a <= 0 and b <= 0 and c <= 0):
                    self.px[yy][xx] = i

    def text(self, x, y, text, name, scale=SCALE):
        for ch in text:
            rows = GLYPHS[ch]
            for r, row in enumerate(rows):
                for c, cell in enumerate(row):
                    if cell == "#":
                        self.rect(x + c * scale, y + r * scale, scale, scale, name)
            x += (len(rows[0]) + 1) * scale

    def text_centred(self, cx, y, text, name, scale=SCALE):
        self.text(cx - text_width(text, scale) // 2, y, text, name, scale)

    def write(self, name, folder=OUT):
        palette = b""
        for n in self.names:
            rgb = 0 if n is None else n if isinstance(n, int) else COLOURS[n]
            palette += bytes([rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF])
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            raw.extend(row)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 3, 0, 0, 0))
        png += chunk(b"PLTE", palette) + chunk(b"tRNS", b"\x00")
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png)


def text_width(text, scale=SCALE):
    return sum((len(GLYPHS[ch][0]) + 1) * scale for ch in text) - scale


# ------------------------------------------------------------------ font


def make_font():
    """Glyphs side by side in rows; palette entry 1 is the letters' colour,
    which the module swaps for its highlight and red variants."""
    per_row = 16
    cells = []
    for ch in FONT_CHARS:
        cells.append((ch, (len(GLYPHS[ch][0]) + 1) * SCALE + 1))
    rows = [cells[i:i + per_row] for i in range(0, len(cells), per_row)]
    width = max(sum(w for _, w in row) for row in rows)
    pic = Picture(width, LINE * len(rows))
    pic.names.append(0xF4F4EC)  # entry 1: the letters as stored
    records = []
    for r, row in enumerate(rows):
        x = 0
        for ch, w in row:
            for gy, line in enumerate(GLYPHS[ch]):
                for gx, cell in enumerate(line):
                    if cell == "#":
                        for dy in range(SCALE):
                            for dx in range(SCALE):
                                pic.px[r * LINE + gy * SCALE + dy][x + gx * SCALE + dx] = 1
            records.append((ch, x, r * LINE, w, LINE))
            x += w
    pic.write("font.png")
    lines = ["# The glyphs of content/promo/font.png, written by tools/promo_art/make_promo_art.py.",
             "#   glyph  \"CHARACTER\"  X  Y  W  H   (a glyph advances W - 1)"]
    for ch, x, y, w, h in records:
        quoted = '"\\""' if ch == '"' else '"%s"' % ch
        lines.append("glyph  %-5s %3d %3d %2d %2d" % (quoted, x, y, w, h))
    with open(os.path.join(OUT, "font.glyphs"), "w") as f:
        f.write("\n".join(lines) + "\n")


# ------------------------------------------------------------- interface


def arrow(name, pointing_left, pressed, w, h):
    pic = Picture(w, h)
    colour = "gold2" if pressed else "blue2"
    if pointing_left:
        pic.triangle([(0, h // 2), (w - 1, 0), (w - 1, h - 1)], "ink")
        pic.triangle([(2, h // 2), (w - 2, 2), (w - 2, h - 3)], colour)
    else:
        pic.triangle([(w - 1, h // 2), (0, 0), (0, h - 1)], "ink")
        pic.triangle([(w - 3, h // 2), (1, 2), (1, h - 3)], colour)
    pic.write(name)


def key(name, label, fill):
    w = text_width(label) + 12
    pic = Picture(w, 20)
    pic.rect(1, 0, w - 2, 20, "ink")
    pic.rect(0, 1, w, 18, "ink")
    pic.rect(2, 2, w - 4, 16, fill)
    pic.text(6, 3, label, "white")
    pic.write(name)


def make_interface():
    arrow("arrow_left_back_pressed.png", True, True, 8, 16)
    arrow("arrow_left_back.png", True, False, 8, 16)
    arrow("arrow_right_back_pressed.png", False, True, 8, 16)
    arrow("arrow_right_back.png", False, False, 8, 16)
    arrow("arrow_left_pressed.png", True, True, 12, 24)
    arrow("arrow_left.png", True, False, 12, 24)
    arrow("arrow_right_pressed.png", False, True, 12, 24)
    arrow("arrow_right.png", False, False, 12, 24)
    key("key_back.png", "BACK", "grey1")
    key("key_open.png", "OPEN", "green1")
    header = Picture(240, 28, "blue1")
    header.frame(0, 0, 240, 28, "ink", 2)
    header.rect(2, 22, 236, 4, "blue0")
    header.text_centred(120, 6, "THORNVEIL", "gold2")
    header.write("header.png")
    home = Picture(32, 32)
    home.triangle([(16, 3), (2, 16), (30, 16)], "red1")
    home.rect(6, 16, 20, 13, "sand1")
    home.frame(6, 16, 20, 13, "ink")
    home.rect(13, 20, 6, 9, "brown1")
    home.write("icon_all.png")
    for name, fill in (("softkey_left.png", "grey0"), ("softkey_right.png", "grey0")):
        pic = Picture(72, 24, fill)
        pic.frame(0, 0, 72, 24, "ink", 2)
        pic.write(name)


# ----------------------------------------------------------------- pages


def panel(w, h, sky, ground):
    pic = Picture(w, h, sky)
    pic.frame(0, 0, w, h, "ink", 2)
    return pic


def make_missions():
    pic = panel(280, 220, "green1", "green2")
    for i, (x, y) in enumerate([(40, 150), (90, 110), (150, 130), (200, 80), (245, 120)]):
        if i:
            px, py = prev
            steps = 24
            for s in range(steps + 1):
                if s % 3 != 2:
                    pic.rect(px + (x - px) * s // steps - 1, py + (y - py) * s // steps - 1, 3, 3, "sand1")
        prev = (x, y)
        pic.disc(x, y, 7, "ink")
        pic.disc(x, y, 5, "red2" if i == 4 else "gold2")
    for x, y in [(30, 60), (120, 170), (180, 190), (60, 100), (230, 170)]:
        pic.disc(x, y, 9, "green0")
        pic.disc(x - 2, y - 2, 5, "green3")
    pic.rect(2, 2, 276, 34, "ink")
    pic.text_centred(140, 10, "MISSIONS", "gold2")
    pic.rect(2, 184, 276, 34, "ink")
    pic.text_centred(140, 192, "NINE MAPS TO CLEAR", "white")
    pic.write("page_missions.png")


def make_controls():
    pic = panel(280, 220, "grey0", "grey1")
    pic.text_centred(140, 10, "CONTROLS", "gold2")
    for label, x, y in [("^", 60, 60), ("<", 30, 90), (">", 90, 90), ("V", 60, 120)]:
        pic.rect(x - 14, y - 12, 28, 26, "ink")
        pic.rect(x - 12, y - 10, 24, 22, "grey3")
        pic.text_centred(x, y - 7, label if label in GLYPHS else "^", "ink")
    pic.text(120, 70, "MOVE, AIM", "white")
    pic.text(120, 90, "AND PICK", "white")
    pic.rect(22, 146, 80, 26, "ink")
    pic.rect(24, 148, 76, 22, "red1")
    pic.text_centred(62, 152, "ENTER", "white")
    pic.text(120, 152, "FIRE, OPEN", "white")
    pic.text_centred(140, 182, "F1 F2: SOFT KEYS", "grey4")
    pic.text_centred(140, 200, "ESC: QUIT", "grey4")
    pic.write("page_controls.png")


def make_source():
    pic = panel(280, 220, "blue0", "blue1")
    pic.text_centred(140, 10, "THE SOURCE", "gold2")
    pic.rect(30, 44, 220, 120, "ink")
    pic.rect(32, 46, 216, 116, "grey0")
    code = ["RUNTIME/", "PLATFORM/", "CLASSLIB/", "FRAMEWORK/", "GAME/  WORLD/", "PROMO/"]
    for i, line in enumerate(code):
        pic.text(44, 54 + i * 17, line, "green4" if i == 5 else "grey4")
    pic.text_centred(140, 176, "EVERY LINE OF IT", "white")
    pic.text_centred(140, 196, "IS YOURS TO READ", "white")
    pic.write("page_source.png")


def make_more():
    pic = panel(280, 150, "teal1", "teal2")
    pic.text_centred(140, 14, "MORE TO FIND", "gold2")
    for i, x in enumerate(range(40, 260, 44)):
        pic.rect(x - 14, 48, 28, 60, "ink")
        pic.rect(x - 12, 50, 24, 56, ["red2", "gold1", "green2", "blue3", "sand1"][i % 5])
    pic.write("page_more.png")
    badge = Picture(text_width("SDL EDITION") + 16, 24, "red1")
    badge.frame(0, 0, badge.w, 24, "ink", 2)
    badge.text(8, 5, "SDL EDITION", "white")
    badge.write("setup_sdl.png")


def make_home():
    pic = panel(300, 190, "ink", "grey0")
    pic.frame(6, 6, 288, 178, "blue2", 2)
    pic.write("page_home.png")


def make_icons():
    # List 0: one marker per mission shown; list 1: one key per control.
    for n, colour in ((1, "gold2"), (2, "gold1"), (3, "red2")):
        pic = Picture(32, 32)
        pic.disc(16, 16, 14, "ink")
        pic.disc(16, 16, 12, colour)
        pic.text_centred(17, 9, str(n), "ink")
        pic.write("icon_mission_%d.png" % n)
    for name, label in (("move", "^"), ("aim", "+"), ("fire", "!")):
        pic = Picture(32, 32)
        pic.rect(2, 2, 28, 28, "ink")
        pic.rect(4, 4, 24, 24, "grey3")
        pic.text_centred(16, 9, label, "ink")
        pic.write("icon_%s.png" % name)


# ------------------------------------------------------------- banners


def banner(name, label):
    """A tag pointing left at the menu entry it stands beside, blinking
    there until the first visit. The menu draws it anchored at its left
    end, centred on the entry's row."""
    w, h = text_width(label, 1) + 14, 13
    pic = Picture(w, h)
    pic.triangle([(0, h // 2), (6, 0), (6, h - 1)], "ink")
    pic.rect(6, 0, w - 6, h, "ink")
    pic.triangle([(2, h // 2), (7, 2), (7, h - 3)], "red2")
    pic.rect(7, 1, w - 8, h - 2, "red2")
    pic.text(10, 3, label, "white", 1)
    pic.write(name, IMAGES)


def make_banners():
    # Beside a narrow entry there is room for a word; a wide entry's banner
    # stands below it, where a longer one fits.
    banner("promo_banner_narrow.png", "NEW")
    banner("promo_banner_wide.png", "NEW PAGES")


def main():
    os.makedirs(OUT, exist_ok=True)
    make_font()
    make_interface()
    make_missions()
    make_controls()
    make_source()
    make_more()
    make_home()
    make_icons()
    make_banners()


if __name__ == "__main__":
    main()
