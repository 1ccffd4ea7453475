#!/usr/bin/env python3
"""Builds data/TALVIK.DAT, the reader's background tune, as a 4-channel "M.K." module.

Everything in the file is made here: the instruments are synthesised as 8-bit signed PCM and the
tune (A minor, speed 6 at 125 BPM, 16 rows to a bar) is written out note by note below. The output
depends on nothing but this file, so running it twice gives the same bytes.

Usage: python3 tools/make_tune.py [output path]   (default: data/TALVIK.DAT beside tools/)
"""

import math
import os
import struct
import sys

# Sample rate of a sample played at C-2 (period 428) on a PAL machine.
kC2Rate = 3546895 / 428

kRows = 64
kChannels = 4
kBarRows = 16

# Channel roles. Amiga panning is L R R L, so each side gets one low part and one tuned part.
kDrums, kBass, kLead, kChords = 0, 1, 2, 3

# ProTracker periods for finetune 0, C-1 to B-3.
kPeriods = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
kNoteNames = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]

kFxArpeggio, kFxVibrato, kFxVolumeSlide, kFxSetVolume, kFxSpeed = 0x0, 0x4, 0xA, 0xC, 0xF


def period(note):
    """'A2' or 'G#3' (tracker octaves 1 to 3) to its period."""
    name, octave = note[:-1], int(note[-1])
    if name not in kNoteNames or not 1 <= octave <= 3:
        raise ValueError(f"note out of range: {note}")
    return kPeriods[(octave - 1) * 12 + kNoteNames.index(name)]


# ---------------------------------------------------------------------------------------------
# Instruments


class Noise:
    """xorshift32, so the drums come out the same on every run and every Python."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def to_pcm(values, peak=120):
    """Scales to the given peak and quantises to signed bytes."""
    top = max(abs(v) for v in values) or 1.0
    out = bytearray()
    for v in values:
        out.append(max(-128, min(127, round(v * peak / top))) & 0xFF)
    if len(out) % 2:
        out.append(0)
    return bytes(out)


def one_shot(values, peak=120):
    # The player repeats the first word of a sample without a loop once it ends; keep it silent.
    pcm = bytearray(to_pcm(values, peak))
    pcm[0:2] = b"\0\0"
    return bytes(pcm)


def make_kick():
    out, phase = [], 0.0
    for i in range(int(0.24 * kC2Rate)):
        t = i / kC2Rate
        phase += 2 * math.pi * (46 + 125 * math.exp(-t / 0.022)) / kC2Rate
        out.append(math.tanh(1.8 * math.sin(phase) * math.exp(-t / 0.10)))
    return one_shot(out)


def make_snare():
    noise, out, last = Noise(0x5EED1234), [], 0.0
    for i in range(int(0.22 * kC2Rate)):
        t = i / kC2Rate
        n = noise.next()
        body = math.sin(2 * math.pi * 185 * t) * math.exp(-t / 0.035)
        out.append(0.7 * body + 0.8 * (n - 0.6 * last) * math.exp(-t / 0.055))
        last = n
    return one_shot(out)


def make_hat(seconds, decay, seed):
    # Differenced noise tilts the spectrum up, which is what makes it sound like metal.
    noise, out, last = Noise(seed), [], 0.0
    for i in range(int(seconds * kC2Rate)):
        n = noise.next()
        out.append((n - last) * math.exp(-i / kC2Rate / decay))
        last = n
    return one_shot(out)


def make_bass():
    """Plucked saw: 24 cycles whose brightness and level fall, then one looped dull cycle."""
    size, head = 64, 24
    out = []
    for k in range(head + 1):
        cutoff = 2.5 + 9.5 * math.exp(-k / 6)
        level = 0.7 + 0.3 * math.exp(-k / 6)
        for j in range(size):
            x = j / size
            v = 0.0
            for h in range(1, 13):
                v += math.sin(2 * math.pi * h * x) / h / math.sqrt(1 + (h / cutoff) ** 4)
            out.append(level * v)
    return to_pcm(out), head * size, size


def make_lead():
    """Pulse wave: 16 square cycles of attack, then a loop whose width sweeps 50% -> 22% -> 50%."""
    size, head, loop = 32, 16, 64
    out = []

    def cycle(width, level):
        values = []
        for j in range(size):
            high = max(0.0, min(1.0, width * size - j))  # share of this byte spent high
            values.append(2 * high - 1)
        mean = sum(values) / size
        return [level * (v - mean) for v in values]

    for k in range(head):
        out += cycle(0.5, 0.75 + 0.25 * (1 - k / head))
    for k in range(loop):
        sweep = 1 - abs(2 * k / loop - 1)
        out += cycle(0.5 - 0.28 * sweep, 0.75)
    return to_pcm(out, peak=110), head * size, loop * size


def make_chord():
    """Soft organ tone that decays over 80 cycles to a looped sustain."""
    size, head = 64, 80
    partials = [1.0, 0.45, 0.25, 0.12, 0.08]
    out = []
    for k in range(head + 1):
        level = 0.45 + 0.55 * math.exp(-k / 25)
        for j in range(size):
            x = j / size
            out.append(level * sum(a * math.sin(2 * math.pi * (h + 1) * x)
                                   for h, a in enumerate(partials)))
    return to_pcm(out), head * size, size


class Sample:
    def __init__(self, name, data, volume, loop_start=0, loop_length=0):
        self.name, self.data, self.volume = name, data, volume
        self.loop_start, self.loop_length = loop_start, loop_length


def make_samples():
    bass, bass_loop, bass_len = make_bass()
    lead, lead_loop, lead_len = make_lead()
    chord, chord_loop, chord_len = make_chord()
    return [
        Sample("talvik kick", make_kick(), 56),
        Sample("talvik snare", make_snare(), 40),
        Sample("talvik hat", make_hat(0.07, 0.014, 0x0BADC0DE), 26),
        Sample("talvik open hat", make_hat(0.30, 0.080, 0x00C0FFEE), 18),
        Sample("talvik bass", bass, 44, bass_loop, bass_len),
        Sample("talvik lead", lead, 34, lead_loop, lead_len),
        Sample("talvik chord", chord, 26, chord_loop, chord_len),
    ]


kKick, kSnare, kHat, kOpenHat, kBassSmp, kLeadSmp, kChordSmp = range(1, 8)

# ---------------------------------------------------------------------------------------------
# Composition

# For each chord: bass root, fifth and octave, and the arpeggio (lowest note, steps) for the
# chord channel, voiced so that the arpeggios stay between G and F around middle C.
kHarmony = {
    "Am": ("A1", "E2", "A2", "A2", 0x37),
    "F": ("F1", "C2", "F2", "A2", 0x38),
    "C": ("C2", "G2", "C3", "G2", 0x59),
    "G": ("G1", "D2", "G2", "G2", 0x47),
    "Dm": ("D1", "A1", "D2", "A2", 0x58),
    "E": ("E1", "B1", "E2", "G#2", 0x38),
}

# Bass rhythms: (row within the chord, 0 root / 1 fifth / 2 octave).
kBassStyles = {
    "drive": [(0, 0), (3, 0), (6, 1), (8, 0), (11, 2), (14, 1)],
    "half": [(0, 0), (8, 1)],
    "whole": [(0, 0)],
}
kChordHits = {"syn": [0, 6, 12], "long": [0]}

# Drum bars: K kick, S snare, s quiet snare, H hat, h quiet hat, O open hat.
kDrumHits = {"K": (kKick, None), "S": (kSnare, None), "s": (kSnare, 22),
             "H": (kHat, None), "h": (kHat, 14), "O": (kOpenHat, None)}

kGroove = "K.H.S.H.K.K.S.H."
kGrooveOpen = "K.H.S.O.K.K.S.O."

# Each pattern: chords as (name, rows, bass style, chord style); drum bars; lead phrase and its
# volume (None: the instrument's own). Lead notes are NOTE:ROWS with "~" for vibrato once the
# note has settled, ">" to let it fade over its last 4 rows and ">>" to fade it out over 8;
# "--" is a rest. Bars are separated by "|" and must each add up to 16 rows.
kPatterns = [
    # 0: intro, bass and arpeggios settle in under the drums.
    dict(chords=[("Am", 16, "half", "long"), ("F", 16, "half", "long"),
                 ("C", 16, "drive", "syn"), ("G", 16, "drive", "syn")],
         drums=["K.h.h.h.K.h.h.h.", "K.h.h.h.K.h.h.h.", "K.H.h.H.K.H.h.H.", "K.H.h.H.K.H.sSSS"],
         lead="--:16 | --:16 | --:16 | --:16"),
    # 1: theme, ending open on G.
    dict(chords=[("Am", 16, "drive", "syn"), ("F", 16, "drive", "syn"),
                 ("C", 16, "drive", "syn"), ("G", 16, "drive", "syn")],
         drums=[kGroove, kGroove, kGroove, "K.H.S.H.K.H.S.sS"],
         lead="E3:4 D3:2 C3:2 B2:2 C3:2 A2:4 | A2:2 C3:2 F3:4 E3:2 D3:2 C3:4 |"
              " G3:4 E3:2 G3:2 C3:6 D3:2 | B2:4 D3:4 G2:8~>"),
    # 2: theme answered, climbing to G to hand over to the bridge.
    dict(chords=[("Am", 16, "drive", "syn"), ("F", 16, "drive", "syn"),
                 ("C", 16, "drive", "syn"), ("G", 16, "drive", "syn")],
         drums=[kGroove, kGroove, kGroove, "K.H.S.H.K.sSsSSS"],
         lead="E3:4 D3:2 C3:2 B2:2 C3:2 E3:4 | F3:2 E3:2 F3:4 A3:4 G3:2 F3:2 |"
              " E3:4 G3:2 E3:2 C3:4 D3:2 E3:2 | D3:4 B2:2 D3:2 G3:8~"),
    # 3: bridge, high and held, turning on E major.
    dict(chords=[("Dm", 16, "drive", "syn"), ("Am", 16, "drive", "syn"),
                 ("F", 16, "drive", "syn"), ("E", 16, "drive", "syn")],
         drums=[kGrooveOpen, kGrooveOpen, kGrooveOpen, "K.H.S.O.K.K.S.SS"],
         lead="A3:6 G3:2 F3:4 E3:2 D3:2 | E3:6 C3:2 A2:8~ |"
              " C3:4 D3:2 E3:2 F3:4 A3:4 | B2:2 E3:2 G#3:4 B3:8~"),
    # 4: bridge again, stepping down to G and back into the theme.
    dict(chords=[("Dm", 16, "drive", "syn"), ("Am", 16, "drive", "syn"),
                 ("F", 16, "drive", "syn"), ("G", 16, "drive", "syn")],
         drums=[kGrooveOpen, kGrooveOpen, kGrooveOpen, "K.H.S.H.KsSsSSSS"],
         lead="A3:6 G3:2 F3:4 E3:2 F3:2 | E3:6 D3:2 C3:4 B2:2 C3:2 |"
              " A2:4 C3:4 F3:4 E3:2 D3:2 | D3:4 B2:4 G2:4 B2:2 D3:2"),
    # 5: theme varied, starting an octave up, falling away into the breakdown.
    dict(chords=[("Am", 16, "drive", "syn"), ("F", 16, "drive", "syn"),
                 ("C", 16, "drive", "syn"), ("G", 16, "drive", "syn")],
         drums=[kGroove, kGroove, kGroove, "K.H.S.H.K.H.S.sS"],
         lead="A3:4 G3:2 E3:2 D3:2 E3:2 C3:4 | C3:2 F3:2 A3:4 G3:2 F3:2 C3:4 |"
              " E3:4 G3:2 C3:2 E3:4 D3:2 C3:2 | D3:8~ B2:4 G2:2 --:2"),
    # 6: breakdown, long quiet lead notes over sparse drums.
    dict(chords=[("Am", 16, "whole", "long"), ("F", 16, "whole", "long"),
                 ("C", 16, "half", "long"), ("G", 16, "drive", "syn")],
         drums=["K.......K.......", "K...h...K...h...", "K.h.h.h.K.h.h.h.", "K.h.h.h.s.s.sSSS"],
         lead="E3:12~ D3:4 | C3:12~ A2:4 | G2:8~ C3:8~ | B2:8~ D3:8~>",
         lead_volume=24),
    # 7: close, a quicker cadence that settles on A and fades; the song then starts over.
    dict(chords=[("Dm", 16, "drive", "syn"), ("Am", 16, "drive", "syn"),
                 ("F", 8, "drive", "syn"), ("G", 8, "drive", "syn"), ("Am", 16, "whole", "long")],
         drums=[kGrooveOpen, kGrooveOpen, kGroove, "K.......s.s.sSSS"],
         lead="A3:6 G3:2 F3:4 E3:2 D3:2 | E3:6 C3:2 A2:4 B2:2 C3:2 |"
              " C3:4 A2:4 D3:4 B2:4 | A2:16~>>"),
]

kOrder = [0, 1, 2, 3, 4, 1, 5, 6, 3, 7]
kSpeed, kTempo = 6, 125


class Pattern:
    def __init__(self):
        self.cells = [[(0, 0, 0, 0) for _ in range(kChannels)] for _ in range(kRows)]

    def put(self, row, channel, sample=0, note=None, effect=0, param=0):
        self.cells[row][channel] = (sample, period(note) if note else 0, effect, param)

    def set_effect(self, row, channel, effect, param):
        sample, per, _, _ = self.cells[row][channel]
        self.cells[row][channel] = (sample, per, effect, param)

    def encode(self):
        out = bytearray()
        for row in self.cells:
            for sample, per, effect, param in row:
                out += bytes([(sample & 0xF0) | (per >> 8), per & 0xFF,
                              ((sample & 0x0F) << 4) | effect, param])
        return bytes(out)


def parse_lead(text):
    """Returns (row, length, note or None, marks) for each note of a phrase."""
    notes, row = [], 0
    for bar_number, bar in enumerate(text.split("|")):
        bar_rows = 0
        for token in bar.split():
            name, rest = token.split(":")
            marks = rest.lstrip("0123456789")
            length = int(rest[:len(rest) - len(marks)])
            notes.append((row, length, None if name == "--" else name, marks))
            row += length
            bar_rows += length
        if bar_rows != kBarRows:
            raise ValueError(f"lead bar {bar_number + 1} has {bar_rows} rows: {bar!r}")
    if row != kRows:
        raise ValueError(f"lead phrase has {row} rows")
    return notes


def write_lead(pat, text, volume):
    for row, length, note, marks in parse_lead(text):
        if note is None:
            pat.put(row, kLead, effect=kFxSetVolume, param=0)
            continue
        pat.put(row, kLead, kLeadSmp, note)
        if volume is not None:
            pat.set_effect(row, kLead, kFxSetVolume, volume)
        fade = 8 if ">>" in marks else 4 if ">" in marks else 0
        slide = 0x02 if fade == 8 else 0x01
        for r in range(row + 1, row + length):
            if fade and r >= row + length - fade:
                pat.set_effect(r, kLead, kFxVolumeSlide, slide)  # down by `slide` a tick
            elif "~" in marks and r >= row + 2:
                pat.set_effect(r, kLead, kFxVibrato, 0x52)


def build_pattern(plan):
    pat = Pattern()
    row = 0
    for name, rows, bass_style, chord_style in plan["chords"]:
        root, fifth, octave, arp_note, arp_steps = kHarmony[name]
        for offset, degree in kBassStyles[bass_style]:
            if offset < rows:
                pat.put(row + offset, kBass, kBassSmp, (root, fifth, octave)[degree])
        hits = kChordHits[chord_style]
        for r in range(rows):
            if r in hits:
                pat.put(row + r, kChords, kChordSmp, arp_note, kFxArpeggio, arp_steps)
            else:
                pat.put(row + r, kChords, effect=kFxArpeggio, param=arp_steps)
        row += rows
    if row != kRows:
        raise ValueError(f"chords cover {row} rows")

    if len(plan["drums"]) != kRows // kBarRows:
        raise ValueError("need one drum bar per bar")
    for bar, hits in enumerate(plan["drums"]):
        if len(hits) != kBarRows:
            raise ValueError(f"drum bar {hits!r} is not {kBarRows} rows")
        for r, hit in enumerate(hits):
            if hit == ".":
                continue
            sample, volume = kDrumHits[hit]
            pat.put(bar * kBarRows + r, kDrums, sample, "C2")
            if volume is not None:
                pat.set_effect(bar * kBarRows + r, kDrums, kFxSetVolume, volume)

    write_lead(pat, plan["lead"], plan.get("lead_volume"))
    return pat


def build_patterns():
    patterns = [build_pattern(plan) for plan in kPatterns]
    # Speed and tempo at the top of the first pattern, so every pass through the song gets them
    # afresh. Those cells carry no other effect.
    first = patterns[kOrder[0]]
    for channel, param in ((kDrums, kSpeed), (kBass, kTempo)):
        if first.cells[0][channel][2:] != (0, 0):
            raise ValueError("row 0 of the first pattern needs free effect slots")
        first.set_effect(0, channel, kFxSpeed, param)
    return patterns


# ---------------------------------------------------------------------------------------------
# Module file


def fixed_text(text, size):
    raw = text.encode("ascii")
    if len(raw) > size:
        raise ValueError(f"text too long: {text!r}")
    return raw.ljust(size, b"\0")


def build_module():
    samples = make_samples()
    patterns = build_patterns()
    out = bytearray(fixed_text("talvik theme", 20))
    for slot in range(31):
        if slot < len(samples):
            s = samples[slot]
            if len(s.data) % 2 or s.loop_start % 2 or s.loop_length % 2:
                raise ValueError(f"{s.name}: sizes must be whole words")
            if s.loop_start + s.loop_length > len(s.data):
                raise ValueError(f"{s.name}: loop runs past the end")
            loop_length = s.loop_length // 2 if s.loop_length else 1
            out += fixed_text(s.name, 22) + struct.pack(
                ">HBBHH", len(s.data) // 2, 0, s.volume, s.loop_start // 2, loop_length)
        else:
            out += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([len(kOrder), 127])
    out += bytes(kOrder) + bytes(128 - len(kOrder))
    out += b"M.K."
    assert len(out) == 1084
    for pat in patterns:
        out += pat.encode()
    for s in samples:
        out += s.data
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "TALVIK.DAT")
    data = build_module()
    with open(path, "wb") as f:
        f.write(data)
    seconds = len(kOrder) * kRows * kSpeed * 2.5 / kTempo
    print(f"{os.path.normpath(path)}: {len(data)} bytes, {len(kPatterns)} patterns, "
          f"{len(kOrder)} orders, {seconds:.1f} s before it loops")


if __name__ == "__main__":
    main()
