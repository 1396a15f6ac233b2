#!/usr/bin/env python3
"""Draws the game's first art and writes it into content/: the master palette
(content/palette.txt), and for each sprite a PNG sheet and its description
(content/sprites/*.png, *.sprite): the text font and the ground tile set (the menus'
art is drawn by make_menu_art.py, the play screen's by make_level_art.py). Deterministic (fixed
seeds, no clock); run it from the project folder after changing it and commit
what it writes:

    python3 tools/sprite_art/make_sprites.py

A sheet may then be edited by hand in any image editor; the builder reads the
PNG as it is. Running the script again draws it anew.
"""
import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from glyphs import GLYPHS  # noqa: E402

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
SPRITES = os.path.join(CONTENT, "sprites")

# The master palette: shade ramps, darkest first. Every sheet draws with these.
RAMPS = [
    ("ink", [0x141018]),
    ("grey", [0x2A2A32, 0x4A4A55, 0x6E6E7A, 0x9A9AA6, 0xC8C8D0]),
    ("white", [0xF4F4EC]),
    ("skin", [0x7A4E34, 0xB07850, 0xE0A878]),
    ("olive", [0x28321A, 0x3E4E26, 0x5E7036, 0x86964E]),
    ("green", [0x1A3E1E, 0x28582A, 0x3E7632, 0x5E9640, 0x86B456]),
    ("brown", [0x34220F, 0x54381E, 0x765230, 0x9C7646]),
    ("sand", [0xB0925A, 0xD0B67E, 0xE8D4A0]),
    ("blue", [0x101E3A, 0x1A3660, 0x28568E, 0x4A82BE, 0x82B4E2]),
    ("teal", [0x103838, 0x1E5654, 0x307A72]),
    ("red", [0x4A1010, 0x8A1E1E, 0xC83A28, 0xF07048]),
    ("gold", [0x7A5A10, 0xB88E1E, 0xE8C440, 0xFAE890]),
]
COLOURS = {}
ORDER = []
for ramp, shades in RAMPS:
    for i, rgb in enumerate(shades):
        name = ramp if len(shades) == 1 else "%s%d" % (ramp, i)
        COLOURS[name] = rgb
        ORDER.append(name)
assert len(ORDER) <= 64


def rgba(name):
    rgb = COLOURS[name]
    return (rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 255)


class Sheet:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[None] * w for _ in range(h)]

    def put(self, x, y, name):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = name

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else None

    def rect(self, x, y, w, h, name):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.put(i, j, name)

    def write(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for p in row:
                raw.extend(rgba(p) if p else (0, 0, 0, 0))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def outline(sheet, x0, y0, w, h, name="ink"):
    """Rings the drawn pixels of a cell with a dark outline, so that figures
    read against any ground."""
    edge = []
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if sheet.get(x, y) is None and any(
                    x0 <= x + dx < x0 + w and y0 <= y + dy < y0 + h and sheet.get(x + dx, y + dy) not in (None, name)
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                edge.append((x, y))
    for x, y in edge:
        sheet.put(x, y, name)


def write_text(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


HEADER = "# Written by tools/sprite_art/make_sprites.py; the syntax is in content/README.md (\"Sprites\")."


# ---------------------------------------------------------------- palette

def make_palette():
    lines = [
        "# The master palette: every sheet in content/sprites draws with these colours",
        "# only, in shade ramps from dark to light. Written by",
        "# tools/sprite_art/make_sprites.py.",
        "#",
        "#   colour  NAME  0xRRGGBB",
        "",
    ]
    for name in ORDER:
        lines.append("colour  %-8s 0x%06X" % (name, COLOURS[name]))
    write_text(os.path.join(CONTENT, "palette.txt"), lines)


# ---------------------------------------------------------------- font

FONT_ORDER = "?" + "".join(chr(c) for c in range(32, 127) if chr(c) != "?")
# The menus pick text colours by number: 1 the selected entry, 2 accents
# (headings, the extras entry, prompts), 3 a disabled entry, 4 a speaker's
# name, 5 the other entries; all read on the panels' dark blue.
TEXT_PALETTES = [  # palette number: ink colour (0 is the sheet's white)
    ("gold", "gold2"), ("accent", "red3"), ("grey", "grey2"), ("green", "green4"), ("light", "grey4"),
]


def quoted(ch):
    return '"\\\\"' if ch == "\\" else '"\\""' if ch == '"' else '"%s"' % ch


FONTS = [
    # name, bold, description
    ("font_text", False, [
        "# The text font: printable ASCII, 7 pixels from cap line to baseline, two",
        "# below for descenders and one for the shadow; lines 12 pixels apart.",
    ]),
    ("font_title", True, [
        "# The title font: the text font's letters drawn a pixel wider, for titles",
        "# and headings; the same glyph order, so both fonts share one character map.",
    ]),
]


def make_font(name, bold, about):
    cell_w, cell_h, per_row = 8 + (1 if bold else 0), 11, 16
    rows = (len(FONT_ORDER) + per_row - 1) // per_row
    sheet = Sheet(cell_w * per_row, cell_h * rows)
    glyph_lines = []
    widen = 1 if bold else 0
    for n, ch in enumerate(FONT_ORDER):
        bitmap = GLYPHS[ch]
        w = len(bitmap[0]) + widen
        cx, cy = (n % per_row) * cell_w, (n // per_row) * cell_h
        # Bold widens each stroke to the right, but never closes a one-pixel
        # gap between two strokes (so m, w and # stay open).
        def at(row, x):
            return 0 <= x < len(row) and row[x] == "#"
        ink = []
        for y, row in enumerate(bitmap):
            for x in range(len(row) + widen):
                if at(row, x) or (bold and at(row, x - 1) and not at(row, x + 1)):
                    ink.append((x, y))
        # Ink, then a shadow one pixel down and right for contrast on maps.
        for x, y in ink:
            sheet.put(cx + x + 1, cy + y + 1, "ink")
        for x, y in ink:
            sheet.put(cx + x, cy + y, "white")
        advance = w + 1 if ch != " " else 3 + widen
        if ink:
            glyph_lines.append("glyph %-5s %3d %3d %d %2d  %d  0 -7" % (quoted(ch), cx, cy, w + 1, len(bitmap) + 1, advance))
        else:
            glyph_lines.append("glyph %-5s   0   0 0  0  %d" % (quoted(ch), advance))
    sheet.write(os.path.join(SPRITES, name + ".png"))
    lines = [HEADER] + about + [
        "# Palettes are text colours: 0 white, then " +
        ", ".join("%d %s" % (i + 1, pal) for i, (pal, _) in enumerate(TEXT_PALETTES)) + ".",
        "# The first glyph, '?', stands in for characters the font does not hold.",
        "sheet   sprites/%s.png" % name,
        "master  palette.txt",
        "pixels  auto",
        "format  0x6505",
    ]
    for pal, ink_colour in TEXT_PALETTES:
        lines.append("palette %-6s white=%s" % (pal, ink_colour))
    lines += ["font    7 3 2 16", "#       CHAR    X   Y W  H  ADVANCE DX DY"] + glyph_lines
    write_text(os.path.join(SPRITES, name + ".sprite"), lines)


# ---------------------------------------------------------------- tiles

def periodic_noise(rnd, period=16, lattice=4):
    """Value noise on a lattice that wraps at the tile's edge, so a tile
    repeats without a seam."""
    n = period // lattice
    grid = [[rnd.random() for _ in range(n)] for _ in range(n)]

    def at(x, y):
        gx, gy = x / lattice, y / lattice
        x0, y0 = int(gx) % n, int(gy) % n
        fx, fy = gx - int(gx), gy - int(gy)
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[y0][x0] + (grid[y0][(x0 + 1) % n] - grid[y0][x0]) * sx
        b = grid[(y0 + 1) % n][x0] + (grid[(y0 + 1) % n][(x0 + 1) % n] - grid[(y0 + 1) % n][x0]) * sx
        return a + (b - a) * sy
    return at


def shade(ramp, value):
    shades = [n for n in ORDER if n.startswith(ramp) and n[len(ramp):].isdigit()]
    return shades[max(0, min(len(shades) - 1, int(value * len(shades))))]


TILES = ["grass", "grassFlowers", "dirt", "sand", "floor", "road", "waterA", "waterB",
         "wallTop", "wallFace", "crate", "grassEdge", "mud", "planks", "gravel", "waterEdge",
         "stream", "sandbagWall", "lowCover"]


def draw_tile(s, index, kind, rnd):
    ox, oy = (index % 8) * 16, (index // 8) * 16
    noise = periodic_noise(rnd)
    for y in range(16):
        for x in range(16):
            v = noise(x, y)
            speck = rnd.random()
            if kind in ("grass", "grassFlowers", "grassEdge"):
                name = shade("green", 0.15 + v * 0.7 + (0.2 if speck > 0.93 else 0) - (0.2 if speck < 0.05 else 0))
                if kind == "grassFlowers" and speck > 0.975:
                    name = "gold3" if speck > 0.99 else "white"
                if kind == "grassEdge" and y >= 12:
                    name = shade("brown", 0.3 + v * 0.5) if y > 12 or speck > 0.5 else name
            elif kind in ("dirt", "mud"):
                name = shade("brown", (0.1 if kind == "mud" else 0.35) + v * 0.5 + (0.25 if speck > 0.95 else 0))
            elif kind == "sand":
                name = shade("sand", 0.2 + v * 0.6 + (0.3 if speck > 0.96 else 0))
            elif kind == "gravel":
                name = shade("grey", 0.3 + v * 0.3 + (speck - 0.5) * 0.5)
            elif kind == "floor":
                # Slabs of 8 x 8 with their joint on the top and left only, so
                # joints meet the next tile's slabs.
                joint = x % 8 == 0 or y % 8 == 0
                name = "grey1" if joint else shade("grey", 0.45 + v * 0.35 + (0.15 if speck > 0.9 else 0))
            elif kind == "road":
                name = shade("grey", 0.2 + v * 0.3 + (0.2 if speck > 0.92 else 0))
            elif kind in ("waterA", "waterB", "waterEdge"):
                phase = 0 if kind != "waterB" else 8
                wave = math.sin((x + phase) * math.pi / 8 + y * math.pi / 4)
                name = "blue2" if wave > 0.85 else "blue4" if wave > 0.97 else shade("blue", 0.15 + v * 0.35)
                if kind == "waterEdge" and y < 3:
                    name = "sand1" if y < 2 else "sand0"
            elif kind == "wallTop":
                name = shade("grey", 0.55 + v * 0.3)
            elif kind == "wallFace":
                brick_row = y // 4
                joint = y % 4 == 3 or (x + (4 if brick_row % 2 else 0)) % 8 == 7
                name = "grey0" if joint else shade("red", 0.25 + v * 0.4)
            elif kind == "crate":
                border = x in (0, 15) or y in (0, 15)
                brace = abs(x - y) <= 1 or abs(x - (15 - y)) <= 1
                plank = y % 5 == 4
                name = "brown0" if border else "brown3" if brace and 2 < x < 13 and 2 < y < 13 else (
                    "brown1" if plank else shade("brown", 0.5 + v * 0.4))
            elif kind == "stream":
                # A deep, narrow stream running east and west between
                # grassy banks: too deep to wade.
                wave = math.sin(x * math.pi / 4 + y * 1.3)
                name = shade("blue", 0.05 + v * 0.3) if 2 < y < 13 else shade("green", 0.1 + v * 0.3)
                if 2 < y < 13 and wave > 0.9:
                    name = "blue3"
                if y in (2, 13):
                    name = "brown1"
            elif kind == "sandbagWall":
                # Two courses of sandbags, waist high, laid east and west.
                course = 0 if y < 8 else 1
                bx, by = (x + 4 * course) % 8, y % 8
                edge = bx == 7 or by == 7
                name = "brown1" if edge else "sand2" if by < 2 and bx < 5 else shade("sand", 0.1 + v * 0.6)
                if y == 15:
                    name = "brown0"
            elif kind == "lowCover":
                # Gravel in the shade of a low wall to its north.
                name = shade("grey", 0.3 + v * 0.3 + (speck - 0.5) * 0.5)
                if y < 3 or (y == 3 and speck > 0.5):
                    name = "grey0" if y < 2 else "grey1"
            elif kind == "planks":
                plank = y % 4 == 3 or (x + (8 if (y // 4) % 2 else 0)) % 16 == 15
                name = "brown1" if plank else shade("brown", 0.45 + v * 0.45)
            s.put(ox + x, oy + y, name)


def draw_tile_sheet(kinds, draw, seed, height, name):
    """The 16 x 16 tiles of kinds, eight to a row, on the sheet sprites/NAME.png."""
    rnd = random.Random(seed)
    s = Sheet(128, height)
    for i, kind in enumerate(kinds):
        draw(s, i, kind, rnd)
    s.write(os.path.join(SPRITES, name + ".png"))


def tile_frames(kinds):
    """A module and a frame for each tile of a sheet, in sheet order."""
    lines = []
    for i, kind in enumerate(kinds):
        lines.append("module %-13s image %3d %2d 16 16" % (kind, (i % 8) * 16, (i // 8) * 16))
    for kind in kinds:
        lines += ["frame %s" % kind, "piece %s 0 0" % kind]
    return lines


def make_tiles():
    draw_tile_sheet(TILES, draw_tile, 1729, 48, "tiles")
    lines = [
        HEADER,
        "# The ground tile set: 16 x 16 tiles, each one repeating without a seam",
        "# (its texture wraps at its edges). One frame per tile in sheet order; the",
        "# water tiles alternate in animation water. The sheet stays one PNG whose",
        "# palette is swapped: palette dusk darkens the greens and sands. stream",
        "# is water too deep to wade, sandbagWall a low wall and lowCover its foot.",
        "sheet   sprites/tiles.png",
        "master  palette.txt",
        "pixels  png",
        "palette dusk  green2=green1 green3=green2 green4=green3 sand1=sand0 sand2=sand1 blue2=blue1",
    ]
    lines += tile_frames(TILES)
    lines += ["animation water", "step waterA 4", "step waterB 4"]
    write_text(os.path.join(SPRITES, "tiles.sprite"), lines)


# The wild tile set: the marsh, the quarry and the keep's grounds share one
# sheet drawn in the quarry's daylight colours; its palettes recolour it for
# the marsh (greener earth, salt and reeds) and for the night under the keep.
WILD_TILES = ["earth", "pebbles", "tufts", "reeds", "mud", "deepWater", "shallows", "boardwalk",
              "flagstone", "rockTop", "rockFace", "rubble", "path", "salt", "keepWall", "shore"]


def draw_wild_tile(s, index, kind, rnd):
    ox, oy = (index % 8) * 16, (index // 8) * 16
    noise = periodic_noise(rnd)
    for y in range(16):
        for x in range(16):
            v = noise(x, y)
            speck = rnd.random()
            if kind in ("earth", "pebbles", "tufts"):
                name = shade("brown", 0.35 + v * 0.45 + (0.2 if speck > 0.95 else 0))
                if kind == "pebbles" and speck > 0.9:
                    name = "grey3" if speck > 0.96 else "grey2"
                if kind == "tufts":
                    # Tufts on a lattice that wraps, a blade or two each.
                    if ((x + 5 * (y // 8)) % 8 == 0 and y % 8 in (2, 3, 4)) or speck > 0.97:
                        name = "olive3" if y % 8 == 2 else "olive2"
            elif kind == "reeds":
                stem = (x * 5 + (y // 8) * 3) % 4 == 0 and v > 0.3
                name = shade("olive", 0.2 + v * 0.7) if stem else shade("teal", 0.1 + v * 0.5)
                if stem and y % 8 == 0:
                    name = "brown2"
            elif kind == "mud":
                name = shade("brown", 0.05 + v * 0.4 + (0.25 if speck > 0.96 else 0))
            elif kind in ("deepWater", "shallows", "shore"):
                wave = math.sin(x * math.pi / 8 + y * math.pi / 4)
                base = 0.0 if kind == "deepWater" else 0.35
                name = "teal2" if wave > 0.9 else shade("teal", base + v * 0.4)
                if kind == "shore" and y < 5:
                    name = shade("brown", 0.35 + v * 0.45) if y < 4 else "brown1"
            elif kind == "boardwalk":
                plank = x % 4 == 3 or (y + (8 if (x // 4) % 2 else 0)) % 16 == 15
                name = "brown0" if plank else shade("skin", 0.1 + v * 0.55)
            elif kind == "flagstone":
                # Stones of 8 x 8 with their joint on the top and left only,
                # so joints meet the next tile's stones.
                joint = x % 8 == 0 or (y + (0 if x < 8 else 4)) % 8 == 0
                name = "grey1" if joint else shade("grey", 0.4 + v * 0.35 + (0.15 if speck > 0.9 else 0))
            elif kind == "rockTop":
                name = shade("grey", 0.45 + v * 0.45 + (0.1 if speck > 0.9 else 0))
            elif kind == "rockFace":
                # Strata: bands that wrap at the tile's height.
                band = math.sin(y * math.pi / 4 + v * 2)
                name = "grey0" if band > 0.85 else shade("grey", 0.2 + v * 0.35)
            elif kind == "rubble":
                name = shade("grey", 0.25 + v * 0.6) if v > 0.45 else shade("brown", 0.2 + v * 0.4)
                if speck > 0.93:
                    name = "grey4"
            elif kind == "path":
                name = shade("sand", 0.1 + v * 0.5 + (speck - 0.5) * 0.4)
            elif kind == "salt":
                name = "white" if v > 0.6 and speck > 0.3 else shade("grey", 0.6 + v * 0.4)
            elif kind == "keepWall":
                row = y // 4
                joint = y % 4 == 3 or (x + (4 if row % 2 else 0)) % 8 == 7
                name = "grey0" if joint else shade("grey", 0.3 + v * 0.35)
            s.put(ox + x, oy + y, name)


def make_wild_tiles():
    draw_tile_sheet(WILD_TILES, draw_wild_tile, 2718, 32, "wild_tiles")
    lines = [
        HEADER,
        "# The wild tile set of the marsh, the quarry and the keep: 16 x 16 tiles,",
        "# each one repeating without a seam. One frame per tile in sheet order.",
        "# The sheet is drawn in the quarry's daylight (palette 0) and stays one",
        "# PNG whose palette is swapped: palette marsh turns the earth to peat, the",
        "# paths to trodden mud and the water green; palette night darkens all of it for",
        "# the keep and the hollow beneath it.",
        "sheet   sprites/wild_tiles.png",
        "master  palette.txt",
        "pixels  png",
        "palette marsh  brown0=olive0 brown1=olive0 brown2=olive1 brown3=olive2 sand0=brown1 sand1=brown2 "
        "sand2=brown3 teal0=green0 teal1=teal0 teal2=teal1",
        "palette night  brown0=ink brown1=grey0 brown2=grey0 brown3=grey1 grey1=grey0 grey2=grey1 "
        "grey3=grey2 grey4=grey2 white=grey3 olive2=olive1 olive3=olive2 sand0=grey1 sand1=grey2 "
        "sand2=grey2 teal0=blue0 teal1=blue0 teal2=blue1 skin0=brown0 skin1=brown1 skin2=brown2",
    ]
    lines += tile_frames(WILD_TILES)
    write_text(os.path.join(SPRITES, "wild_tiles.sprite"), lines)


if __name__ == "__main__":
    os.makedirs(SPRITES, exist_ok=True)
    make_palette()
    for font in FONTS:
        make_font(*font)
    make_tiles()
    make_wild_tiles()
