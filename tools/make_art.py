#!/usr/bin/env python3
"""Draws the art page's picture, a rocket lifting off beside its launch tower on a column of
flame and smoke, and writes it, with the page's heading and caption, to
src/reader/document/art_picture.cpp.

The picture is drawn as a field of "ink" values, how bright each cell is (None for an empty
cell), on a grid of 160 rows by 68 columns. The values are laid out so that about 0.7 and more
reads as a dark shade, 0.45 to 0.7 as a medium shade and less as a light shade; the three
glints of the portholes stand far above everything as full blocks. The outline is then balanced
cell by cell at the edges of the smoke, where a ragged edge does no harm, until the lines hold
exactly the wanted numbers of characters and of shaded cells; and the cells are ranked by
their ink and given out as shades in exactly the wanted numbers.

Run by hand:  python3 tools/make_art.py [--print | --stats | --check] [output path]
(default: src/reader/document/art_picture.cpp beside tools/). --check writes nothing: it fails,
naming the first line that differs, when the file is not what this script writes.
Standard library only, and deterministic: the same picture on every run.
"""

import math
import os
import sys

ROWS = 160
COLS = 68
MIN_LINE, MAX_LINE = 40, 68
MIN_LEAD, MAX_LEAD = 2, 39

SPACE = " "
LIGHT, MEDIUM, DARK, FULL = "\u2591", "\u2592", "\u2593", "\u2588"  # CP437 B0 B1 B2 DB
WANTED = {SPACE: 2984, LIGHT: 3453, MEDIUM: 819, DARK: 1361, FULL: 9}
WANTED_TOTAL = sum(WANTED.values())  # 8626 characters in all
WANTED_INK = WANTED_TOTAL - WANTED[SPACE]  # 5642 shaded cells

HEADING = "8.2 Kewl Ascii Art"
CAPTION = "Lift-Off!!"
CAPTION_LINE = " " * 29 + "....." + CAPTION + "....."
# What the picture shows, for whoever cannot see it (a screen reader, the plain version).
DESCRIPTION = ("A rocket lifts off beside its launch tower, in shades of grey: a pointed nose, "
               "portholes down its body, fins at its foot, and flame and billowing smoke beneath it.")

# 0-based columns. The rocket's axis is screen column 40, the last column a line may start in,
# so the nose's tip can stand alone on the first line.
AXIS = 39
NOSE_END = 28  # rows 0..27: the nose cone
BODY_END = 100  # rows 28..99: the body
BODY_HALF = 13  # the body is 27 columns wide
NOZZLE_END = 106  # rows 100..105: the engine bell
FIN_START = 74
FIN_OUT = 20  # the fins' tips reach AXIS - FIN_OUT and AXIS + FIN_OUT
PORTHOLES = (43, 63, 85)  # centre rows
TOWER_TOP = 44
TOWER_LEFT, TOWER_RIGHT = 3, 12  # screen columns 4 to 13
ARMS = (58, 80)  # rows of the tower's service arms
FLAME_END = 140
SMOKE_TOP = 108  # the balancing touches only rows from here down
BANK_TOP = 136  # puffs centred from here down are in front of the flame

# The smoke, back to front: (centre row, centre column, radius in columns). A puff is half as
# tall as it is wide, which looks round on the screen.
PUFFS = [
    # wisps beside the flame
    (116, 27, 4.0),
    (119, 50, 3.5),
    (123, 25, 5.0),
    (126, 51, 4.5),
    (130, 23, 6.0),
    (133, 53, 5.5),
    # the top of the bank
    (138, 14, 8.0),
    (137, 31, 7.0),
    (138, 50, 7.0),
    # its middle
    (145, 8, 7.0),
    (144, 24, 10.0),
    (146, 44, 10.0),
    (142, 56, 5.5),
    # its front
    (153, 14, 10.0),
    (152, 33, 10.0),
    (154, 52, 8.5),
    (159, 24, 9.0),
    (159, 43, 8.0),
]


def hash01(*values):
    """A fixed pseudo-random number in [0, 1) for a tuple of small integers."""
    h = 2166136261
    for v in values:
        h ^= v & 0xFFFFFFFF
        h = (h * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 0x5BD1E995) & 0xFFFFFFFF
        h ^= h >> 15
    return h / 4294967296.0


def diffuse(u):
    """Light falling on a cylinder lit from the upper left, across it from u = -1 to 1."""
    u = max(-1.0, min(1.0, u))
    return max(0.0, -0.55 * u + 0.83 * math.sqrt(1.0 - u * u))


def hull_ink(d):
    """Ink for a hull lit by d: a narrow highlight, a band of medium shade, the rest light."""
    if d < 0.83:
        return 0.05 + 0.4 * d / 0.83
    if d < 0.92:
        return 0.45 + 0.25 * (d - 0.83) / 0.09
    return 0.7 + 1.0 * (d - 0.92)


class Picture:
    def __init__(self):
        self.ink = [[None] * COLS for _ in range(ROWS)]
        self.kind = [[""] * COLS for _ in range(ROWS)]

    def inside(self, y, x):
        return 0 <= y < ROWS and 0 <= x < COLS

    def put(self, y, x, value, kind):
        if self.inside(y, x):
            self.ink[y][x] = value
            self.kind[y][x] = kind

    def clear(self, y, x):
        self.ink[y][x] = None
        self.kind[y][x] = ""

    def extent(self, y):
        """The first and last shaded column of row y."""
        cells = [x for x in range(COLS) if self.ink[y][x] is not None]
        return (cells[0], cells[-1]) if cells else None

    def extent_after_opening(self, y, x):
        """Where row y would start if its cell x were emptied."""
        return next((c for c in range(COLS) if c != x and self.ink[y][c] is not None), COLS)

    def figures(self):
        """Characters in all lines, and shaded cells among them."""
        total = shaded = 0
        for y in range(ROWS):
            ext = self.extent(y)
            if ext:
                total += ext[1] + 1
                shaded += sum(1 for x in range(ext[0], ext[1] + 1) if self.ink[y][x] is not None)
        return total, shaded


# ---- drawing ---------------------------------------------------------------------------------

def nose_half(y):
    """Half-width of the nose cone at row y: a parabola from a point to the body's width."""
    if y == 0:
        return 0.0
    t = (y + 0.5) / NOSE_END
    return BODY_HALF * (1.0 - (1.0 - t) ** 2)


def draw_rocket(p):
    for y in range(BODY_END):
        half = nose_half(y) if y < NOSE_END else float(BODY_HALF)
        reach = int(round(half))
        for x in range(AXIS - reach, AXIS + reach + 1):
            p.put(y, x, hull_ink(diffuse((x - AXIS) / (half + 0.5))), "hull")
    p.put(0, AXIS, 0.75, "hull")

    # Seams where the hull's panels meet, one shade dimmer.
    for y in (NOSE_END, 54, 72, BODY_END - 2):
        for x in range(AXIS - BODY_HALF, AXIS + BODY_HALF + 1):
            p.ink[y][x] *= 0.8

    # A dark band round the body under the nose.
    for y in range(NOSE_END + 3, NOSE_END + 6):
        for x in range(AXIS - BODY_HALF, AXIS + BODY_HALF + 1):
            p.ink[y][x] = 0.2 * p.ink[y][x]

    for cy in PORTHOLES:
        draw_porthole(p, cy, AXIS - 5)

    # Fins swept back from the lower body, the left one turned to the light.
    last = NOZZLE_END + 2
    for y in range(FIN_START, last):
        t = (y - FIN_START) / (last - FIN_START)
        reach = int(round(BODY_HALF + (FIN_OUT - BODY_HALF) * min(1.0, t * 1.5)))
        inner = BODY_HALF + 1 if y < BODY_END else 9
        for x in range(AXIS - reach, AXIS - inner + 1):
            f = (AXIS - inner - x) / max(1, reach - inner)
            p.put(y, x, 0.3 + 0.25 * f, "fin")
        for x in range(AXIS + inner, AXIS + reach + 1):
            p.put(y, x, 0.2 - 0.1 * (x - AXIS - inner) / max(1, reach - inner), "fin")
        p.put(y, AXIS - reach, 0.75, "fin")  # the leading edge catches the light

    # The engine bell under the body.
    for y in range(BODY_END, NOZZLE_END):
        half = 5 + 3.5 * (y - BODY_END) / (NOZZLE_END - BODY_END)
        reach = int(round(half))
        for x in range(AXIS - reach, AXIS + reach + 1):
            p.put(y, x, 0.1 + 0.45 * diffuse((x - AXIS) / (half + 0.5)), "bell")


def draw_porthole(p, cy, cx):
    """A round window: a dark rim, glass lit on its upper left, and a glint of three blocks."""
    rx, ry = 5.5, 2.9
    for y in range(cy - 3, cy + 4):
        for x in range(cx - 6, cx + 7):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            d = math.hypot(dx, dy)
            if d > 1.0:
                continue
            if d > 0.7:
                p.ink[y][x] = 0.02
            else:
                p.ink[y][x] = 0.5 + 0.15 * max(0.0, -dx - dy)
    for dx, dy in ((-2, -1), (-1, -1), (-3, 0)):
        p.ink[cy + dy][cx + dx] = 10.0


def draw_tower(p):
    """The launch tower: two legs braced with crosses, the sky showing through between the
    girders, a beacon on top and two service arms reaching out towards the rocket."""
    width = TOWER_RIGHT - TOWER_LEFT
    for y in range(TOWER_TOP, ROWS):
        k = (y - TOWER_TOP) % 5  # each bay is five rows tall, crossed corner to corner
        for x in range(TOWER_LEFT, TOWER_RIGHT + 1):
            value = None
            if x == TOWER_LEFT:
                value = 0.75
            elif x == TOWER_RIGHT:
                value = 0.3
            elif k == 0:
                value = 0.25
            else:
                f = k / 5 * width
                if abs(x - TOWER_LEFT - f) < 0.9 or abs(TOWER_RIGHT - x - f) < 0.9:
                    value = 0.15
            if value is not None:
                p.put(y, x, value, "tower")
    for x in range(TOWER_LEFT - 1, TOWER_RIGHT + 2):
        p.put(TOWER_TOP - 1, x, 0.55, "tower")
    p.put(TOWER_TOP - 2, TOWER_LEFT + width // 2, 0.75, "tower")
    for y in ARMS:
        for x in range(TOWER_RIGHT + 1, AXIS - BODY_HALF - 2):
            p.put(y, x, 0.5, "tower")
            p.put(y + 1, x, 0.15, "tower")


def draw_flame(p):
    for y in range(NOZZLE_END, FLAME_END):
        t = (y - NOZZLE_END) / (FLAME_END - NOZZLE_END)
        half = 7 + 9 * t + 1.5 * math.sin(t * 9.0)
        reach = int(round(half))
        for x in range(AXIS - reach, AXIS + reach + 1):
            if p.kind[y][x] == "fin":
                continue
            u = abs(x - AXIS) / (half + 0.5)
            # Hottest on the axis just under the bell, cooling outwards and downwards.
            heat = (1.0 - u ** 2.2) * (1.0 - 0.7 * t)
            flicker = 0.06 * math.sin(x * 1.7 + y * 0.9)
            p.put(y, x, 0.12 + 0.95 * heat + flicker, "flame")


def draw_smoke(p):
    for cy, cx, r in PUFFS:
        for y in range(int(cy - r / 2) - 1, int(cy + r / 2) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if not p.inside(y, x):
                    continue
                dx, dy = (x - cx) / r, (y - cy) / (r / 2)
                d = math.hypot(dx, dy)
                if d > 1.0:
                    continue
                kind = p.kind[y][x]
                if kind == "flame":
                    # The wisps beside the flame are behind it; the bank hides its tail, and
                    # the glow shows through.
                    if cy >= BANK_TOP:
                        p.put(y, x, 0.6 * p.ink[y][x] + 0.05, "smoke")
                    continue
                if kind not in ("", "smoke", "tower"):
                    continue
                # Brightest a little inside the puff's upper left, darker towards its
                # lower right, and glowing on the side nearest the flame.
                light = max(0.0, 1.0 - 1.25 * math.hypot(dx + 0.35, dy + 0.45))
                glow = max(0.0, 1.0 - abs(x - AXIS) / 30.0) * 0.2 * (1.0 - d)
                p.put(y, x, 0.08 + 0.8 * light + glow, "smoke")


def draw(p):
    draw_tower(p)
    draw_rocket(p)
    draw_flame(p)
    draw_smoke(p)
    # No line may start before the third column.
    for y in range(ROWS):
        for x in range(MIN_LEAD):
            p.clear(y, x)


# ---- balancing -------------------------------------------------------------------------------

def edge_rows(p):
    return list(range(SMOKE_TOP, ROWS))


def pick(rows, score):
    """The row with the best score; ties go to a fixed pseudo-random order."""
    best = None
    for y in rows:
        s = score(y)
        if s is None:
            continue
        key = (s, hash01(y, 5))
        if best is None or key > best[0]:
            best = (key, y)
    return None if best is None else best[1]


def neighbours_mean(values, y):
    near = [values[v] for v in (y - 1, y + 1) if v in values]
    return sum(near) / len(near) if near else values[y]


def balance_total(p, wanted):
    """Lengthens or shortens lines of smoke at their right ends, one cell at a time, where
    the edge is most out of line with the rows above and below."""
    rows = edge_rows(p)
    while True:
        total, _ = p.figures()
        if total == wanted:
            return
        right = {y: p.extent(y)[1] for y in rows}
        if total < wanted:
            def grow(y):
                x = right[y]
                if x + 1 >= MAX_LINE or p.kind[y][x] != "smoke":
                    return None
                return neighbours_mean(right, y) - x
            y = pick(rows, grow)
            if y is None:
                sys.exit("cannot lengthen the lines any further")
            x = right[y]
            p.put(y, x + 1, p.ink[y][x], "smoke")
        else:
            def trim(y):
                x = right[y]
                if x - 1 < MIN_LINE - 1 or p.kind[y][x] != "smoke" or p.ink[y][x - 1] is None:
                    return None
                return x - neighbours_mean(right, y)
            y = pick(rows, trim)
            if y is None:
                sys.exit("cannot shorten the lines any further")
            p.clear(y, right[y])


def balance_shaded(p, wanted):
    """Fills or opens single cells of smoke, never a line's last one, which changes the number
    of shaded cells and leaves the lines' lengths alone. Each time it takes the cell whose
    change smooths the outline most: the emptiest-surrounded cell to open, the fullest-
    surrounded gap to fill."""
    rows = edge_rows(p)
    while True:
        _, shaded = p.figures()
        if shaded == wanted:
            return
        filling = shaded < wanted
        best = None
        for y in rows:
            lo, hi = p.extent(y)
            for x in range(MIN_LEAD, hi):
                if filling:
                    if p.ink[y][x] is not None or not any(
                            p.inside(y + dy, x + dx) and p.kind[y + dy][x + dx] == "smoke"
                            for dy, dx in ((0, -1), (0, 1), (-1, 0), (1, 0))):
                        continue
                else:
                    if p.kind[y][x] != "smoke":
                        continue
                    if y >= TOWER_TOP and x <= TOWER_RIGHT:
                        continue  # the smoke hides the tower's foot there
                    if x == lo and (p.extent_after_opening(y, x) > MAX_LEAD):
                        continue
                around = sum(1 for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                             if (dy or dx) and p.inside(y + dy, x + dx)
                             and (p.ink[y + dy][x + dx] is None) != filling)
                key = (around, hash01(y, x, 5))
                if best is None or key > best[0]:
                    best = (key, y, x)
        if best is None:
            sys.exit("cannot balance the shaded cells")
        _, y, x = best
        if filling:
            near = [p.ink[y][x + dx] for dx in (-1, 1) if p.ink[y][x + dx] is not None]
            p.put(y, x, min(near) if near else 0.1, "smoke")
        else:
            p.clear(y, x)


def shade(p):
    """Ranks the cells by their ink and gives out the shades in the wanted numbers."""
    cells = sorted(((p.ink[y][x], hash01(y, x, 11), y, x)
                    for y in range(ROWS) for x in range(COLS) if p.ink[y][x] is not None),
                   reverse=True)
    glyph = {}
    i = 0
    for ch in (FULL, DARK, MEDIUM, LIGHT):
        for _ in range(WANTED[ch]):
            glyph[cells[i][2:]] = ch
            i += 1
    assert i == len(cells)
    lines = []
    for y in range(ROWS):
        _, hi = p.extent(y)
        lines.append("".join(glyph.get((y, x), SPACE) for x in range(hi + 1)))
    return lines, glyph


# ---- checking and writing --------------------------------------------------------------------

def check(lines):
    problems = []
    if len(lines) != ROWS:
        problems.append("%d lines" % len(lines))
    counts = {ch: 0 for ch in WANTED}
    for n, line in enumerate(lines, 1):
        lead = len(line) - len(line.lstrip(SPACE))
        if not MIN_LINE <= len(line) <= MAX_LINE:
            problems.append("line %d is %d long" % (n, len(line)))
        if not MIN_LEAD <= lead <= MAX_LEAD:
            problems.append("line %d starts with %d spaces" % (n, lead))
        if line.endswith(SPACE):
            problems.append("line %d ends in a space" % n)
        for ch in line:
            if ch in counts:
                counts[ch] += 1
            else:
                problems.append("line %d holds %r" % (n, ch))
    for ch, wanted in WANTED.items():
        if counts[ch] != wanted:
            problems.append("%r: %d, wanted %d" % (ch, counts[ch], wanted))
    if len(CAPTION_LINE) != 49 or len(CAPTION) != 10:
        problems.append("the caption line is %d long" % len(CAPTION_LINE))
    return problems


def print_stats(p, glyph):
    """Shades given out to each part of the picture, and the shades each part would have had
    at the nominal levels of ink, 0.45 and 0.7."""
    total, shaded = p.figures()
    print("characters %d, shaded %d, spaces %d" % (total, shaded, total - shaded))
    nominal = {}
    for y in range(ROWS):
        for x in range(COLS):
            v = p.ink[y][x]
            if v is not None:
                ch = FULL if v >= 5 else DARK if v >= 0.7 else MEDIUM if v >= 0.45 else LIGHT
                nominal.setdefault(p.kind[y][x], {}).setdefault(ch, 0)
                nominal[p.kind[y][x]][ch] += 1
    print("nominal:")
    for kind, counts in sorted(nominal.items()):
        print("%-6s" % kind, " ".join("%s %4d" % (ch, counts.get(ch, 0))
                                      for ch in (FULL, DARK, MEDIUM, LIGHT)))
    print("given:")
    by_kind = {}
    for (y, x), ch in glyph.items():
        by_kind.setdefault(p.kind[y][x], {}).setdefault(ch, 0)
        by_kind[p.kind[y][x]][ch] += 1
    for kind, counts in sorted(by_kind.items()):
        print("%-6s" % kind, " ".join("%s %4d" % (ch, counts.get(ch, 0))
                                      for ch in (FULL, DARK, MEDIUM, LIGHT)))


def cpp_literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def wrapped_literal(text, width):
    """text as C++ string literals of at most width characters each, split after a space."""
    pieces, piece = [], ""
    for word in text.split(" "):
        if piece and len(cpp_literal(piece + word)) > width:
            pieces.append(piece)
            piece = ""
        piece += word + " "
    pieces.append(piece[:-1])
    return [cpp_literal(p) for p in pieces]


def cpp_text(lines):
    out = [
        "// The art page's picture, a rocket lifting off from its launch tower, and its caption.",
        "// Written by tools/make_art.py; change the generator and run it again, not this file.",
        '#include "reader/document/document.h"',
        "",
        "namespace reader {",
        "",
        "namespace {",
        "",
        "// clang-format off",
        "constexpr std::string_view kArtPicture[%d] = {" % len(lines),
    ]
    out += ["    " + cpp_literal(line) + "," for line in lines]
    out += [
        "};",
        "// clang-format on",
        "",
        "constexpr std::string_view kArtHeading = %s;" % cpp_literal(HEADING),
        "constexpr std::string_view kArtCaption = %s;" % cpp_literal(CAPTION_LINE),
        "constexpr std::string_view kArtCaptionWords = %s;" % cpp_literal(CAPTION),
        "constexpr std::string_view kArtDescription =",
    ]
    out += ["    " + piece for piece in wrapped_literal(DESCRIPTION, 88)]
    out[-1] += ";"
    out += [
        "",
        "}  // namespace",
        "",
        "std::span<const std::string_view> art_picture_lines() { return kArtPicture; }",
        "",
        "std::string_view art_heading() { return kArtHeading; }",
        "",
        "std::string_view art_caption_line() { return kArtCaption; }",
        "",
        "ArtWords art_words() { return {kArtCaptionWords, kArtDescription}; }",
        "",
        "}  // namespace reader",
    ]
    return "\n".join(out) + "\n"


def check_file(path, text):
    """Exits with the first line where the file at path and text part."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            committed = f.read()
    except OSError as error:
        sys.exit("%s: %s" % (path, error.strerror))
    if committed == text:
        print("%s is what make_art.py writes" % path)
        return
    old, new = committed.split("\n"), text.split("\n")
    n = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b), min(len(old), len(new)))
    sys.exit("%s differs from what make_art.py writes at line %d:\n  file:   %r\n  script: %r\n"
             "run python3 tools/make_art.py and commit the file with the script"
             % (path, n + 1, old[n] if n < len(old) else "(end)", new[n] if n < len(new) else "(end)"))


def main():
    p = Picture()
    draw(p)
    drawn = p.figures()
    balance_total(p, WANTED_TOTAL)
    balance_shaded(p, WANTED_INK)
    lines, glyph = shade(p)
    problems = check(lines)
    if problems:
        sys.exit("\n".join(problems))
    if "--stats" in sys.argv:
        print("drawn: characters %d, shaded %d" % drawn)
        print_stats(p, glyph)
        return
    if "--print" in sys.argv:
        print("\n".join(lines + ["", CAPTION_LINE, ""]))
        return
    paths = [arg for arg in sys.argv[1:] if not arg.startswith("--")]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = paths[0] if paths else os.path.join(root, "src", "reader", "document", "art_picture.cpp")
    text = cpp_text(lines)
    if "--check" in sys.argv:
        check_file(path, text)
        return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote " + path)


if __name__ == "__main__":
    main()
