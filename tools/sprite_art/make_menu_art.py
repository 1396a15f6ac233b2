#!/usr/bin/env python3
"""Draws the art of the game-flow screens and writes it into content/: the
interface sprite the widgets and menus draw (sprites/interface.*), the
studio's opening animation (sprites/studio.*), the title picture
(sprites/title.*), the supply icons the help page and the field report show
(sprites/pickups.*) and the picture behind the splash and the menus
(images/menu_background.png). Deterministic (fixed seeds, no clock); run it
from the project folder after changing it and commit what it writes:

    python3 tools/sprite_art/make_menu_art.py

Where a frame is drawn and what surrounds it comes from the screens: each
frame's comment in the descriptions says where the screen puts it, and the
offsets of its pieces place it there.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from glyphs import GLYPHS  # noqa: E402
from make_sprites import COLOURS, SPRITES, CONTENT, Sheet, outline, write_text  # noqa: E402

HEADER = "# Written by tools/sprite_art/make_menu_art.py; the syntax is in content/README.md (\"Sprites\")."

# The panels of every screen share one fill, so that the covers of the
# animated pieces and arrows match whichever panel they are drawn on.
PANEL_FILL = "blue1"
PANEL_EDGE = ["ink", "gold1", "blue0"]  # outside in


def argb(name):
    return "0xFF%06X" % COLOURS[name]


class Packer:
    """Places image modules on a sheet, in shelves from the top left."""

    def __init__(self, sheet):
        self.sheet, self.x, self.y, self.shelf = sheet, 0, 0, 0

    def place(self, w, h):
        if self.x + w > self.sheet.w:
            self.x, self.y, self.shelf = 0, self.y + self.shelf + 1, 0
        at = (self.x, self.y)
        assert self.y + h <= self.sheet.h, "sheet full"
        self.x += w + 1
        self.shelf = max(self.shelf, h)
        return at


class SpriteDoc:
    """The records of one sprite description: modules (image and shape),
    frames with their pieces, animations with their steps."""

    def __init__(self, sheet=None):
        self.sheet = sheet
        self.packer = Packer(sheet) if sheet else None
        self.modules, self.module_lines, self.frames, self.animations = {}, [], [], []

    def image(self, name, w, h, draw):
        x, y = self.packer.place(w, h)
        draw(self.sheet, x, y)
        self.modules[name] = True
        self.module_lines.append("module %-14s image %3d %3d %3d %3d" % (name, x, y, w, h))
        return name

    def image_slices(self, name, w, h, draw):
        """A picture larger than one module may be (3780 pixels), drawn once
        and cut into upright slices; returns (module, x offset) pairs."""
        x, y = self.packer.place(w, h)
        draw(self.sheet, x, y)
        step = 3780 // h
        slices = []
        for k, left in enumerate(range(0, w, step)):
            part = "%s%d" % (name, k)
            self.modules[part] = True
            self.module_lines.append("module %-14s image %3d %3d %3d %3d" % (part, x + left, y, min(step, w - left), h))
            slices.append((part, left))
        return slices

    def fill(self, colour, w, h):
        name = "f%s%dx%d" % (colour, w, h)
        if name not in self.modules:
            self.modules[name] = True
            self.module_lines.append("module %-14s fill %s %d %d" % (name, argb(colour), w, h))
        return name

    def frame(self, name, pieces, comment=None, bounds=None):
        self.frames.append((name, pieces, comment, bounds))
        return len(self.frames) - 1

    def animation(self, name, steps, comment=None):
        self.animations.append((name, steps, comment))

    def lines(self):
        out = list(self.module_lines)
        for name, pieces, comment, bounds in self.frames:
            if comment:
                out.append("# %d: %s" % (len([l for l in out if l.startswith("frame ")]), comment))
            out.append("frame %s%s" % (name, "" if not bounds else " %d %d %d %d" % bounds))
            for p in pieces:
                if p[0] == "nest":
                    out.append("nest  %s %d %d" % p[1:])
                elif p[0] == "hit":
                    out.append("hit %d %d %d %d" % p[1:])
                else:
                    module, x, y = p[:3]
                    assert -128 <= x <= 127 and -128 <= y <= 127, (name, p)
                    out.append("piece %s %d %d%s" % (module, x, y, " " + p[3] if len(p) > 3 else ""))
        for name, steps, comment in self.animations:
            if comment:
                out.append("# %s" % comment)
            out.append("animation %s" % name)
            for frame, time in steps:
                out.append("step %s %d" % (frame, time))
        return out


# ---------------------------------------------------------------- drawing

def glyph_ink(ch):
    rows = GLYPHS[ch]
    return [(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"], len(rows[0]), len(rows)


def text_size(text, scale, bold):
    w = 0
    for ch in text:
        w += (len(GLYPHS[ch][0]) + (1 if bold else 0) + 1) * scale
    return w - scale, 7 * scale


def draw_text(s, x0, y0, text, scale, colour, bold=False, shade=None):
    """Letters of the text font, each pixel a scale x scale block; `shade`
    colours the lower half of each letter for a two-tone face."""
    x = x0
    for ch in text:
        ink, w, _ = glyph_ink(ch)
        for gx, gy in ink:
            for bx in range(1 + (1 if bold else 0)):
                for j in range(scale):
                    for i in range(scale):
                        c = shade if shade and gy * scale + j >= 4 * scale else colour
                        s.put(x + (gx + bx) * scale + i, y0 + gy * scale + j, c)
        x += (w + (1 if bold else 0) + 1) * scale


def disc(s, cx, cy, r, colour):
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                s.put(x, y, colour)


def pattern(rows, mapping):
    def draw(s, x0, y0):
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c in mapping:
                    s.put(x0 + x, y0 + y, mapping[c])
    return draw, len(rows[0]), len(rows)


def add_pattern(doc, name, rows, mapping):
    draw, w, h = pattern(rows, mapping)
    return doc.image(name, w, h, draw)


def box(doc, x, y, w, h, fill=PANEL_FILL, edge=PANEL_EDGE, studs=None):
    """A panel: rings of the edge colours from the outside in, then the fill;
    studs at the corners when given."""
    pieces = []
    for i, colour in enumerate(edge + [fill]):
        pieces.append((doc.fill(colour, w - 2 * i, h - 2 * i), x + i, y + i))
    if studs:
        # Studs that a piece offset cannot reach are left out.
        for sx, sy in ((x - 1, y - 1), (x + w - 4, y - 1), (x - 1, y + h - 4), (x + w - 4, y + h - 4)):
            if -128 <= sx <= 127 and -128 <= sy <= 127:
                pieces.append((studs, sx, sy))
    return pieces


def tall_box(doc, x, y, w, h, split, fill=PANEL_FILL, edge=PANEL_EDGE, studs=None):
    """A panel taller than a module may be (255): an upper and a lower part
    overlapping by two rows, ring by ring, so that the fill hides the seam."""
    pieces = []
    lower = y + split - 2
    for i, colour in enumerate(edge + [fill]):
        pieces.append((doc.fill(colour, w - 2 * i, split - i), x + i, y + i))
        pieces.append((doc.fill(colour, w - 2 * i, y + h - i - lower), x + i, lower))
    if studs:
        for sx, sy in ((x - 1, y - 1), (x + w - 4, y - 1)):
            pieces.append((studs, sx, sy))
    return pieces


def rule(doc, x, y, w, diamond):
    """A gold rule with a diamond in its middle: the swinging pieces above and
    below a list."""
    pieces = [(doc.fill("ink", w, 3), x, y - 1), (doc.fill("gold2", w - 2, 1), x + 1, y)]
    pieces.append((diamond, x + w // 2 - 4, y - 4))
    return pieces


# ---------------------------------------------------------------- interface

STUD = [".##.", "#oo#", "#oO#", ".##."]
DIAMOND = ["....#....", "...#o#...", "..#oOo#..", ".#oOOOo#.", "..#oOo#..", "...#o#...", "....#...."]
ARROW = ["#....", "##...", "#o#..", "#oo#.", "#ooo#", "#oo#.", "#o#..", "##...", "#...."]
TICK = ["..........#", ".........##", "........##.", "#......##..", "##....##...", ".##..##....",
        "..####.....", "...##......"]
BACK = ["...#.......", "..##.......", ".#########.", "##########.", ".##......#.", "..#......#.",
        ".........#.", "..#######.."]
COIN = ["..####..", ".#oooo#.", "#oOOoo.#", "#oOooo.#", "#oOooo.#", "#ooooo.#", ".#o..o#.", "..####.."]
RELIC = ["..#..", ".#o#.", "#oOo#", "#ooo#", ".#o#.", "..#.."]
LOCK = ["..###..", ".#...#.", ".#...#.", "#######", "#ooooo#", "#oo.oo#", "#oo.oo#", "#######"]
ARMOUR = ["##...##", "#o###o#", "#ooooo#", "#ooOoo#", ".#oOo#.", "..#o#..", "...#..."]
PISTOL = ["############.", "#oooooooooo#.", "#oooooooooo#.", "#####o##o###.", "....#oo#.....",
          "...#oo#......", "...####......"]
RIFLE = ["...........................", "######################.....", "#oooooooooooooooooooooo####",
         "#oooooooooooooooooooooooooo#", "####ooo######o#######oo####", "...#ooo#....#o#.....#oo#...",
         "...#####....###......####.."]
SNIPER = ["......#####.....................", ".....#ooooo#....................",
          "##########################......", "#oooooooooooooooooooooooooo#####",
          "####oooo#######o##############..", "...#oooo#....#oo#...............", "...######....####..............."]
SHOTGUN = ["........................", "######################..", "#ooooooooooooooooooooo##",
           "#####ooo###oooooo######.", "....#ooo#..######......", "....#####..............."]
CARTRIDGE = [".###.", "#OOO#", "#ooo#", "#ooo#", "#ooo#", "#ooo#", "#ooo#", "#BBB#", "#####"]
SHELL = ["######", "#oooo#", "#OOOO#", "#oooo#", "#oooo#", "#oooo#", "#BBBB#", "#BBBB#", "######"]
GRENADE_ICON = ["...##...", "..#oo#..", ".######.", "#oOoooo#", "#oOoooo#", "#oooooo#", "#oooooo#", ".######."]
BULLETS = ["............", ".#.#.#.#.#..", "#O#O#O#O#O#.", "#o#o#o#o#o#.", "#o#o#o#o#o#.", "###########."]
MARKER = ["....#######....", "..##ooooooo##..", ".#oo.......oo#.", "#o...........o#", ".#oo.......oo#.",
          "..##ooooooo##..", "....#######...."]
CROSS = ["#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"]
# Over the player's head when a mission marks him: a point downward.
PLAYER_MARK = ["###########", "#OOOOOOOOO#", ".#Ooooo--#.", "..#Ooo--#..", "...#Oo-#...", "....#o#....",
               ".....#....."]
SIGHT = ["....#....", "....#....", ".........", "##.....##", ".........", "....#....", "....#...."]


def digit_module(doc, d):
    ink, w, h = glyph_ink(str(d))

    def draw(s, x0, y0):
        for x, y in ink:
            s.put(x0 + x + 1, y0 + y + 1, "ink")
        for x, y in ink:
            s.put(x0 + x, y0 + y, "white")
    return doc.image("digit%d" % d, w + 1, h + 1, draw)


def keycap_module(doc, d):
    ink, w, h = glyph_ink(str(d))

    def draw(s, x0, y0):
        for y in range(15):
            for x in range(15):
                corner = (x in (0, 14)) and (y in (0, 14))
                if corner:
                    continue
                rim = x in (0, 14) or y in (0, 14)
                s.put(x0 + x, y0 + y, "ink" if rim else "grey4" if y < 3 else "grey3" if y < 11 else "grey2")
        for gx, gy in ink:
            s.put(x0 + 5 + gx, y0 + 4 + gy, "ink")
    return doc.image("key%d" % d, 15, 15, draw)


def make_interface():
    s = Sheet(128, 96)
    doc = SpriteDoc(s)
    gold = {"#": "ink", "o": "gold1", "O": "gold3"}
    stud = add_pattern(doc, "stud", STUD, gold)
    diamond = add_pattern(doc, "diamond", DIAMOND, {"#": "ink", "o": "gold1", "O": "gold3"})
    arrow = add_pattern(doc, "arrow", ARROW, {"#": "ink", "o": "gold2"})
    tick = add_pattern(doc, "tick", TICK, {"#": "green4"})
    back = add_pattern(doc, "back", BACK, {"#": "red3"})
    coin = add_pattern(doc, "coin", COIN, {"#": "ink", "o": "gold2", "O": "gold3", ".": "gold0"})
    relic_found = add_pattern(doc, "relicFound", RELIC, {"#": "ink", "o": "blue3", "O": "blue4"})
    relic_paid = add_pattern(doc, "relicPaid", RELIC, {"#": "ink", "o": "gold2", "O": "gold3"})
    lock = add_pattern(doc, "lock", LOCK, {"#": "ink", "o": "gold1", ".": "gold0"})
    armour = add_pattern(doc, "armour", ARMOUR, {"#": "ink", "o": "grey3", "O": "white"})
    pistol = add_pattern(doc, "pistol", PISTOL, {"#": "ink", "o": "grey3"})
    rifle = add_pattern(doc, "rifle", RIFLE, {"#": "ink", "o": "grey3"})
    cross = add_pattern(doc, "cross", CROSS, {"#": "red3"})
    sight = add_pattern(doc, "sight", SIGHT, {"#": "green4"})
    sight_blocked = add_pattern(doc, "sightBlocked", SIGHT, {"#": "red3"})
    dot = add_pattern(doc, "dot", [".#.", "#o#", ".#."], {"#": "ink", "o": "white"})
    digits = [digit_module(doc, d) for d in range(10)]
    keys = [keycap_module(doc, d) for d in range(1, 10)]
    blank = "blank"
    doc.modules[blank] = True
    doc.module_lines.append("module %-14s empty 1 1" % blank)
    big_tick = add_pattern(doc, "bigTick", [r.replace(".", " ") for r in TICK], {"#": "green4"})
    metal = {"#": "ink", "o": "grey3"}
    sniper = add_pattern(doc, "sniper", SNIPER, metal)
    shotgun = add_pattern(doc, "shotgun", SHOTGUN, {"#": "ink", "o": "brown3"})
    cartridge = add_pattern(doc, "cartridge", CARTRIDGE, {"#": "ink", "o": "gold2", "O": "gold3", "B": "gold0"})
    cartridge_out = add_pattern(doc, "cartridgeOut", CARTRIDGE, {"#": "grey1"})
    shell = add_pattern(doc, "shell", SHELL, {"#": "ink", "o": "red2", "O": "red3", "B": "gold1"})
    shell_out = add_pattern(doc, "shellOut", SHELL, {"#": "grey1"})
    grenade_icon = add_pattern(doc, "grenadeIcon", GRENADE_ICON, {"#": "ink", "o": "olive2", "O": "olive3"})
    bullets = add_pattern(doc, "bullets", BULLETS, {"#": "ink", "o": "gold1", "O": "gold3"})
    marker = add_pattern(doc, "marker", MARKER, {"#": "ink", "o": "gold2"})
    player_mark = add_pattern(doc, "playerMark", PLAYER_MARK, {"#": "ink", "O": "gold3", "o": "gold2", "-": "gold1"})

    # The HUD's weapon area, drawn at the bottom left corner (0, 320) into
    # the 33 rows under the play view: a panel, the weapon's picture, its
    # loaded rounds at the top; the grenade count at (79 or 58, 308) and the
    # three digits of the rounds carried at (46, 308) follow as digits.
    def hud_panel():
        return [(doc.fill("ink", 100, 33), 0, -33), (doc.fill("gold1", 98, 31), 1, -32),
                (doc.fill("blue0", 96, 29), 2, -31), (doc.fill("blue1", 94, 16), 3, -30)]

    def hud_counts(grenade_x, totals):
        pieces = [(grenade_icon, grenade_x - 10, -12)]
        if totals:
            pieces.append((bullets, 33, -11))
        return pieces

    def spare(n):
        # One comment for a run of spares.
        after_spare = doc.frames and doc.frames[-1][0].startswith("spare")
        return doc.frame("spare%d" % n, [], None if after_spare else "not drawn by any screen")

    # 0-9: the HUD's currency digits, drawn from their top left.
    for d in range(10):
        doc.frame("digit%d" % d, [(digits[d], 0, 0)], "digit %d of the HUD's coin count, from its top left" % d if d == 0 else None)
    doc.frame("takedownMark", [(diamond, -4, -3)], "the mark over a soldier within reach of a takedown")
    spare(11)
    doc.frame("softRightIcon", [(back, -14, -12)], "the right soft key's icon, drawn at the bottom right corner")
    doc.frame("softLeftIcon", [(tick, 3, -12)], "the left soft key's icon, drawn at the bottom left corner")
    # 14-22: the scoped rifle with 8 down to 0 rounds loaded (frame 22 - loaded).
    for n in range(14, 23):
        loaded = 22 - n
        pips = [(cartridge if k < loaded else cartridge_out, 4 + 6 * k, -30) for k in range(8)]
        doc.frame("hudScoped%d" % loaded, hud_panel() + pips + [(sniper, 60, -27)] + hud_counts(58, False),
                  "14-22: the HUD with the scoped rifle, 8 down to 0 rounds loaded; the grenade count at x 58"
                  if n == 14 else None)
    # 23, 24: the rifle's bar: the empty gauge, and the full gauge the HUD cuts
    # to the rounds loaded (4, 290, loaded x 59 / 30 + 2, 9).
    doc.frame("hudRifle", hud_panel() + [(doc.fill("ink", 63, 11), 3, -31), (doc.fill("grey0", 61, 9), 4, -30),
                                          (rifle, 68, -28)] + hud_counts(79, True),
              "23: the HUD with the rifle or a mounted gun: the empty gauge; grenades at x 79, rounds at x 46")
    doc.frame("hudRifleGauge", [(doc.fill("gold1", 61, 9), 4, -30), (doc.fill("gold3", 61, 2), 4, -30),
                                (doc.fill("gold0", 61, 1), 4, -22)],
              "24: the gauge full, drawn over frame 23 and cut to the rounds loaded")
    spare(25)
    spare(26)
    # 27: the dialogue box at (screen width / 2 + 40, screen height + slide):
    # the speaker's name sits on its top band, the lines below it.
    dialogue = box(doc, -122, -74, 244, 72, studs=stud)
    dialogue += [(doc.fill("blue0", 236, 14), -118, -70)]
    doc.frame("dialogueBox", dialogue, "the dialogue box, drawn at (200, 320 + slide)")
    # 28: the pause panel at the screen centre under the heading at y 25:
    # the coin plate (count at 117, 91), the relics' sockets, the armour
    # bar's empty slots under frame 30 (from x 94), the list on the left
    # (text at x 110, rows from 178), the weapons on the right (counts at
    # 217, 175 and 217, 212).
    pause = box(doc, -127, -122, 254, 250, studs=stud)
    pause += box(doc, -78, -74, 70, 18, fill="blue0", edge=["ink"])
    pause += [(coin, -73, -69)]
    # The eight relics sit in two rows of four from (91, 108), 11 px apart,
    # odd ones 2 px higher: a socket under each, so a missing one shows.
    for i in range(8):
        pause += [(doc.fill("blue0", 5, 6), -69 + 11 * (i % 4) - 2, -52 + (14 if i >= 4 else 0) - 2 * (i % 2) - 3)]
    pause += [(armour, -81, -30)]
    for k in range(10):
        pause += [(doc.fill("blue0", 5, 7), -66 + 6 * k, -30)]
    pause += [(doc.fill("gold1", 230, 1), -115, -15)]
    pause += box(doc, 36, -8, 86, 122, fill="blue0", edge=["ink"])
    pause += [(pistol, 51, 0), (rifle, 44, 37)]
    doc.frame("pausePanel", pause, "the pause panel, drawn at the screen centre")
    doc.frame("loadingPanel", box(doc, -120, -86, 240, 150, studs=stud),
              "the loading screen's panel at (160, 170): heading at 126, title text from 128")
    doc.frame("armourBar", [(doc.fill("gold2", 5, 7), -66 + 6 * k, -30) for k in range(10)],
              "the armour upgrades over the pause panel's slots, clipped to 6 px per upgrade")
    spare(31)
    doc.frame("scrollHighlight", [(doc.fill("ink", 142, 15), -121, -8), (doc.fill("blue2", 140, 13), -120, -7),
                                  (doc.fill("gold2", 140, 1), -120, -7)],
              "the pause list's selected row, behind the text centred at x 110")
    # 33-38: the shotgun with 5 down to 0 shells loaded (frame 38 - loaded);
    # 37 also shows the one round of a scripted scope shot.
    for n in range(33, 39):
        loaded = 38 - n
        pips = [(shell if k < loaded else shell_out, 4 + 8 * k, -30) for k in range(5)]
        doc.frame("hudShotgun%d" % loaded, hud_panel() + pips + [(shotgun, 68, -27)] + hud_counts(79, True),
                  "33-38: the HUD with the shotgun, 5 down to 0 shells loaded; grenades at x 79, rounds at x 46"
                  if n == 33 else None)
    # 39, 40: the mark over a player a mission points out, drawn at his
    # feet: its point a few pixels over his head (39 px tall), bobbing.
    doc.frame("playerMarkHigh", [(player_mark, -5, -51)], "the mark over the player, bobbing (40 too); drawn at his feet")
    doc.frame("playerMarkLow", [(player_mark, -5, -50)])
    for n in range(41, 55):
        spare(n)
    doc.frame("throwDot", [(dot, -1, -1)], "a dot of the throw preview")
    for n in range(56, 65):
        spare(n)
    doc.frame("frameBottom", rule(doc, -90, 0, 180, diamond), "the piece swinging under a list or question")
    doc.frame("arrowRight", [(arrow, -2, -4)], "the arrow to the next mission or page")
    for n in range(67, 75):
        spare(n)
    # 75: the menu panel at (160, 155): a title band behind text 39 at y 77
    # that ends above the highest swing of the rule over seven rows (y 86),
    # then the list (centred on y 160 or 185) between the swinging rules.
    menu = box(doc, -122, -95, 244, 195, studs=stud)
    menu += [(doc.fill("blue0", 236, 21), -118, -91), (doc.fill("gold1", 236, 1), -118, -70)]
    doc.frame("menuPanel", menu, "the menu panel, drawn at (160, 155)")
    spare(76)
    doc.frame("frameTop", rule(doc, -90, 0, 180, diamond), "the piece swinging over a list or question")
    doc.frame("arrowLeft", [(arrow, -3, -4, "x")], "the arrow to the previous mission or page")
    cover_rule = [(doc.fill(PANEL_FILL, 180, 9), -90, -4)]
    cover_arrow = [(doc.fill(PANEL_FILL, 6, 9), -3, -4)]
    doc.frame("frameBottomCover", cover_rule, "covers frame 65 where it was drawn last")
    doc.frame("arrowRightCover", cover_arrow, "covers frame 66 where it was drawn last")
    doc.frame("frameTopCover", cover_rule, "covers frame 77 where it was drawn last")
    doc.frame("arrowLeftCover", cover_arrow, "covers frame 78 where it was drawn last")
    # 83: the mission panel's body, placed 60 px above the point it is drawn
    # at, so that frame 85 reaches the top of the screen.
    body = box(doc, -126, -96, 252, 186, studs=stud)
    body += [(doc.fill("blue0", 244, 28), -122, -92), (doc.fill("gold1", 244, 1), -122, -64)]
    doc.frame("missionPanelBody", body, "the mission panel's body, nested in frame 85")
    # 84: the help panel at (160, 116) in the menus (117 in game), from the
    # top of the screen down: heading at 38, page title at 82 between the
    # arrows at 80, counter at 277.
    helpp = tall_box(doc, -126, -112, 252, 288, 150, studs=stud)
    helpp += [(doc.fill("blue0", 244, 40), -122, -108), (doc.fill("gold1", 244, 1), -122, -68)]
    helpp += [(doc.fill("gold1", 160, 1), -80, -24)]
    doc.frame("helpPanel", helpp, "the help panel, drawn at (160, 116)")
    # 85: the mission panel at the screen centre, from the top of the screen:
    # the title at (67, 26) on its band, the heading at y 55 between the
    # arrows at 51, the summary from (60, 75).
    doc.frame("missionPanel", [("nest", "missionPanelBody", 0, -60)], "the mission panel, drawn at the screen centre")
    for d in range(9):
        doc.frame("keyCap%d" % (d + 1), [(keys[d], -7, -7)],
                  "the keypad keys a key event asks for, above the player" if d == 0 else None)
    doc.frame("keyTick", [(big_tick, -5, -4)], "a key event answered in time")
    doc.frame("keyCross", [(cross, -3, -3)], "a key event missed")
    doc.frame("blank", [(blank, 0, 0)], "nothing: the still steps of the players")
    for n in range(98, 102):
        spare(n)
    doc.frame("choiceMark", [(arrow, -104, -4), (arrow, 99, -4, "x")],
              "brackets the selected answer of a choice, drawn on its centre")
    doc.frame("sightClear", [(sight, -4, -3)], "the scope's mark on a clear line")
    doc.frame("sightBlocked", [(sight_blocked, -4, -3)], "the scope's mark on a blocked line, blinking")
    spare(105)
    doc.frame("coinPlate", box(doc, 2, 4, 42, 17, fill="blue0", edge=["ink"]) + [(coin, 7, 8)],
              "the HUD's coin plate, drawn at (0, 0); the digits follow at x 22, 28 and 34")
    spare(107)
    doc.frame("riflesLocked", box(doc, 38, 32, 82, 34, fill="grey0", edge=["ink"]) + [(lock, 76, 45)],
              "covers the long rifle's row of the pause panel while it is locked")
    doc.frame("actionMarker", [(marker, -7, -3)], "the mark on the ground under a thing the player can use")
    # 110: the popup panel at (160, 158); its height (186) places a
    # question's answers at 191 and 206 and the swinging pieces at 168 and
    # 234. Drawn at (160, 147) for a choice, it holds the speaker's name at 67
    # and the answers at 189, 208 and 227.
    doc.frame("popupPanel", box(doc, -127, -93, 254, 186, studs=stud) +
              [(doc.fill("blue0", 246, 18), -123, -89), (doc.fill("gold1", 246, 1), -123, -71)],
              "the popup and choice panel", bounds=(-127, -93, 254, 186))
    doc.frame("scrollCapBottom", rule(doc, -70, 0, 140, diamond), "closes the pause list below")
    doc.frame("scrollCapTop", rule(doc, -70, 0, 140, diamond), "opens the pause list above")
    spare(113)
    spare(114)
    doc.frame("reportPanel", box(doc, -110, -45, 220, 92, studs=stud) + [(doc.fill("gold1", 180, 1), -90, -14)],
              "the field report's panel at (160, 110): heading at 80, mission at 100, reward at 135")
    spare(116)
    doc.frame("relicFound", [(relic_found, -2, -3)], "a relic found, on the pause panel")
    doc.frame("relicRewarded", [(relic_paid, -2, -3)], "a relic whose reward was paid")
    assert len(doc.frames) == 119, len(doc.frames)

    for n in range(31):
        if 18 <= n <= 26:
            doc.animation("keyEvent%d" % (n - 17), [("keyCap%d" % (n - 17), 6), ("blank", 2)],
                          "key events 1 to 9 show their key, blinking" if n == 18 else None)
        elif n == 15:
            doc.animation("playerMark", [("playerMarkHigh", 3), ("playerMarkLow", 3)],
                          "the mark a mission can show over the player")
        elif n == 29:
            doc.animation("keyEventDone", [("keyTick", 8)], "a key event answered")
        elif n == 30:
            doc.animation("keyEventMissed", [("keyCross", 4), ("blank", 2)], "a key event missed")
        elif n == 0:
            doc.animation("aimBlocked", [("sightBlocked", 2), ("blank", 1)],
                          "0-3: the target indicator: a throw that cannot land (blinking), the throw's target,")
        elif n == 1:
            doc.animation("aimClear", [("sightClear", 4)], "a takedown within reach and a target (the world draws the")
        elif n == 2:
            doc.animation("takedown", [("takedownMark", 2), ("blank", 1)], "target's pointers itself)")
        elif n == 3:
            doc.animation("target", [("sightClear", 4)])
        else:
            doc.animation("still%d" % n, [("blank", 1)], "the still animations the menus' players start on" if n == 4 else None)

    s.write(os.path.join(SPRITES, "interface.png"))
    lines = [
        HEADER,
        "# The interface sprite (UI pack entry 7, sprite slot 9): the panels,",
        "# popups, list rules, arrows, soft-key icons and marks the menus, popups",
        "# and pause screens draw, by the frame numbers the screens name. Every",
        "# panel shares one fill so that the covers of the swinging rules and",
        "# arrows match the panel under them. Frames the screens never draw are",
        "# spares; the HUD's weapon and ammunition bars come with the play screen.",
        "sheet   sprites/interface.png",
        "master  palette.txt",
        "pixels  auto",
        "format  0x6505",
    ] + doc.lines()
    write_text(os.path.join(SPRITES, "interface.sprite"), lines)


# ---------------------------------------------------------------- studio sting

# The studio's crow, its head in profile facing right: a red eye, a grey
# line along the beak.
CROW = [
    "........######..........",
    "......##########........",
    ".....############.......",
    "....######..#####.......",
    "....#####.oo.#####......",
    "...######.oo.#######....",
    "...#######..##########..",
    "..####################--",
    "..######################",
    "..#################.....",
    "..################......",
    "..###############.......",
    "...#############........",
    "...############.........",
    "....##########..........",
    ".....########...........",
    "......######............",
    ".......####.............",
]

def make_studio():
    """The opening animation on white: the studio's ring closes, then its name
    is written out letter by letter."""
    name = "CORVANEL"
    tw, th = text_size(name, 2, True)
    s = Sheet(max(tw, 64) + 2, 64 + th + 4)
    doc = SpriteDoc(s)

    doubled = ["".join(ch * 2 for ch in row) for row in CROW for _ in range(2)]
    crow = add_pattern(doc, "crow", doubled, {"#": "ink", "o": "red2", "-": "grey2"})
    letters = []
    x = 0
    for i, ch in enumerate(name):
        w = (len(GLYPHS[ch][0]) + 2) * 2

        def draw_letter(sh, x0, y0, ch=ch):
            draw_text(sh, x0, y0, ch, 2, "ink", bold=True)
        letters.append((doc.image("letter%d" % i, w, 14, draw_letter), x))
        x += w
    left = -tw // 2
    def ring(angle):
        return [("ring%d" % angle, -34, 0), ("hole", -28, 6)]
    # The renderer fills whole quadrants of an arc, from 0 degrees (+x) on.
    for angle in range(90, 361, 90):
        doc.module_lines.append("module %-14s fillarc %s 68 68 0 %d" % ("ring%d" % angle, argb("red2"), angle))
    doc.module_lines.append("module %-14s fillarc %s 56 56 0 360" % ("hole", argb("white")))
    height = 68 + 8 + 14
    frames = []
    # Frame 0 holds the whole picture: the first load centres the animation
    # by its height.
    full = ring(360) + [(crow, -25, 16)] + [(m, left + lx, 76) for m, lx in letters]
    frames.append(doc.frame("full", full, "the whole picture; the first load centres by its height",
                            bounds=(left, 0, tw, height)))
    for angle in range(90, 361, 90):
        doc.frame("closing%d" % angle, ring(angle), None, bounds=(left, 0, tw, height))
    doc.frame("crowIn", ring(360) + [(crow, -25, 16)], None, bounds=(left, 0, tw, height))
    for n in range(1, len(letters) + 1):
        doc.frame("spelling%d" % n, ring(360) + [(crow, -25, 16)] + [(m, left + lx, 76) for m, lx in letters[:n]],
                  None, bounds=(left, 0, tw, height))
    # Steps last 125 ms a unit, and the first load shows the animation for
    # 3.2 s: the ring closes in half a second, the name is spelled within
    # two, then the whole picture holds.
    steps = [("closing%d" % a, 1) for a in range(90, 361, 90)] + [("crowIn", 2)]
    steps += [("spelling%d" % n, 1) for n in range(1, len(letters) + 1)] + [("full", 12)]
    doc.animation("opening", steps, "the ring closes, the crow lands, the name is spelled; then it holds")
    s.write(os.path.join(SPRITES, "studio.png"))
    lines = [
        HEADER,
        "# The studio's opening animation (UI pack entry 0, sprite slot 0), played",
        "# on white for the first 3.2 seconds of the first load.",
        "sheet   sprites/studio.png",
        "master  palette.txt",
        "pixels  auto",
        "format  0x6505",
    ] + doc.lines()
    write_text(os.path.join(SPRITES, "studio.sprite"), lines)


# ---------------------------------------------------------------- title

def draw_logo(s, x0, y0, scale):
    """THORNVEIL in gold over a dark outline, a bramble stem under it."""
    w, h = text_size("THORNVEIL", scale, True)
    draw_text(s, x0 + 1, y0 + 1, "THORNVEIL", scale, "red0", bold=True)
    draw_text(s, x0, y0, "THORNVEIL", scale, "gold3", bold=True, shade="gold1")
    outline(s, x0 - 1, y0 - 1, w + 3, h + 3)
    rnd = random.Random(7)
    base = y0 + h + 3 + scale
    for x in range(x0, x0 + w):
        y = base + int(round(1.5 * math.sin(x / 9.0)))
        s.put(x, y, "green1")
        s.put(x, y + 1, "ink")
        if rnd.random() < 0.12:
            up = rnd.random() < 0.5
            s.put(x, y - 1 if up else y + 2, "green2")
            s.put(x + 1, y - 2 if up else y + 3, "sand1")
    return w, h + 3 + scale + 4


def make_title():
    w, h = text_size("THORNVEIL", 3, True)
    s = Sheet(w + 6, h + 20)
    doc = SpriteDoc(s)
    size = []

    def draw(sh, x0, y0):
        size.append(draw_logo(sh, x0 + 2, y0 + 2, 3))
    slices = doc.image_slices("logo", w + 6, h + 20, draw)
    doc.frame("logo", [(m, left - (w + 6) // 2, -(h + 20) // 2) for m, left in slices],
              "the game's name, drawn centred at (160, 125)")
    s.write(os.path.join(SPRITES, "title.png"))
    lines = [
        HEADER,
        "# The title picture (UI pack entry 1, sprite slot 1): the game's name,",
        "# shown on black above its tagline during the first load.",
        "sheet   sprites/title.png",
        "master  palette.txt",
        "pixels  auto",
        "format  0x6505",
    ] + doc.lines()
    write_text(os.path.join(SPRITES, "title.sprite"), lines)


# ---------------------------------------------------------------- overlay

# ---------------------------------------------------------------- supplies

AMMO = ["############", "#oooooooooo#", "#o##o##o##o#", "#oooooooooo#", "#OOOOOOOOOO#", "############"]
GRENADE = ["...##...", "..#oo#..", ".######.", "#oOoooo#", "#oOoooo#", "#oooooo#", "#oooooo#", ".######."]
BANDAGE = [".########.", "#oooooooo#", "#oooRRooo#", "#ooRRRRoo#", "#oooRRooo#", "#oooooooo#", ".########."]


def make_pickups():
    s = Sheet(96, 16)
    doc = SpriteDoc(s)
    ammo = add_pattern(doc, "ammo", AMMO, {"#": "ink", "o": "olive2", "O": "gold1"})
    grenade = add_pattern(doc, "grenade", GRENADE, {"#": "ink", "o": "olive1", "O": "olive3"})
    bandage = add_pattern(doc, "bandage", BANDAGE, {"#": "ink", "o": "white", "R": "red2"})
    spins = []
    for k, width in enumerate((8, 6, 2, 6)):
        def draw(sh, x0, y0, width=width):
            for y in range(8):
                for x in range(8):
                    dx = (x - 3.5) / (width / 2.0)
                    dy = (y - 3.5) / 4.0
                    if dx * dx + dy * dy <= 1.0:
                        edge = dx * dx + dy * dy > 0.55
                        sh.put(x0 + x, y0 + y, "gold0" if edge else "gold3" if x < 4 else "gold2")
            outline(sh, x0 - 1, y0 - 1, 10, 10)
        spins.append(doc.image("coin%d" % k, 10, 10, lambda sh, x0, y0, d=draw: d(sh, x0 + 1, y0 + 1)))
    glint = add_pattern(doc, "glint", [".#.", "#O#", ".#."], {"#": "gold3", "O": "white"})
    icons = {6: (ammo, -6, -3), 9: (grenade, -4, -4), 11: (bandage, -5, -3), 12: (spins[0], -5, -5)}
    names = {6: "ammunition", 9: "grenade", 11: "bandage", 12: "coin"}
    # The world's pickups touch the player by this rectangle round their centre.
    hit = ("hit", -6, -5, 12, 10)
    for n in range(13):
        if n in icons:
            doc.frame(names[n], [icons[n], hit], "the help page's %s icon, drawn on its centre" % names[n])
        else:
            doc.frame("unused%d" % n, [], "not drawn" if n in (0, 7, 10) else None)
    for k in range(1, 4):
        doc.frame("coinTurn%d" % k, [(spins[k], -5, -5), hit])
    for n in (6, 9, 11):
        doc.frame(names[n] + "Glint", [icons[n], (glint, icons[n][1] + 1, icons[n][2] - 2), hit],
                  "16-18: a pickup catching the light" if n == 6 else None)
    world = {0: ("ammunitionBox", [("ammunition", 6), ("ammunitionGlint", 1)], "0-3: the pickups lying in the world: ammunition,"),
             1: ("grenades", [("grenade", 6), ("grenadeGlint", 1)], "grenades, a bandage and a coin"),
             2: ("bandages", [("bandage", 6), ("bandageGlint", 1)], None),
             3: ("coinTurning", [("coin", 4), ("coinTurn1", 1), ("coinTurn2", 1), ("coinTurn3", 1)], None)}
    for n in range(18):
        if n in world:
            doc.animation(world[n][0], world[n][1], world[n][2])
        elif n == 17:
            doc.animation("coinSpin", [("coin", 2), ("coinTurn1", 1), ("coinTurn2", 1), ("coinTurn3", 1)],
                          "17: the coin of the field report's reward, turning")
        else:
            doc.animation("rest%d" % n, [("coin", 1)], "4-16: no pickup of the levels plays these" if n == 4 else None)
    s.write(os.path.join(SPRITES, "pickups.png"))
    lines = [
        HEADER,
        "# The supplies (level sprite pack entry 2): the icons the help page shows",
        "# (frames 6, 9, 11, 12), the coin the field report turns (animation",
        "# 17) and the pickups of the levels (animations 0 to 3); the menus' load",
        "# keeps this sprite.",
        "sheet   sprites/pickups.png",
        "master  palette.txt",
        "pixels  auto",
        "format  0x6505",
    ] + doc.lines()
    write_text(os.path.join(SPRITES, "pickups.sprite"), lines)


# ---------------------------------------------------------------- background

def make_background():
    """The picture behind the splash and the menus: a dusk sky over the
    marches, the keep on its hill, brambles in front; the name at the top,
    above where the menu panels sit."""
    W = H = 320
    s = Sheet(W, H)
    rnd = random.Random(1203)
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    sky = ["blue0", "blue1", "blue2", "teal1", "red1", "red2"]
    for y in range(H):
        t = y / 200.0 * (len(sky) - 1)
        for x in range(W):
            i = min(int(t + (bayer[y % 4][x % 4] + 0.5) / 16.0), len(sky) - 1)
            s.put(x, y, sky[i])
    for _ in range(60):
        x, y = rnd.randrange(W), rnd.randrange(110)
        s.put(x, y, "grey4" if rnd.random() < 0.7 else "white")
    disc(s, 250, 62, 14, "sand2")
    disc(s, 255, 58, 12, None)
    for y in range(40, 80):
        for x in range(230, 270):
            if s.get(x, y) is None:
                s.put(x, y, sky[min(int(y / 200.0 * 5 + (bayer[y % 4][x % 4] + 0.5) / 16.0), 5)])

    def ridge(base, amp, freqs, colour, seed):
        r = random.Random(seed)
        phases = [r.random() * 6.28 for _ in freqs]
        for x in range(W):
            h = base - sum(amp * a * math.sin(x * f + p) for (f, a), p in zip(freqs, phases))
            for y in range(int(h), H):
                s.put(x, y, colour)
    ridge(200, 10, [(0.013, 1.0), (0.041, 0.4)], "blue0", 3)
    ridge(222, 8, [(0.021, 1.0), (0.07, 0.3)], "teal0", 5)
    # The keep on its hill at the right.
    for x in range(W):
        hill = 262 - 76 * math.exp(-((x - 255) / 40.0) ** 2)
        for y in range(int(hill), H):
            s.put(x, y, "olive0")
    for x0, top, w in ((236, 150, 12), (250, 136, 14), (266, 154, 10)):
        s.rect(x0, top, w, 40, "ink")
        for k in range(0, w, 4):
            s.rect(x0 + k, top - 3, 2, 3, "ink")
    s.rect(244, 166, 30, 24, "ink")
    for wx, wy in ((255, 146), (240, 160), (269, 162)):
        s.rect(wx, wy, 2, 3, "gold2")
    ridge(250, 6, [(0.03, 1.0), (0.09, 0.4)], "olive0", 9)
    ridge(276, 5, [(0.05, 1.0), (0.13, 0.5)], "ink", 11)
    # Brambles in front: stems curling up from the bottom, thorns, berries.
    for _ in range(30):
        x, y = rnd.randrange(W), H - 1
        a = -math.pi / 2 + rnd.uniform(-0.6, 0.6)
        for step in range(rnd.randrange(30, 80)):
            s.put(int(x), int(y), "green0")
            s.put(int(x) + 1, int(y), "green1")
            if step % 6 == 3:
                s.put(int(x) + (2 if step % 12 == 3 else -1), int(y) - 1, "sand0")
            a += rnd.uniform(-0.25, 0.25) + 0.02
            x += math.cos(a)
            y += math.sin(a)
        if rnd.random() < 0.6:
            s.put(int(x), int(y), "red2")
            s.put(int(x) + 1, int(y), "red3")
    # The name over the sky, above the panels (which start at y 60).
    w, h = text_size("THORNVEIL", 3, True)
    draw_logo(s, (W - w) // 2, 14, 3)
    os.makedirs(os.path.join(CONTENT, "images"), exist_ok=True)
    s.write(os.path.join(CONTENT, "images", "menu_background.png"))


if __name__ == "__main__":
    make_interface()
    make_studio()
    make_title()
    make_pickups()
    make_background()
