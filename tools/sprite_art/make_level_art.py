#!/usr/bin/env python3
"""Draws the art of the play screen and writes it into content/sprites/: the
player's and the soldiers' character sprites (player.*, soldier.*), the
level sprites the levels' entities ask for (props.*, mine.*, mounted_gun.*,
scenery.*) and the
play screen's own sprites in the UI pack (effects.*, explosion.*, debris.*,
terrain.*, gunner_icons.*, overlay.*,
spare_ui.sprite). Deterministic (fixed seeds, no
clock); run it from the project folder after changing it and commit what it
writes:

    python3 tools/sprite_art/make_level_art.py

Animation numbers are the world's: each animation's comment in the
descriptions says which behaviour plays it. A directional animation is five
animations in a row, facing up, up-right, right, down-right and down; the
world mirrors the last three for the left side.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_sprites import SPRITES, Sheet, outline, write_text  # noqa: E402

HEADER = "# Written by tools/sprite_art/make_level_art.py; the syntax is in content/README.md (\"Sprites\")."


# ---------------------------------------------------------------- documents

class Doc:
    """One sprite description: sheet modules cut to what was drawn, frames
    of pieces, animations of steps."""

    def __init__(self, sheet):
        self.sheet = sheet
        self.modules = []      # (name, x, y, w, h)
        self.shapes = []       # raw module lines (fills, empty)
        self.frames = []       # (name, pieces, hits, comment)
        self.animations = []   # (name, steps, comment)
        self.frame_index = {}

    def cut(self, name, x0, y0, w, h, anchor_x, anchor_y):
        """A module of the drawn pixels of a cell; returns (module, dx, dy),
        the offset that puts the cell's anchor on the frame's origin."""
        xs = [x for y in range(y0, y0 + h) for x in range(x0, x0 + w) if self.sheet.get(x, y)]
        ys = [y for y in range(y0, y0 + h) for x in range(x0, x0 + w) if self.sheet.get(x, y)]
        assert xs, name
        left, top, right, bottom = min(xs), min(ys), max(xs), max(ys)
        self.modules.append((name, left, top, right - left + 1, bottom - top + 1))
        return (name, left - (x0 + anchor_x), top - (y0 + anchor_y))

    def shape(self, line):
        self.shapes.append(line)

    def frame(self, name, pieces, hits=(), comment=None):
        self.frame_index[name] = len(self.frames)
        self.frames.append((name, pieces, list(hits), comment))
        return name

    def animation(self, name, steps, comment=None):
        self.animations.append((name, steps, comment))
        return len(self.animations) - 1

    def lines(self):
        out = ["module %-14s image %3d %3d %3d %3d" % m for m in self.modules] + self.shapes
        for n, (name, pieces, hits, comment) in enumerate(self.frames):
            if comment:
                out.append("# %s" % comment if comment[0].isdigit() else "# frame %d: %s" % (n, comment))
            out.append("frame %s" % name)
            for module, x, y, *flags in pieces:
                assert -128 <= x <= 127 and -128 <= y <= 127, (name, module, x, y)
                out.append("piece %s %d %d%s" % (module, x, y, " " + flags[0] if flags else ""))
            for hit in hits:
                out.append("hit %d %d %d %d" % hit)
        for n, (name, steps, comment) in enumerate(self.animations):
            if comment:
                out.append("# %s" % comment if comment[0].isdigit() else "# animation %d: %s" % (n, comment))
            out.append("animation %s" % name)
            for step in steps:
                frame, time = step[0], step[1]
                assert frame in self.frame_index, (name, frame)
                assert 1 <= time <= 127, (name, time)
                out.append("step %s %d%s" % (frame, time, " 0 0 x" if len(step) > 2 and step[2] else ""))
        return out


def write_sprite(name, sheet, doc, about, palettes=(), pixels="auto"):
    sheet.write(os.path.join(SPRITES, name + ".png"))
    lines = [HEADER] + ["# " + line for line in about] + [
        "sheet   sprites/%s.png" % name,
        "master  palette.txt",
        "pixels  %s" % pixels,
        "format  0x6505",
    ] + ["palette %s" % p for p in palettes] + doc.lines()
    write_text(os.path.join(SPRITES, name + ".sprite"), lines)


def write_shapes(name, doc, about):
    lines = [HEADER] + ["# " + line for line in about] + doc.lines()
    write_text(os.path.join(SPRITES, name + ".sprite"), lines)


# ---------------------------------------------------------------- drawing

def line(s, x0, y0, x1, y1, colour, width=1):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for k in range(n + 1):
        x = round(x0 + (x1 - x0) * k / n)
        y = round(y0 + (y1 - y0) * k / n)
        for w in range(width):
            s.put(x, y + w, colour)


def disc(s, cx, cy, rx, ry, colour, light=None):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                s.put(x, y, light if light and dx + dy < -0.7 else colour)


def pattern(s, x0, y0, rows, mapping):
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in mapping:
                s.put(x0 + x, y0 + y, mapping[ch])


# ---------------------------------------------------------------- characters

# The five drawn facings: up, up-right, right, down-right, down.
FACINGS = ["Up", "UpRight", "Right", "DownRight", "Down"]
SIDE = [0.0, 0.7, 1.0, 0.7, 0.0]      # how far the figure is turned sideways
FRONT = [-1.0, -0.6, 0.0, 0.6, 1.0]   # toward the viewer (+) or away (-)
# Where a gun held up to aim points, per facing, on the screen (the view is
# from above and in front, so up and down are foreshortened).
AIM = [(0, -1.0), (0.75, -0.6), (1.0, 0.0), (0.75, 0.55), (0.0, 0.8)]

CELL_W, CELL_H = 40, 50
FEET_X, FEET_Y = 20, 47

PLAYER_COLOURS = {
    "cloth": ("green1", "green2", "green3"), "vest": ("olive0", "olive1"), "boot": "brown0",
    "skin": ("skin1", "skin2"), "hair": "brown1", "cap": ("red1", "red2"), "gun": ("grey0", "grey2"),
    "helmet": None,
}
SOLDIER_COLOURS = {
    "cloth": ("olive1", "olive2", "olive3"), "vest": ("brown1", "brown2"), "boot": "ink",
    "skin": ("skin1", "skin2"), "hair": "brown0", "cap": None, "gun": ("grey0", "grey2"),
    "helmet": ("olive1", "olive3"),
}


def draw_gun(s, hx, hy, dx, dy, length, c):
    """A rifle from the hands (hx, hy) along (dx, dy); returns the muzzle."""
    tx, ty = round(hx + dx * length), round(hy + dy * length)
    bx, by = round(hx - dx * 4), round(hy - dy * 4)
    line(s, bx, by, tx, ty, c["gun"][0], 2)
    line(s, bx, by, tx, ty, c["gun"][1], 1)
    return tx, ty


def draw_figure(s, ox, oy, f, pose, c, step=0):
    """One character in a cell, feet on (FEET_X, FEET_Y). f is the facing
    0..4; pose one of stand walk aim recoil throwBack throwOut hurt crouch
    crouchWalk reload strikeBack strikeOut fall. Returns the muzzle point
    relative to the feet for the aiming poses."""
    cx, base = ox + FEET_X, oy + FEET_Y
    side, front = SIDE[f], FRONT[f]
    lean = {"hurt": -2, "fall": -4, "recoil": -1, "strikeOut": 1}.get(pose, 0)
    ldx = round(lean * (AIM[f][0] if side else 0))
    ldy = 0 if side else lean
    crouch = pose in ("crouch", "crouchWalk", "reload", "fall")
    drop = 9 if crouch else 0
    if pose == "fall":
        drop = 13
    # About 40 pixels from the boots to the helmet: deep water (35 pixels)
    # leaves the head showing.
    top = base - 39 + drop + ldy
    width = 12 if side < 0.5 else 10 if side < 0.9 else 8
    half = width // 2
    dark, mid, light = c["cloth"]

    # Legs and boots.
    swing = [0, 2, 0, -2, 0][step] if pose in ("walk", "crouchWalk") else 0
    leg_top = top + 24
    for k, leg in enumerate((-1, 1)):
        if side >= 0.9:
            lx = cx - 1 + (swing if k == 0 else -swing)
        else:
            lx = cx + leg * 3 - (1 if leg < 0 else 0) + round(side * (swing if k == 0 else -swing))
        lift = max(0, (swing if k == 0 else -swing)) // 2 if side < 0.9 else 0
        legs = max(2, base - 2 - leg_top - lift)
        s.rect(lx - 1, leg_top, 4 if side < 0.9 else 3, legs, dark if k == 0 else mid)
        s.rect(lx - 1 + (1 if side >= 0.9 else 0), base - 3 - lift, 4 if side < 0.9 else 3, 3, c["boot"])

    # The gun behind the body when it points away from the viewer.
    hands = (cx + ldx + round(side * 2), top + 16)
    if side < 0.5 and pose in ("aim", "recoil", "strikeOut"):
        hands = (cx + ldx + 4, top + 15)  # shouldered on the right
    muzzle = None
    gun_behind = front < 0
    gun_len = {"aim": 13, "recoil": 12, "strikeOut": 9, "strikeBack": 7}.get(pose, 10)
    if f == 0 and pose in ("aim", "recoil"):
        gun_len += 4  # held up past the head

    def gun():
        nonlocal muzzle
        dx, dy = AIM[f]
        if pose in ("aim", "recoil", "strikeOut"):
            muzzle = draw_gun(s, hands[0], hands[1] - 1, dx, dy, gun_len, c)
        elif pose == "strikeBack":
            draw_gun(s, hands[0] - round(dx * 3), hands[1] - 3, dx * 0.6 - 0.3, dy * 0.6 - 0.8, 8, c)
        elif pose in ("throwBack", "throwOut", "hurt", "fall"):
            draw_gun(s, cx - 3 + ldx, top + 19, 0.5 if side else 0.8, 0.5, 7, c)
        elif pose == "reload":
            draw_gun(s, cx - 3, top + 15, 0.9, 0.35, 9, c)
            s.rect(cx + 1, top + 18, 2, 3, c["gun"][1])
        else:  # carried across the chest, pointing ahead and down
            adx = dx * 0.8 + (0.0 if side else 0.6)
            draw_gun(s, hands[0] - 1, hands[1] + 1, adx, 0.55, 9, c)

    if gun_behind:
        gun()
    # Body, belt, vest or pack.
    bx = cx - half + ldx
    s.rect(bx, top + 10, width, 14, mid)
    s.rect(bx, top + 10, 2, 14, dark)
    s.rect(bx + width - 1, top + 11, 1, 11, light)
    s.rect(bx, top + 21, width, 1, c["vest"][0])
    if front < 0:
        s.rect(bx + 1, top + 11, width - 2 - (1 if side else 0), 8, c["vest"][0])
        s.rect(bx + 2, top + 12, width - 4 - (1 if side else 0), 3, c["vest"][1])
    else:
        s.rect(cx - 1 + ldx + round(side * 2), top + 11, 1, 10, c["vest"][1])
        if side < 0.9:
            s.rect(bx + 1, top + 11, 1, 10, c["vest"][1])
    # Arms.
    arm_l = (bx - 1, top + 11)
    arm_r = (bx + width, top + 11)
    skin0, skin1 = c["skin"]
    if pose == "throwBack":
        line(s, arm_r[0], arm_r[1], arm_r[0] - round(AIM[f][0] * 3) + 1, top + 1, dark, 2)
        s.rect(arm_r[0] - round(AIM[f][0] * 3), top, 2, 2, skin1)
        s.rect(arm_l[0], arm_l[1], 2, 9, dark)
    elif pose == "throwOut":
        ex, ey = arm_r[0] + round(AIM[f][0] * 8), arm_r[1] + round(AIM[f][1] * 6) - 1
        line(s, arm_r[0], arm_r[1], ex, ey, dark, 2)
        s.rect(ex, ey, 2, 2, skin1)
        s.rect(arm_l[0], arm_l[1], 2, 9, dark)
    elif pose in ("hurt", "fall"):
        line(s, arm_l[0], arm_l[1], arm_l[0] - 2, arm_l[1] - 4, dark, 2)
        line(s, arm_r[0], arm_r[1], arm_r[0] + 2, arm_r[1] - 4, dark, 2)
    else:
        s.rect(arm_l[0], arm_l[1], 2, 8, dark)
        s.rect(arm_r[0] - (1 if side >= 0.9 else 0), arm_r[1], 2, 8, mid)
        s.rect(hands[0] - 1, hands[1], 3, 2, skin1)
    # Head and headgear.
    hx = cx + ldx + round(side * 1)
    hy = top + 2
    s.rect(hx - 3, hy + 1, 7, 7, skin1)
    if front > -0.5:
        fx = hx - 3 + (1 if side else 0)
        s.rect(fx, hy + 2, 5 if side else 6, 4, skin0 if False else "skin2")
        if side >= 0.9:
            s.put(hx + 2, hy + 4, "ink")
            s.put(hx + 3, hy + 5, "skin1")
        else:
            eyes = [hx - 2, hx + 1] if side == 0 else [hx, hx + 2]
            for e in eyes:
                s.put(e, hy + 4, "ink")
    else:
        s.rect(hx - 3, hy + 1, 6, 6, c["hair"])
    if c["helmet"]:
        hd, hl = c["helmet"]
        s.rect(hx - 4, hy - 1, 8, 4, hl)
        s.rect(hx - 4, hy + 2, 8, 1, hd)
        s.rect(hx - 3, hy - 2, 6, 1, hl)
    else:
        cd, cl = c["cap"]
        s.rect(hx - 3, hy - 1, 7, 3, cl)
        s.rect(hx - 3 - (1 if side else 0), hy + 1, 7, 1, cd)
        s.put(hx + 3, hy - 1, cd)
    if not gun_behind:
        gun()
    outline(s, ox, oy, CELL_W, CELL_H)
    return None if muzzle is None else (muzzle[0] - cx, muzzle[1] - base)


def draw_lying(s, ox, oy, c):
    """The fallen figure, on its back across the ground, head left."""
    cx, base = ox + FEET_X, oy + FEET_Y
    dark, mid, light = c["cloth"]
    y = base - 7
    s.rect(cx - 4, y, 12, 6, mid)
    s.rect(cx - 4, y, 12, 2, dark)
    s.rect(cx - 2, y + 1, 6, 4, c["vest"][0])
    s.rect(cx + 8, y + 1, 7, 2, dark)
    s.rect(cx + 8, y + 4, 6, 2, mid)
    s.rect(cx + 15, y, 2, 3, c["boot"])
    s.rect(cx + 14, y + 4, 2, 3, c["boot"])
    s.rect(cx - 10, y, 6, 6, c["skin"][1])
    if c["helmet"]:
        s.rect(cx - 13, y - 1, 4, 7, c["helmet"][1])
    else:
        s.rect(cx - 12, y, 3, 6, c["cap"][1])
    line(s, cx - 3, y + 8, cx + 9, y + 9, c["gun"][0], 2)
    outline(s, ox, oy, CELL_W, CELL_H)


def draw_flash(s, x0, y0):
    pattern(s, x0, y0, ["..#..", ".#o#.", "#oOo#", ".#o#.", "..#.."],
            {"#": "red3", "o": "gold2", "O": "gold3"})


# The heavy gun on its tripod, drawn by the mountable gun (level sprite 16)
# and by the player's mounted poses, which show it once the player holds it.
GUN_REACH = 20         # pivot to muzzle, pixels along the facing's aim
GUN_PIVOT_UP = 22      # the pivot above the gunner's feet: at the hands


def heavy_gun(s, x, y, f):
    """The gun with its pivot at (x, y), the barrel along facing f, the
    tripod's feet on the ground below; returns the muzzle point."""
    dx, dy = AIM[f]
    ground = y + 12
    for fx, fy in ((x - 8, ground), (x + 8, ground), (round(x + dx * 7), ground - 3 + round(dy * 2))):
        line(s, x, y + 1, fx, fy, "grey1")
        s.put(fx, fy, "grey0")
    mx, my = round(x + dx * GUN_REACH), round(y + dy * GUN_REACH)
    # Two pixels thick across the barrel, whichever way it points.
    ax, ay = (1, 0) if abs(dy) > abs(dx) else (0, 1)
    line(s, x + ax, y + ay, mx + ax, my + ay, "grey0")
    line(s, x, y, mx, my, "grey2")
    # The cooling jacket, thicker along the first half, with its vents, and
    # the muzzle's brake.
    jx, jy = round(x + dx * GUN_REACH / 2), round(y + dy * GUN_REACH / 2)
    line(s, x - ax, y - ay, jx - ax, jy - ay, "grey1")
    for k in range(3, GUN_REACH // 2, 2):
        s.put(round(x + dx * k), round(y + dy * k), "grey4")
    s.rect(mx - 1, my - 1, 3, 3, "grey1")
    s.put(mx, my, "ink")
    # The spade grips behind the receiver, the receiver, the ammunition box.
    line(s, x, y, round(x - dx * 5), round(y - dy * 4), "grey1", 2)
    s.rect(x - 2, y - 2, 5, 4, "grey1")
    s.rect(x - 2, y - 2, 5, 1, "grey3")
    side = -1 if dx > 0.5 else 1
    bx = x + 3 if side > 0 else x - 6
    s.rect(bx, y - 1, 4, 4, "olive1")
    s.rect(bx, y - 1, 4, 1, "olive3")
    return mx, my


POSES = ["stand", "walk1", "walk2", "walk3", "walk4", "aim", "recoil", "throwBack", "throwOut", "hurt",
         "crouch", "reload", "crouchWalk1", "crouchWalk2", "strikeBack", "strikeOut", "fall"]


def character_sheet(colours, mounted=False):
    """Every pose in every facing, the lying figure and the muzzle flash;
    returns the sheet, the document and the muzzle point per facing."""
    s = Sheet(CELL_W * len(POSES), CELL_H * 5 + CELL_H)
    doc = Doc(s)
    muzzles = {}
    for f in range(5):
        for p, pose in enumerate(POSES):
            name = pose.rstrip("1234")
            step = int(pose[-1]) if pose[-1].isdigit() else 0
            m = draw_figure(s, p * CELL_W, f * CELL_H, f, name, colours, step)
            if name == "recoil":
                muzzles[f] = m
            module = doc.cut("%s%s" % (pose, FACINGS[f]), p * CELL_W, f * CELL_H, CELL_W, CELL_H, FEET_X, FEET_Y)
            doc.frame("%s%s" % (pose, FACINGS[f]), [module])
    draw_lying(s, 0, 5 * CELL_H, colours)
    lying = doc.cut("lying", 0, 5 * CELL_H, CELL_W, CELL_H, FEET_X, FEET_Y)
    doc.frame("lying", [lying])
    draw_flash(s, CELL_W + 2, 5 * CELL_H + 2)
    doc.modules.append(("flash", CELL_W + 2, 5 * CELL_H + 2, 5, 5))
    for f in range(5):
        mx, my = muzzles[f]
        body = [p for p in doc.frames[doc.frame_index["recoil" + FACINGS[f]]][1]]
        doc.frame("fire" + FACINGS[f], body + [("flash", mx - 2, my - 2)])
    if mounted:
        mounted_frames(s, doc)
    return s, doc


def mounted_frames(s, doc):
    """The gunner at the heavy gun: the gun in each facing in the sheet's
    last row, then frames mount, mountFire and mountHurt of the aiming and
    the hurt figure with the gun over the figure."""
    for f in range(5):
        ox, oy = (2 + f) * CELL_W, 5 * CELL_H
        # Facing up the gun stands at the gunner's shoulders, so that it
        # shows over his back rather than hiding behind it.
        mx, my = heavy_gun(s, ox + FEET_X, oy + FEET_Y - GUN_PIVOT_UP - (6 if f == 0 else 0), f)
        outline(s, ox, oy, CELL_W, CELL_H)
        gun = doc.cut("gun" + FACINGS[f], ox, oy, CELL_W, CELL_H, FEET_X, FEET_Y)
        flash = ("flash", mx - ox - FEET_X - 2, my - oy - FEET_Y - 2)
        for name, pose, extra in (("mount", "aim", []), ("mountFire", "recoil", [flash]), ("mountHurt", "hurt", [])):
            body = list(doc.frames[doc.frame_index[pose + FACINGS[f]]][1])
            pieces = body + [gun]
            doc.frame(name + FACINGS[f], pieces + extra)


def directional(doc, index, base, name, steps, comment):
    """Five animations from base: steps is a list of (pose, time) drawn in
    each facing (a pose without facing, such as lying, is shared)."""
    for f in range(5):
        frames = [((p if p in doc.frame_index else p + FACINGS[f]), t) for p, t in steps]
        index[base + f] = ("%s%s" % (name, FACINGS[f]), frames, comment if f == 0 else None)


def plain(index, n, name, frames, comment):
    index[n] = (name, frames, comment)


def fill_animations(doc, index, count):
    first_unused = True
    for n in range(count):
        if n in index:
            name, frames, comment = index[n]
            doc.animation(name, frames, comment)
        else:
            # Numbers no behaviour plays: standing, so that nothing is empty.
            doc.animation("unused%d" % n, [("standDown", 8)],
                          "numbers no behaviour plays (unusedN) stand facing down" if first_unused else None)
            first_unused = False


STAND = [("stand", 8)]
WALK = [("walk1", 1), ("walk2", 1), ("walk3", 1), ("walk4", 1)]
FIRE = [("fire", 1), ("aim", 1)]
THROW = [("throwBack", 2), ("throwOut", 2), ("stand", 1)]
HURT = [("hurt", 2), ("stand", 1)]
DEATH = [("hurt", 1), ("fall", 2), ("lying", 8)]
STRIKE = [("strikeBack", 1), ("strikeOut", 2), ("stand", 1)]
CROUCH_WALK = [("crouchWalk1", 1), ("crouchWalk2", 1)]


def make_player():
    s, doc = character_sheet(PLAYER_COLOURS, mounted=True)
    a = {}
    plain(a, 0, "start", [("standDown", 8)], "the level's start pose")
    directional(doc, a, 1, "rest", STAND, "1-5: standing, facing (idle, reload, aim without a target)")
    directional(doc, a, 6, "throw", THROW, "6-10: a grenade thrown")
    directional(doc, a, 11, "walk", WALK, "11-15: walking")
    directional(doc, a, 16, "fire", FIRE, "16-20: firing the rifle")
    plain(a, 23, "coverRest", [("crouchDown", 4), ("reloadDown", 4)], "23: at rest in cover, reloading there")
    plain(a, 24, "scopeRaise", [("aimUp", 3), ("standUp", 1)], "24: raising the scope")
    for n, f in ((25, 0), (26, 2), (27, 4), (28, 2), (29, 4)):
        frames = [(p + FACINGS[f], t) for p, t in CROUCH_WALK]
        a[n] = ("coverSlide%d" % n, frames, "25-29: sliding along cover" if n == 25 else None)
    directional(doc, a, 32, "coverThrow", [("crouch", 1), ("throwBack", 2), ("throwOut", 2)],
                "32-36: a grenade thrown from cover")
    plain(a, 37, "vaultUp", [("crouchUp", 1), ("throwBackUp", 2), ("crouchUp", 1)],
          "37, 38: vaulting over cover (the length sets the vault's distance)")
    plain(a, 38, "vaultSide", [("crouchRight", 1), ("throwBackRight", 2), ("crouchRight", 1)], None)
    directional(doc, a, 40, "death", DEATH, "40-44: killed")
    directional(doc, a, 45, "hurt", HURT, "45-49: hit")
    directional(doc, a, 61, "takedown", STRIKE, "61-65: a silent takedown")
    plain(a, 97, "rollUp", [("crouchUp", 1), ("fallUp", 1), ("crouchUp", 1)],
          "97, 98: the special move, a roll (98's length is read at set-up)")
    plain(a, 98, "rollSide", [("crouchRight", 1), ("fallRight", 1), ("crouchRight", 1)], None)
    directional(doc, a, 113, "mounted", [("mount", 8)], "113-117: on a mounted gun")
    directional(doc, a, 120, "mountedFire", [("mountFire", 1), ("mount", 1)], "120-124: firing a mounted gun")
    plain(a, 153, "scriptedDeath", [("hurtDown", 2), ("fallDown", 2), ("lying", 8)], "153: a scripted death")
    directional(doc, a, 166, "sniperFire", [("aim", 1), ("fire", 1), ("recoil", 2)],
                "166-170: firing the scoped rifle")
    plain(a, 178, "scriptedFall", [("hurtDown", 2), ("crouchDown", 2), ("fallDown", 2), ("lying", 4)],
          "178: the scripted sequence that ends in the player's death")
    plain(a, 179, "takedownFinish", [("strikeBackDown", 2), ("strikeOutDown", 2), ("standDown", 1)],
          "179: finishing a takedown")
    directional(doc, a, 185, "mountedHurt", [("mountHurt", 2), ("mount", 1)], "185-189: hit on a mounted gun")
    fill_animations(doc, a, 190)
    write_sprite("player", s, doc, [
        "The player's character sprite (character pack entry 0, set 0): every pose",
        "in the five drawn facings, feet on the frame origin; the world mirrors",
        "the three left facings. Palette 1 is the one the level draws, 3 the key",
        "event's; 2 is a desert uniform.",
    ], ["standard", "desert  green1=sand0 green2=sand1 green3=sand2 olive0=brown1 olive1=brown2",
        "keyEvent"])


def make_soldier():
    s, doc = character_sheet(SOLDIER_COLOURS)
    a = {}
    directional(doc, a, 0, "idle", STAND, "0-4: standing guard, facing")
    directional(doc, a, 5, "grenade", THROW, "5-9: a grenade thrown")
    directional(doc, a, 10, "walk", WALK, "10-14: walking")
    directional(doc, a, 15, "fire", FIRE, "15-19: firing")
    directional(doc, a, 38, "death", DEATH, "38-42: killed")
    directional(doc, a, 43, "hurt", HURT, "43-47: hit")
    directional(doc, a, 59, "strike", STRIKE, "59-63: a rifle-butt strike")
    directional(doc, a, 64, "pause", [("stand", 6), ("aim", 2), ("stand", 4)], "64-68: pausing on patrol")
    directional(doc, a, 74, "blast", [("fall", 1), ("lying", 8)], "74-78: killed by a blast")
    directional(doc, a, 86, "patrol", [(p, 2) for p, _ in WALK], "86-90: walking the patrol route")
    directional(doc, a, 96, "look", [("stand", 4), ("aim", 3), ("stand", 4)], "96-100: looking around")
    # The gunner: 32 directions, 0..16 drawn from up round to down.
    for base, name, steps, comment in ((101, "gunWatch", [("aim", 4)], "101-117: a gunner watching, by direction"),
                                       (118, "gunFire", FIRE, "118-134: a gunner firing"),
                                       (135, "gunDeath", [("hurt", 2), ("fall", 4)], "135-151: a gunner killed")):
        for d in range(17):
            f = min(4, (d * 5 + 8) // 17)
            frames = [(p + FACINGS[f], t) for p, t in steps]
            a[base + d] = ("%s%d" % (name, d), frames, comment if d == 0 else None)
    directional(doc, a, 152, "reload", [("reload", 3), ("crouch", 2)], "152-156: reloading")
    directional(doc, a, 159, "takeCover", [("crouch", 2)], "159-163: ducking into cover")
    directional(doc, a, 164, "toSpot", CROUCH_WALK, "164-168: moving to a firing spot")
    fill_animations(doc, a, 169)
    write_sprite("soldier", s, doc, [
        "The soldiers' character sprite (character pack entry 1, set 1), also the",
        "gunners': every pose in the five drawn facings, feet on the frame",
        "origin; the world mirrors the three left facings. Palette 1, the grey",
        "enemy, is the one the level draws; 2 desert, 3 night, 4 and 5 the",
        "officers'.",
    ], ["enemy  olive0=grey0 olive1=grey1 olive2=grey2 olive3=grey3",
        "desert  olive1=sand0 olive2=sand1 olive3=sand2",
        "night  olive1=blue0 olive2=blue1 olive3=blue2 skin2=skin1",
        "officer  olive1=grey1 olive2=grey2 olive3=grey3 brown1=red1 brown2=red2",
        "guard  olive1=grey0 olive2=grey1 olive3=grey2"])



# ---------------------------------------------------------------- props

def block(s, x, y, w, top, face, tops, faces):
    """A box seen from above and in front: a lid of `top` rows over a front
    face of `face` rows, each in a ramp (dark, mid, light)."""
    s.rect(x, y, w, top, tops[1])
    s.rect(x, y, w, 1, tops[2])
    s.rect(x, y + top, w, face, faces[1])
    s.rect(x, y + top + face - 1, w, 1, faces[0])


def crate(s, x, y):
    block(s, x, y, 16, 6, 11, ("brown1", "brown3", "sand0"), ("brown0", "brown2", "brown3"))
    for k in (0, 15):
        s.rect(x + k, y + 6, 1, 11, "brown1")
    line(s, x + 1, y + 7, x + 14, y + 15, "brown1")
    s.rect(x, y + 6, 16, 1, "brown1")


def barrel(s, x, y, body, rim):
    s.rect(x + 1, y + 3, 10, 12, body[1])
    s.rect(x + 1, y + 3, 2, 12, body[0])
    s.rect(x + 8, y + 3, 2, 12, body[2])
    disc(s, x + 6, y + 3, 5, 2.5, rim)
    s.rect(x + 1, y + 7, 10, 1, body[0])
    s.rect(x + 1, y + 11, 10, 1, body[0])


def sandbags(s, x, y, n):
    """A wall of bags, n across at the foot, stacked three high."""
    for row, (off, count) in enumerate(((0, n), (4, n - 1), (0, n))):
        for k in range(count):
            bx, by = x + off + k * 8, y + 12 - row * 5
            disc(s, bx + 4, by + 3, 4, 3, "sand0", "sand1")
            s.rect(bx + 1, by + 5, 6, 1, "brown3")
            s.put(bx + 2, by + 1, "sand2")


def make_props():
    s = Sheet(160, 52)
    doc = Doc(s)
    cells = []  # (name, x, y, w, h, anchor x, anchor y, hit, comment)

    def cell(name, x, y, w, h, ax, ay, hit, comment, draw):
        draw(x, y)
        outline(s, x, y, w, h)
        cells.append((name, x, y, w, h, ax, ay, hit, comment))

    cell("crate", 0, 0, 18, 19, 9, 18, (-8, -8, 16, 8), "a wooden crate; cover to shoot from",
         lambda x, y: crate(s, x + 1, y + 1))
    cell("crateStack", 18, 0, 18, 30, 9, 29, (-8, -8, 16, 8), "two crates stacked",
         lambda x, y: (crate(s, x + 1, y + 12), crate(s, x + 1, y + 1)))
    cell("fuelBarrel", 36, 0, 14, 18, 7, 17, (-5, -5, 10, 5), "a red fuel drum; it explodes when shot",
         lambda x, y: barrel(s, x + 1, y + 1, ("red0", "red1", "red2"), "red2"))
    cell("oilDrum", 50, 0, 14, 18, 7, 17, (-5, -5, 10, 5), "a grey oil drum",
         lambda x, y: barrel(s, x + 1, y + 1, ("grey0", "grey1", "grey2"), "grey2"))
    cell("sandbags", 64, 0, 36, 20, 18, 19, (-16, -7, 32, 7), "a sandbag wall, waist high",
         lambda x, y: sandbags(s, x + 1, y + 1, 4))

    def jersey(x, y):
        block(s, x + 1, y + 1, 30, 4, 9, ("grey1", "grey3", "grey4"), ("grey0", "grey2", "grey3"))
        for k in range(3):
            s.rect(x + 4 + k * 10, y + 7, 6, 2, "red2" if k % 2 == 0 else "white")
    cell("roadblock", 100, 0, 32, 15, 16, 14, (-15, -7, 30, 7), "a concrete roadblock across the way", jersey)

    def boom(x, y):
        s.rect(x + 2, y + 6, 4, 12, "grey1")
        s.rect(x + 2, y + 6, 1, 12, "grey0")
        s.rect(x + 1, y + 4, 6, 3, "grey3")
        for k in range(5):
            s.rect(x + 7 + k * 6, y + 8, 6, 3, "red2" if k % 2 == 0 else "white")
        s.rect(x + 36, y + 9, 3, 9, "grey1")
    cell("gate", 0, 30, 40, 18, 20, 17, (-18, -5, 37, 5), "the checkpoint's barrier arm, down", boom)

    def pine(x, y):
        s.rect(x + 10, y + 26, 4, 6, "brown1")
        for k, (w, c) in enumerate(((6, "green3"), (10, "green2"), (14, "green2"), (18, "green1"))):
            disc(s, x + 12, y + 6 + k * 5, w / 2, 4, c, "green4" if k < 2 else "green3")
    cell("pine", 40, 21, 24, 29, 12, 28, (-3, -3, 6, 3), "a pine tree; its trunk stops the way",
         lambda x, y: pine(x, y - 4))

    def bush(x, y):
        disc(s, x + 7, y + 8, 6, 4, "green1", "green3")
        disc(s, x + 12, y + 7, 5, 4, "green2", "green4")
    cell("bush", 64, 21, 20, 14, 10, 12, (-7, -3, 14, 3), "a bush", bush)

    def sign(x, y):
        s.rect(x + 6, y + 8, 2, 12, "brown1")
        s.rect(x + 1, y + 1, 12, 8, "gold2")
        s.rect(x + 1, y + 8, 12, 1, "gold0")
        s.rect(x + 4, y + 3, 6, 1, "ink")
        s.rect(x + 4, y + 5, 4, 1, "ink")
    cell("sign", 84, 21, 14, 21, 7, 20, (-2, -2, 4, 2), "a warning sign", sign)

    def radio(x, y):
        block(s, x + 1, y + 3, 14, 4, 8, ("olive1", "olive2", "olive3"), ("olive0", "olive1", "olive2"))
        s.rect(x + 4, y + 9, 3, 2, "gold2")
        s.rect(x + 9, y + 9, 4, 1, "ink")
        line(s, x + 12, y + 3, x + 14, y - 6, "grey2")
    cell("radio", 98, 21, 17, 23, 8, 22, (-7, -6, 14, 6), "a field radio on its case",
         lambda x, y: radio(x, y + 7))

    def rubble(x, y):
        for k, (dx, dy, c) in enumerate(((1, 6, "brown1"), (6, 4, "brown2"), (10, 7, "brown3"), (4, 9, "brown0"))):
            s.rect(x + dx, y + dy, 5, 3, c)
        line(s, x + 2, y + 5, x + 12, y + 3, "brown3")
    cell("wreck", 115, 21, 17, 13, 8, 12, (0, 0, 0, 0), "what is left of a crate (no box)", rubble)

    for name, x, y, w, h, ax, ay, hit, comment in cells:
        module = doc.cut(name, x, y, w, h, ax, ay)
        doc.frame(name, [module], [hit], comment)
    write_sprite("props", s, doc, [
        "The props of the levels (level sprite pack entry 5): one frame each,",
        "drawn standing on the prop's position, its collision rectangle the",
        "foot of what stands in the way.",
    ])


def make_mounted_gun():
    s = Sheet(24, 40)
    doc = Doc(s)
    # The gun facing up; the position is the tripod's foot, where the gunner
    # stands behind it. Its nest's sandbags are props of their own, which
    # stay when the gun leaves the world with its gunner.
    heavy_gun(s, 12, 24, 0)
    outline(s, 0, 0, 24, 40)
    module = doc.cut("gun", 0, 0, 24, 40, 12, 37)
    doc.frame("gun", [module], [(-9, -8, 18, 8)], "the gun on its tripod; its rectangle the tripod's foot")
    doc.animation("standing", [("gun", 8)], "0: the gun, waiting for a gunner")
    write_sprite("mounted_gun", s, doc, [
        "The mountable gun (level sprite pack entry 16): a heavy gun on its",
        "tripod, facing up, the arc the mounted gunner fires in; drawn standing",
        "on its position. The player's mounted poses draw the same gun once the",
        "player holds it.",
    ])


def make_mine():
    s = Sheet(40, 12)
    doc = Doc(s)
    for k, light in enumerate(("red3", "red0", None)):
        x = k * 13
        disc(s, x + 6, y0 := 6, 5, 3, "olive1", "olive2")
        s.rect(x + 3, 6, 6, 1, "olive0")
        if light:
            s.rect(x + 5, 4, 2, 2, light)
        else:
            for dx in (-3, 0, 3):
                s.put(x + 6 + dx, 8 + (dx == 0), "brown1")
        outline(s, x, 0, 13, 12)
        module = doc.cut("mine%d" % k, x, 0, 13, 12, 6, 6)
        doc.frame(["armedOn", "armedOff", "dug"][k], [module], [(-4, -3, 8, 6)])
    doc.animation("armed", [("armedOn", 2), ("armedOff", 4)], "0: a mine, its light blinking")
    doc.animation("buried", [("dug", 8)], "1: a mine under loose earth")
    write_sprite("mine", s, doc, [
        "Mines (level sprite pack entry 9; the player's target indicator asks",
        "for the entry too): drawn on the mine's position.",
    ])


def make_scenery():
    s = Sheet(96, 40)
    doc = Doc(s)
    # 0: the flag on its pole, waving in three frames.
    for k in range(3):
        x = k * 16
        s.rect(x + 2, 2, 1, 34, "grey3")
        s.rect(x + 1, 36, 3, 2, "grey1")
        for col in range(11):
            wave = round(math.sin((col + k * 3) * 0.7) * 1.5)
            for row in range(7):
                s.put(x + 3 + col, 3 + row + wave, "red2" if row < 4 else "gold2")
        outline(s, x, 0, 16, 40)
        doc.frame("flag%d" % k, [doc.cut("flag%d" % k, x, 0, 16, 40, 2, 37)])
    # 1: a campfire, flickering.
    for k in range(3):
        x = 48 + k * 16
        for d in (-4, 0, 4):
            s.rect(x + 8 + d - 2, 34, 5, 2, "brown1")
        rnd = random.Random(40 + k)
        for flame in range(6):
            fx = x + 5 + rnd.randint(0, 5)
            h = rnd.randint(5, 10)
            line(s, fx, 34, fx + rnd.randint(-1, 1), 34 - h, "red2")
            line(s, fx, 34, fx, 34 - h // 2, "gold2")
        s.rect(x + 7, 31, 2, 3, "gold3")
        outline(s, x, 18, 16, 22)
        doc.frame("fire%d" % k, [doc.cut("fire%d" % k, x, 18, 16, 22, 8, 35)])
    doc.animation("flag", [("flag0", 2), ("flag1", 2), ("flag2", 2)], "0: a flag waving on its pole")
    doc.animation("campfire", [("fire0", 1), ("fire1", 1), ("fire2", 1)],
                  "1: a campfire (the level's own player starts on it)")
    write_sprite("scenery", s, doc, [
        "Animated scenery (level sprite pack entry 21): drawn standing on its",
        "position while the player is near.",
    ])


# ---------------------------------------------------------------- effects

def make_effects():
    s = Sheet(96, 48)
    doc = Doc(s)

    def cell(name, x, y, w, h, ax, ay, draw):
        draw(x, y)
        outline(s, x, y, w, h)
        doc.frame(name, [doc.cut(name, x, y, w, h, ax, ay)])

    for k, r in enumerate((2, 3, 4)):
        cell("dust%d" % k, k * 12, 0, 12, 12, 6, 6,
             lambda x, y, r=r: disc(s, x + 6, y + 6, r, r * 0.8, "sand0" if r < 4 else "sand1", "sand2"))
    for k in range(2):
        def grenade(x, y, k=k):
            disc(s, x + 4, y + 4, 3, 3, "olive1", "olive3")
            s.rect(x + (4 if k else 2), y + (1 if k else 3), 2 if k else 1, 1 if k else 2, "grey3")
        cell("grenade%d" % k, 36 + k * 9, 0, 9, 9, 4, 4, grenade)
    for k in range(2):
        def landed(x, y, k=k):
            disc(s, x + 4, y + 5, 3, 2, "olive1", "olive3")
            if k == 0:
                s.put(x + 4, y + 3, "red3")
        cell("landed%d" % k, 54 + k * 9, 0, 9, 9, 4, 5, landed)
    for k in range(2):
        def blood(x, y, k=k):
            for dx, dy in ((0, 0), (-2, 1), (2, -1), (1, 2), (-1, -2))[: 3 + 2 * k]:
                s.rect(x + 5 + dx * (1 + k), y + 5 + dy * (1 + k), 2, 2, "red1" if k else "red2")
        cell("blood%d" % k, 72 + k * 12, 0, 12, 12, 6, 6, blood)
    for k in range(2):
        def sparks(x, y, k=k):
            for a in range(0, 360, 60 if k else 90):
                rad = math.radians(a + k * 30)
                line(s, x + 5, y + 5, x + 5 + round(math.cos(rad) * (3 + k)), y + 5 + round(math.sin(rad) * (3 + k)),
                     "gold3" if k == 0 else "gold2")
        cell("sparks%d" % k, k * 12, 12, 12, 12, 5, 5, sparks)

    def shell(x, y):
        s.rect(x + 2, y + 1, 4, 8, "grey2")
        s.rect(x + 2, y + 1, 1, 8, "grey1")
        disc(s, x + 4, y + 9, 2, 2, "grey3")
        s.rect(x + 1, y, 6, 2, "olive1")
    cell("shell", 24, 12, 9, 13, 4, 12, shell)
    for k in range(2):
        def smoke(x, y, k=k):
            disc(s, x + 6, y + 6 - k, 3 + k, 3 + k, "grey3" if k == 0 else "grey2", "grey4")
        cell("smoke%d" % k, 33 + k * 13, 12, 13, 13, 6, 6, smoke)
    for k in range(3):
        def splash(x, y, k=k):
            for dx in (-3, 0, 3):
                h = (4 - abs(dx)) * (k + 1) // 2 + 1
                line(s, x + 6 + dx, y + 10, x + 6 + dx + (dx // 3), y + 10 - h, "blue4" if k < 2 else "blue3")
            s.rect(x + 2, y + 10, 9, 1, "blue3")
        cell("splash%d" % k, 59 + k * 12, 12, 12, 12, 6, 10, splash)

    a = doc.animations
    doc.animation("dust", [("dust0", 1), ("dust1", 1), ("dust2", 1)], "0: a shot raising dust")
    doc.animation("grenadeFlying", [("grenade0", 1), ("grenade1", 1)], "1: a grenade in flight, turning")
    doc.animation("grenadeLanded", [("landed0", 1), ("landed1", 1)], "2: a grenade on the ground, its fuse burning")
    doc.animation("blood", [("blood0", 1), ("blood1", 1)], "3: a hit that draws blood")
    doc.animation("sparks", [("sparks0", 1), ("sparks1", 1)], "4: a shot striking metal")
    doc.animation("falling", [], "5: a shell falling, 100 pixels down, then the blast below it")
    doc.animation("smoke", [("smoke0", 1), ("smoke1", 2)], "6: a puff of smoke")
    doc.animation("splash", [("splash0", 1), ("splash1", 1), ("splash2", 1)], "7: a shot striking water")
    fall = [("shell", 1, 0, y) for y in range(0, 101, 20)]
    doc.animations[5] = ("falling", fall, "5: a shell falling, 100 pixels down, then the blast below it")
    write_sprite("effects", s, doc, [
        "The play screen's small effects (UI pack entry 2, sprite slot 4): the",
        "hits by kind, the grenade in flight and landed and the falling shell.",
        "Drawn on the point they happen at.",
    ])


def make_explosion():
    s = Sheet(192, 48)
    doc = Doc(s)
    x = 0
    sizes = [(6, "gold3", "white"), (11, "gold2", "gold3"), (15, "red2", "gold2"), (17, "red1", "red2"),
             (16, "grey1", "grey2")]
    for k, (r, c, light) in enumerate(sizes):
        w = 2 * r + 4
        rnd = random.Random(7 + k)
        disc(s, x + w // 2, 24, r, r * 0.8, c, light)
        for _ in range(6 if k < 4 else 10):
            a = rnd.random() * math.tau
            d = r * (0.5 + rnd.random() * 0.4)
            disc(s, x + w // 2 + math.cos(a) * d, 24 + math.sin(a) * d * 0.8, r / 3, r / 3.5,
                 light if k < 3 else "grey2" if k == 4 else "red2")
        if k < 4:
            disc(s, x + w // 2, 24, r / 2.5, r / 3, "gold3" if k < 3 else "gold2")
        outline(s, x, 0, w, 48)
        doc.frame("blast%d" % k, [doc.cut("blast%d" % k, x, 0, w, 48, w // 2, 24)])
        x += w + 1
    # The scorch on the ground.
    w = 30
    rnd = random.Random(3)
    for _ in range(40):
        a, d = rnd.random() * math.tau, rnd.random() * 12
        s.put(x + 15 + round(math.cos(a) * d), 40 + round(math.sin(a) * d * 0.5), "ink" if d < 7 else "grey0")
    doc.frame("scorch", [doc.cut("scorch", x, 30, w, 18, 15, 10)])
    doc.animation("grenadeBlast", [("blast0", 1), ("blast1", 1), ("blast2", 1), ("blast3", 1), ("blast4", 2)],
                  "0: a grenade's or mine's blast (steps 0, 2 and 3 wound, 1 leaves the scorch)")
    doc.animation("fuelBlast", [("blast1", 1), ("blast2", 1), ("blast3", 2), ("blast3", 1), ("blast4", 2)],
                  "1: a blast of fuel or a shell")
    doc.animation("scorch", [("scorch", 8)], "2: the scorch a blast leaves")
    write_sprite("explosion", s, doc, [
        "Blasts and their scorches (UI pack entry 6, sprite slot 8), drawn on",
        "the blast's centre.",
    ])


def make_debris():
    s = Sheet(112, 12)
    doc = Doc(s)
    shapes = [["##.", "###"], [".#", "##", "#."], ["###"], ["#", "#"], ["##", "##"]]
    colours = ["brown2", "grey2", "brown3", "grey3", "sand0"]
    for k in range(22):
        rows = shapes[k % len(shapes)]
        x = k * 5
        for y, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == "#":
                    s.put(x + i + 1, 2 + y, colours[k % len(colours)])
        outline(s, x, 0, 5, 8)
        doc.frame("bit%d" % k, [doc.cut("bit%d" % k, x, 0, 5, 8, 2, 3)])
    doc.animation("resting", [("bit0", 4), ("bit2", 4)], "0: a piece lying still")
    doc.animation("flyingUp", [("bit0", 1), ("bit1", 1), ("bit3", 1)], "1: a piece thrown up")
    doc.animation("tumbling", [("bit0", 1), ("bit1", 1), ("bit2", 1), ("bit3", 1)], "2: a piece tumbling")
    doc.animation("flyingOut", [("bit4", 1), ("bit1", 1), ("bit4", 1)], "3: a piece thrown sideways")
    doc.animation("rolling", [("bit4", 1), ("bit2", 1)], "4: a piece rolling")
    doc.animation("settling", [("bit2", 2), ("bit0", 2)], "5: a piece coming to rest")
    write_sprite("debris", s, doc, [
        "Debris (UI pack entry 10, sprite slot 12): the pieces a blast throws;",
        "frames 13 to 21 are the drifting particles'.",
    ])


def ring(s, cx, cy, rx, ry, top, bottom):
    for k in range(64):
        a = k * math.tau / 64
        s.put(round(cx + math.cos(a) * rx), round(cy + math.sin(a) * ry), bottom if math.sin(a) > 0 else top)


def make_terrain():
    """The overlays at the cut line of a character in terrain. Shallow
    ground sinks the figure 30 pixels and cuts it at its feet, so that ring
    sits on the overlay's origin; deep water cuts it 35 pixels up (the
    overlay is placed 36 below the cut), so those rings sit 36 above it."""
    s = Sheet(96, 24)
    doc = Doc(s)
    deep = 36
    for k in range(2):
        x = k * 24
        ring(s, x + 12, 12, 8 + k, 3, "blue4", "blue3")
        ring(s, x + 12, 12, 6 + k, 2, "blue3", "blue2")
        doc.frame("ripple%d" % k, [doc.cut("ripple%d" % k, x, 0, 24, 24, 12, 12 + deep)])
    for k in range(3):
        x = 48 + k * 16
        ring(s, x + 8, 12, 7, 2, "brown3", "brown1")
        for dx in (-6, -3, 3, 6):
            h = 1 + (k + dx) % 3
            s.rect(x + 8 + dx, 11 - h, 1, h, "brown2")
        doc.frame("mud%d" % k, [doc.cut("mud%d" % k, x, 0, 16, 24, 8, 12)])
    for k in range(2):
        x = k * 24
        ring(s, x + 12, 20, 8 + k, 2, "teal2", "teal1")
        doc.frame("marsh%d" % k, [doc.cut("marsh%d" % k, x, 16, 24, 8, 12, 4 + deep)])
    doc.animation("deep", [("ripple0", 3), ("ripple1", 3)], "0: deep water round a wader's shoulders")
    doc.animation("shallow", [("mud0", 1), ("mud1", 1), ("mud2", 1)], "1: shallow ground round a sunk character")
    doc.animation("marsh", [("marsh0", 3), ("marsh1", 3)], "2: deep marsh water")
    doc.animation("dark", [("ripple1", 3), ("ripple0", 3)], "3: deep dark water")
    write_sprite("terrain", s, doc, [
        "What the ground does to a character (UI pack entry 12, sprite slot 14):",
        "the overlays at the feet in shallow and deep terrain.",
    ])


def make_gunner_icons():
    s = Sheet(17 * 9 + 9, 18)
    doc = Doc(s)
    for d in range(17):
        for k, colour in enumerate(("gold2", "red3")):
            x, y = d * 9, k * 9
            a = math.radians(d * 11.25)
            dx, dy = math.sin(a), -math.cos(a)
            tx, ty = x + 4 + dx * 3.4, y + 4 + dy * 3.4
            line(s, round(x + 4 - dx * 3.4), round(y + 4 - dy * 3.4), round(tx), round(ty), colour)
            for side in (-1, 1):  # the arrow's head
                s.put(round(tx - dx * 1.4 + dy * side * 1.5), round(ty - dy * 1.4 - dx * side * 1.5), colour)
            outline(s, x, y, 9, 9)
            doc.frame("aim%d%s" % (d, "fire" if k else ""), [doc.cut("ic%dk%d" % (d, k), x, y, 9, 9, 4, 4)])
    pattern(s, 17 * 9, 0, ["..#..", ".#o#.", ".#o#.", ".#o#.", ".#.#.", ".#o#.", "..#.."],
            {"#": "ink", "o": "gold2"})
    doc.frame("alert", [doc.cut("alert", 17 * 9, 0, 9, 9, 2, 3)])
    for n in range(34):
        if n == 8:
            doc.animation("alerted", [("alert", 2), ("aim8", 2)], "8: the gunner's label is up")
        elif n < 17:
            doc.animation("watch%d" % n, [("aim%d" % n, 8)], "0-16: where a gunner's gun points" if n == 0 else None)
        else:
            d = n - 17
            doc.animation("fire%d" % d, [("aim%dfire" % d, 1), ("aim%d" % d, 1)],
                          "17-33: a gunner firing, by direction" if d == 0 else None)
    write_sprite("gunner_icons", s, doc, [
        "The mounted gunners' status icons (UI pack entry 5, sprite slot 7):",
        "where the gun points, by the gunner's direction.",
    ])


BUBBLE = [
    ".#########.",
    "#wwwwwwwww#",
    "#wwwwwwwww#",
    "#wwwwwwwww#",
    "#wwwwwwwww#",
    "#wwwwwwwww#",
    "#wwwwwwwww#",
    "#wwwwwwwww#",
    ".####.####.",
    "....#w#....",
    ".....#.....",
]
MARKS = {
    "alarm": (["#", "#", "#", "#", ".", "#"], "red2"),
    "doubt": (["###", "..#", ".##", ".#.", "...", ".#."], "gold0"),
    "rest": (["......", "......", "......", "......", "......", "#.#.#."], "grey1"),
    "grenade": (["..#..", ".###.", "#####", "#####", ".###.", "....."], "olive1"),
    "dodge": (["#..#..", ".#..#.", "..#..#", ".#..#.", "#..#..", "......"], "red2"),
}
ARROW_DOWN = ["#######", "#ooooo#", ".#ooo#.", "..#o#..", "...#..."]


def make_overlay():
    s = Sheet(72, 24)
    doc = Doc(s)
    for k, (name, (rows, colour)) in enumerate(MARKS.items()):
        x = k * 12
        pattern(s, x, 0, BUBBLE, {"#": "ink", "w": "white"})
        w = len(rows[0])
        pattern(s, x + 5 - w // 2, 1, rows, {"#": colour})
        doc.frame(name, [doc.cut(name, x, 0, 11, 11, 5, 10)])
    for k in range(2):
        x = 60
        pattern(s, x, 12 + k * 6, ARROW_DOWN, {"#": "ink", "o": "gold2" if k == 0 else "gold3"})
        doc.frame("hint%d" % k, [doc.cut("hint%d" % k, x, 12 + k * 6, 7, 5, 3, 4)])
    doc.animation("firstSight", [("alarm", 10)], "0: a soldier's label: it has seen the player")
    doc.animation("suspicious", [("doubt", 10)], "1: it heard or glimpsed something")
    doc.animation("patrolPause", [("rest", 12)], "2: a pause on its patrol")
    doc.animation("grenadeWarning", [("grenade", 6)], "3: it is about to throw a grenade")
    doc.animation("grenadeDodge", [("dodge", 6)], "4: it runs from a grenade")
    doc.animation("spare", [("hint0", 1)], "5: not played")
    doc.animation("useHint", [("hint0", 2), ("hint1", 2)], "6, 7: the arrow over what the player can use")
    doc.animation("playerHint", [("hint0", 2), ("hint1", 2)])
    write_sprite("overlay", s, doc, [
        "The in-game overlay sprite (UI pack entry 4, sprite slot 6): the labels",
        "over a soldier's head, drawn 12 pixels right of and 50 above its feet",
        "(animations 0 to 4, each played once), and the arrows over what the",
        "player can use; the menus' load starts two players on its animations 6",
        "and 0.",
    ])


def make_spare_ui():
    lines = [HEADER, "# A sprite the play screen loads but never draws (UI pack entries 11 and 13,",
             "# sprite slots 13 and 15): one empty frame and animation.",
             "module blank empty 1 1", "frame blank", "piece blank 0 0", "animation still", "step blank 1"]
    write_text(os.path.join(SPRITES, "spare_ui.sprite"), lines)


if __name__ == "__main__":
    make_player()
    make_soldier()
    make_props()
    make_mine()
    make_mounted_gun()
    make_scenery()
    make_effects()
    make_explosion()
    make_debris()
    make_terrain()
    make_gunner_icons()
    make_spare_ui()
    make_overlay()
