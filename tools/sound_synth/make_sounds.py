#!/usr/bin/env python3
"""Makes the game's sounds and writes them into content/sounds/: every effect
as a short wave (16-bit mono PCM, 22050 Hz) synthesised from oscillators,
noise, filters and envelopes, and the music as standard MIDI files written
note by note, which the mixer plays with the system's General MIDI
instruments. Deterministic (one fixed seed per sound, no clock); run it from
the project folder after changing it and commit what it writes:

    python3 tools/sound_synth/make_sounds.py

content/sounds/sounds.txt says which sound number plays which file."""
import math
import os
import random
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sounds")
RATE = 22050
PEAK = 0.8  # of full scale, so that nothing clips in the mixer


# ---------------------------------------------------------------- waves

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def tone(seconds, freq_from, freq_to=None, shape="sine", vibrato=0.0):
    """An oscillator gliding exponentially from one frequency to another."""
    freq_to = freq_from if freq_to is None else freq_to
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / max(1, n - 1)
        f = freq_from * (freq_to / freq_from) ** t
        if vibrato:
            f *= 1.0 + 0.03 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        out.append(v)
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def bandpass(samples, low_cut, high_cut):
    return lowpass(highpass(samples, low_cut), high_cut)


def envelope(samples, attack, decay_rate, hold=0.0):
    """A linear attack, an optional hold, then an exponential decay."""
    out = []
    for i, s in enumerate(samples):
        t = i / RATE
        if t < attack:
            g = t / attack
        elif t < attack + hold:
            g = 1.0
        else:
            g = math.exp(-decay_rate * (t - attack - hold))
        out.append(s * g)
    return out


def fade_out(samples, seconds=0.01):
    n = min(len(samples), int(seconds * RATE))
    out = list(samples)
    for i in range(n):
        out[len(out) - n + i] *= 1.0 - (i + 1) / n
    return out


def mix(*parts):
    """Sums (gain, samples, start seconds) parts into one sound."""
    length = max(int(start * RATE) + len(s) for _, s, start in parts)
    out = [0.0] * length
    for gain, s, start in parts:
        at = int(start * RATE)
        for i, v in enumerate(s):
            out[at + i] += gain * v
    return out


def normalise(samples):
    top = max(abs(s) for s in samples) or 1.0
    return [s * PEAK / top for s in samples]


def write_wave(name, samples):
    samples = fade_out(normalise(samples))
    data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    head += b"data" + struct.pack("<I", len(data))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + data)


# -------------------------------------------------------------- effects

def gunshot(seed, length, crack_cut, thump_from, thump_to, decay):
    rng = random.Random(seed)
    crack = envelope(lowpass(noise(rng, length), crack_cut), 0.001, decay)
    thump = envelope(tone(length * 0.6, thump_from, thump_to), 0.001, decay * 0.8)
    return mix((1.0, crack, 0.0), (0.7, thump, 0.0))


def rifle_shot():
    return gunshot(11, 0.28, 5000, 180, 55, 18)


def pistol_shot():
    return gunshot(20, 0.18, 7000, 260, 90, 28)


def enemy_shot():
    # Further away: duller and a little softer in its attack.
    return lowpass(gunshot(14, 0.30, 2500, 150, 50, 16), 3000)


def sniper_shot():
    rng = random.Random(7)
    shot = gunshot(70, 0.35, 6000, 140, 40, 12)
    tail = envelope(lowpass(noise(rng, 0.9), 900), 0.02, 4.5)
    return mix((1.0, shot, 0.0), (0.35, tail, 0.05), (0.25, shot, 0.22))


def ricochet():
    shot = gunshot(21, 0.2, 5000, 200, 60, 22)
    whine = envelope(tone(0.45, 2600, 900, "triangle"), 0.005, 6)
    return mix((1.0, shot, 0.0), (0.45, whine, 0.06))


def reload_clicks():
    rng = random.Random(12)

    def click(freq):
        body = envelope(bandpass(noise(rng, 0.05), 1500, 6000), 0.0005, 90)
        ring = envelope(tone(0.05, freq), 0.0005, 70)
        return mix((1.0, body, 0.0), (0.5, ring, 0.0))

    slide = envelope(bandpass(noise(rng, 0.12), 800, 3000), 0.03, 20)
    return mix((1.0, click(2400), 0.0), (0.4, slide, 0.08), (1.0, click(1800), 0.26))


def footstep():
    rng = random.Random(15)
    return envelope(lowpass(noise(rng, 0.09), 450), 0.004, 45)


def takedown_hit():
    rng = random.Random(9)
    thump = envelope(tone(0.22, 130, 55), 0.002, 16)
    slap = envelope(lowpass(noise(rng, 0.08), 2200), 0.001, 60)
    return mix((1.0, thump, 0.0), (0.6, slap, 0.0))


def gunner_death():
    rng = random.Random(10)
    groan = envelope(lowpass(tone(0.75, 240, 85, "saw", vibrato=6), 1400), 0.03, 3.5, hold=0.2)
    breath = envelope(bandpass(noise(rng, 0.6), 300, 1500), 0.05, 5)
    return mix((1.0, groan, 0.0), (0.3, breath, 0.05))


def explosion():
    rng = random.Random(13)
    blast = envelope(lowpass(noise(rng, 1.6), 700), 0.004, 3.2)
    crack = envelope(lowpass(noise(rng, 0.2), 4000), 0.001, 25)
    rumble = envelope(tone(1.4, 62, 34), 0.01, 2.6)
    return mix((1.0, blast, 0.0), (0.5, crack, 0.0), (0.8, rumble, 0.0))


def alarm():
    parts = []
    for i in range(6):
        freq = 880 if i % 2 == 0 else 660
        beep = envelope(lowpass(tone(0.11, freq, shape="square"), 3000), 0.004, 4, hold=0.08)
        parts.append((1.0, beep, i * 0.12))
    return mix(*parts)


def pickup():
    parts = []
    for i, freq in enumerate((1046.5, 1318.5, 1568.0, 2093.0)):
        blip = envelope(tone(0.09, freq, shape="triangle"), 0.002, 30)
        parts.append((1.0, blip, i * 0.06))
    return mix(*parts)


def ambient_birds():
    rng = random.Random(18)
    parts = [(0.15, envelope(bandpass(noise(rng, 1.8), 200, 900), 0.5, 1.2, hold=0.5), 0.0)]
    at = 0.1
    for _ in range(5):
        up = rng.uniform(2600, 3400)
        chirp = envelope(tone(rng.uniform(0.05, 0.09), up, up * rng.uniform(1.15, 1.35)), 0.005, 35)
        parts.append((rng.uniform(0.5, 0.9), chirp, at))
        at += rng.uniform(0.12, 0.3)
    return mix(*parts)


def menu_move():
    return envelope(tone(0.04, 1200, shape="triangle"), 0.001, 90)


def menu_select():
    a = envelope(tone(0.07, 988, shape="triangle"), 0.002, 35)
    b = envelope(tone(0.12, 1480, shape="triangle"), 0.002, 25)
    return mix((1.0, a, 0.0), (1.0, b, 0.06))


def mission_failed():
    parts = []
    for i, freq in enumerate((392.0, 349.2, 311.1, 233.1)):
        length = 0.45 if i == 3 else 0.2
        note = envelope(lowpass(tone(length, freq, shape="square"), 1800), 0.005, 5 if i == 3 else 9, hold=0.08)
        parts.append((1.0, note, i * 0.2))
    return mix(*parts)


# ----------------------------------------------------------------- MIDI

def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


class Track:
    """Notes on an absolute tick clock, written as one track of events."""

    def __init__(self, tempo_bpm):
        self.events = [(0, 0, bytes([0xFF, 0x51, 3]) + struct.pack(">I", int(60000000 / tempo_bpm))[1:])]
        self.order = 1

    def _add(self, tick, data):
        self.events.append((tick, self.order, data))
        self.order += 1

    def program(self, channel, program):
        self._add(0, bytes([0xC0 | channel, program]))
        self._add(0, bytes([0xB0 | channel, 7, 100]))  # channel volume

    def note(self, channel, tick, length, key, velocity):
        self._add(tick, bytes([0x90 | channel, key, velocity]))
        self._add(tick + length, bytes([0x80 | channel, key, 0]))

    def bytes(self):
        # Note-offs sort before note-ons of the same tick (they came first).
        events = sorted(self.events, key=lambda e: (e[0], 0 if e[2][0] & 0xF0 == 0x80 else 1, e[1]))
        out, last = b"", 0
        for tick, _, data in events:
            out += vlq(tick - last) + data
            last = tick
        out += vlq(0) + bytes([0xFF, 0x2F, 0])
        return out


TPB = 96  # ticks per beat
DRUMS = 9
KICK, SNARE, HAT, CRASH = 36, 38, 42, 49


def write_midi(name, track):
    body = track.bytes()
    head = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPB)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + b"MTrk" + struct.pack(">I", len(body)) + body)


MINOR = (0, 2, 3, 5, 7, 8, 10)


def scale_key(root, degree):
    octave, step = divmod(degree, len(MINOR))
    return root + 12 * octave + MINOR[step]


def music(seed, tempo, root, progression, bars_per_chord, programs, drums, melody_density):
    """A loopable piece: a bass on the chord roots, held chords, a melody
    walking the minor scale over them and, when asked, a drum pattern."""
    rng = random.Random(seed)
    t = Track(tempo)
    lead, pad, bass = programs
    t.program(0, lead)
    t.program(1, pad)
    t.program(2, bass)
    bar = 4 * TPB
    tick = 0
    degree = 7
    for chord in progression:
        for _ in range(bars_per_chord):
            # Chord: degrees chord, chord + 2, chord + 4 of the scale.
            for d in (0, 2, 4):
                t.note(1, tick, bar - 8, scale_key(root, chord + d), 56)
            for beat in range(4):
                key = scale_key(root - 24, chord) + (12 if beat == 2 else 0)
                t.note(2, tick + beat * TPB, TPB - 12, key, 90)
            at = 0
            while at < bar:
                length = rng.choice((TPB // 2, TPB // 2, TPB, TPB * 2))
                length = min(length, bar - at)
                if rng.random() < melody_density:
                    step = rng.choice((-2, -1, -1, 0, 1, 1, 2))
                    # Lean back towards the chord's own notes.
                    if rng.random() < 0.4:
                        step = (chord + rng.choice((7, 9, 11)) - degree) // 2
                    degree = max(3, min(13, degree + step))
                    t.note(0, tick + at, length - 6, scale_key(root + 12, degree - 7), rng.randint(78, 100))
                at += length
            if drums:
                for beat in range(4):
                    b = tick + beat * TPB
                    t.note(DRUMS, b, 20, KICK if beat % 2 == 0 else SNARE, 100 if beat % 2 == 0 else 84)
                    t.note(DRUMS, b, 20, HAT, 60)
                    t.note(DRUMS, b + TPB // 2, 20, HAT, 44)
            tick += bar
    return t


def success_jingle():
    t = Track(132)
    t.program(0, 61)  # brass section
    t.program(1, 48)  # strings
    notes = [(0, 60, 1), (1, 64, 1), (2, 67, 1), (3, 72, 3)]
    for beat, key, length in notes:
        t.note(0, beat * TPB // 2, length * TPB // 2 + 40, key, 110)
        t.note(0, beat * TPB // 2, length * TPB // 2 + 40, key - 12, 90)
    for key in (48, 55, 60, 64):
        t.note(1, 3 * TPB // 2, 3 * TPB, key, 70)
    t.note(DRUMS, 3 * TPB // 2, 40, CRASH, 100)
    return t


def main():
    os.makedirs(OUT, exist_ok=True)
    effects = {
        "mission_failed.wav": mission_failed,
        "sniper_shot.wav": sniper_shot,
        "menu_select.wav": menu_select,
        "takedown_hit.wav": takedown_hit,
        "gunner_death.wav": gunner_death,
        "rifle_shot.wav": rifle_shot,
        "reload.wav": reload_clicks,
        "explosion.wav": explosion,
        "enemy_shot.wav": enemy_shot,
        "footstep.wav": footstep,
        "alarm.wav": alarm,
        "pickup.wav": pickup,
        "ambient_birds.wav": ambient_birds,
        "menu_move.wav": menu_move,
        "pistol_shot.wav": pistol_shot,
        "ricochet.wav": ricochet,
    }
    for name, make in effects.items():
        write_wave(name, make())
    # Strings and piano for the menu; the levels with lead, pad and bass.
    write_midi("menu_music.mid", music(100, 84, 57, (0, 5, 3, 4), 2, (0, 48, 32), False, 0.7))
    write_midi("level_music_a.mid", music(101, 112, 52, (0, 0, 5, 6, 3, 4), 2, (81, 89, 33), True, 0.6))
    write_midi("level_music_b.mid", music(102, 120, 50, (0, 3, 0, 4, 5, 4), 2, (30, 50, 34), True, 0.65))
    write_midi("level_music_c.mid", music(103, 96, 55, (0, 5, 6, 4), 2, (73, 52, 32), True, 0.5))
    write_midi("final_music.mid", music(104, 126, 53, (0, 6, 5, 4, 0, 3, 4, 4), 2, (62, 48, 38), True, 0.7))
    write_midi("mission_success.mid", success_jingle())


if __name__ == "__main__":
    main()
