#!/usr/bin/env python3
"""Composes the five tracker modules of kestrel magazine 01 and writes them.

    tools/make_music.py [output directory]      (default: resources/music)
    tools/make_music.py --check [directory]     the files there are what it writes

Everything is made here: the instruments are synthesised sample by sample,
the tunes are written out below in a small note notation, and the files are
packed as FastTracker-2 XM (music1-3) and four-channel "M.K." MOD (music4-5).
The sound is computed with plain float arithmetic only (no libm), so the bytes
come out the same on every machine: run it again and git sees no change.
"""

import math
import os
import struct
import sys

# ---------------------------------------------------------------------------
# Deterministic arithmetic: + - * / and exact helpers (floor, frexp, ldexp).

PI = 3.141592653589793
LN2 = 0.6931471805599453


def dexp(x):
    k = math.floor(x / LN2 + 0.5)
    r = x - k * LN2
    term = s = 1.0
    for n in range(1, 18):
        term *= r / n
        s += term
    return math.ldexp(s, int(k))


def dln(x):
    m, e = math.frexp(x)
    z = (m - 1.0) / (m + 1.0)
    z2, term, s = z * z, z, 0.0
    for n in range(24):
        s += term / (2 * n + 1)
        term *= z2
    return 2.0 * s + e * LN2


def dlog2(x):
    return dln(x) / LN2


def dpow2(x):
    return dexp(x * LN2)


def _taylor_sin(x):
    x2, term, s = x * x, x, x
    for n in range(1, 24):
        term *= -x2 / ((2 * n) * (2 * n + 1))
        s += term
    return s


SIN_N = 8192
SIN = [_taylor_sin(2 * PI * i / SIN_N - (2 * PI if i > SIN_N // 2 else 0.0)) for i in range(SIN_N + 1)]


def tsin(cycles):
    """sin(2 pi cycles), from the table with linear interpolation."""
    pos = (cycles - math.floor(cycles)) * SIN_N
    i = int(pos)
    return SIN[i] + (SIN[i + 1] - SIN[i]) * (pos - i)


class Noise:
    """xorshift32: white noise in [-1, 1)."""

    def __init__(self, seed):
        self.s = (seed * 2654435761) & 0xFFFFFFFF or 1

    def __call__(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 2147483648.0 - 1.0


def freq(midi):
    return 440.0 * dpow2((midi - 69) / 12.0)


NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pitch(name):
    """'C4' is MIDI 60; sharps '#' and flats 'b' follow the letter."""
    i, acc = 1, 0
    while name[i] in '#b':
        acc += 1 if name[i] == '#' else -1
        i += 1
    return 12 * (int(name[i:]) + 1) + NOTE_NAMES[name[0]] + acc


# ---------------------------------------------------------------------------
# Sound shaping.

def softclip(x):
    if x > 3.0:
        return 1.0
    if x < -3.0:
        return -1.0
    return x * (27.0 + x * x) / (27.0 + 9.0 * x * x)


def decay_factor(seconds, sr):
    return dexp(-1.0 / (seconds * sr))


def highpass(xs, fc, sr):
    a = 1.0 / (1.0 + 2 * PI * fc / sr)
    out, y, prev = [], 0.0, 0.0
    for x in xs:
        y = a * (y + x - prev)
        prev = x
        out.append(y)
    return out


def lowpass(xs, fc, sr):
    w = 2 * PI * fc / sr
    b = w / (w + 1.0)
    out, y = [], 0.0
    for x in xs:
        y += b * (x - y)
        out.append(y)
    return out


def decayed(xs, seconds, sr):
    k, e, out = decay_factor(seconds, sr), 1.0, []
    for x in xs:
        out.append(x * e)
        e *= k
    return out


def percussive(xs, sr, tail):
    """Normalised, with a soft onset and a fade over its last `tail` seconds."""
    return normalize(fade_out(fade_in(xs, int(0.0007 * sr)), int(tail * sr)))


def normalize(xs, peak=0.97):
    m = max(abs(x) for x in xs) or 1.0
    return [x * peak / m for x in xs]


def fade_out(xs, n):
    n = min(n, len(xs))
    for i in range(n):
        xs[len(xs) - n + i] *= (n - 1 - i) / n
    return xs


def fade_in(xs, n):
    for i in range(min(n, len(xs))):
        xs[i] *= i / n
    return xs


def partials_wave(length, partials, attack=0, amp=None):
    """A sum of sines. Each partial is (cycles, amplitude, phase): the number
    of whole cycles it makes in `length` samples, so that the last `length`
    samples loop without a seam. The first `attack` samples come before the
    loop, with amp(j, n) shaping partial j (it must reach 1 by the loop)."""
    total = attack + length
    out = [0.0] * total
    for j, (cycles, a, phase) in enumerate(partials):
        step = cycles / length
        for n in range(total):
            g = a if (amp is None or n >= attack) else a * amp(j, n)
            out[n] += g * tsin(phase + step * n)
    return out


def saw_partials(cycles, harmonics, rolloff=0.0, gain=1.0, phase=0.0):
    return [(cycles * h, gain / h / (1.0 + rolloff * (h - 1) * (h - 1)), phase * h) for h in range(1, harmonics + 1)]


def pulse_partials(cycles, harmonics, duty, rolloff=0.0, gain=1.0):
    out = []
    for h in range(1, harmonics + 1):
        a = tsin(h * duty / 2.0) * 2.0 / (h * PI) / (1.0 + rolloff * (h - 1) * (h - 1))
        # A pulse train: cosines, a quarter cycle ahead of sines.
        out.append((cycles * h, gain * a, 0.25 - h * duty / 2.0))
    return out


def triangle_partials(cycles, harmonics, gain=1.0):
    out = []
    for h in range(1, harmonics + 1, 2):
        sign = 1.0 if (h // 2) % 2 == 0 else -1.0
        out.append((cycles * h, gain * sign / (h * h), 0.0))
    return out


# ---------------------------------------------------------------------------
# Instruments: the sample data and how a module plays it.

class Instrument:
    """rate is the playback rate at which the sample sounds the MIDI pitch
    `base`; for percussion it is the rate the sample was made at."""

    def __init__(self, name, data, rate, base=60, loop=None, volume=64, pan=128, bits=16,
                 envelope=None, sustain=None, fadeout=0, vibrato=None):
        self.name, self.data, self.rate, self.base = name, data, rate, base
        self.loop, self.volume, self.pan, self.bits = loop, volume, pan, bits
        self.envelope, self.sustain, self.fadeout, self.vibrato = envelope, sustain, fadeout, vibrato

    def quantized(self):
        full = 32767 if self.bits == 16 else 127
        return [max(-full - 1, min(full, int(round(x * full)))) for x in self.data]

    # XM: note 49 (C-4) plays at 8363 Hz shifted by relative note and finetune.
    def xm_tuning(self):
        t = 12.0 * dlog2(self.rate / 8363.0) - (self.base - 60)
        steps = int(math.floor(t * 128 + 0.5))
        rel, fine = steps // 128, steps % 128
        if fine >= 64:
            rel, fine = rel + 1, fine - 128
        return rel, fine

    # MOD: C-2 (period 428) plays at 8287.14 Hz; the lowest of the three
    # octaves follows from the sample's rate, the finetune mends the rest.
    def mod_tuning(self):
        t = 12.0 * dlog2(self.rate / 8287.137)
        semis = int(math.floor(t + 0.5))
        fine = int(math.floor((t - semis) * 8 + 0.5))
        c1 = self.base - 12 - semis
        return c1, max(-8, min(7, fine))


def kick(sr, dur=0.34, top=150.0, bottom=46.0, sweep=0.032, decay=0.17, click=0.3, drive=1.6, seed=1):
    n, out, ph = int(dur * sr), [], 0.0
    ks, kd, kc = decay_factor(sweep, sr), decay_factor(decay, sr), decay_factor(0.004, sr)
    s = d = c = 1.0
    noise = Noise(seed)
    for _ in range(n):
        ph += (bottom + (top - bottom) * s) / sr
        out.append(softclip((tsin(ph) * d + noise() * c * click) * drive))
        s, d, c = s * ks, d * kd, c * kc
    return normalize(fade_out(out, int(0.02 * sr)))


def snare(sr, dur=0.26, tone=185.0, tone_decay=0.05, noise_decay=0.075, noise_gain=0.8, hp=1200.0, seed=2,
          tail=0.0, tail_decay=0.5):
    n = int(dur * sr)
    noise = Noise(seed)
    raw = [noise() for _ in range(n)]
    hiss = lowpass(highpass(raw, hp, sr), 9000.0, sr)
    kt, kn, kr = decay_factor(tone_decay, sr), decay_factor(noise_decay, sr), decay_factor(tail_decay, sr)
    out, p1, p2, et, en, er = [], 0.0, 0.0, 1.0, 1.0, 1.0
    for i in range(n):
        p1 += tone / sr
        p2 += tone * 1.62 / sr
        v = (tsin(p1) + 0.5 * tsin(p2)) * et * 0.7 + hiss[i] * (en * noise_gain + er * tail)
        out.append(softclip(v * 1.3))
        et, en, er = et * kt, en * kn, er * kr
    return percussive(out, sr, 0.03)


def hat(sr, dur=0.07, decay=0.018, cut=7000.0, seed=3):
    n = int(dur * sr)
    noise = Noise(seed)
    xs = highpass(highpass([noise() for _ in range(n)], cut, sr), cut, sr)
    return percussive(decayed(xs, decay, sr), sr, 0.01)


def clap(sr, dur=0.3, seed=4):
    n = int(dur * sr)
    noise = Noise(seed)
    xs = lowpass(highpass([noise() for _ in range(n)], 900.0, sr), 3500.0, sr)
    out = []
    for i in range(n):
        t = i / sr
        burst = sum(dexp(-(t - start) / 0.006) for start in (0.0, 0.011, 0.022) if 0.0 <= t - start < 0.05)
        tail = dexp(-(t - 0.022) / 0.09) if t >= 0.022 else 0.0
        out.append(xs[i] * (burst * 0.7 + tail))
    return percussive(out, sr, 0.03)


def cymbal(sr, dur=1.3, decay=0.45, seed=5):
    n = int(dur * sr)
    noise = Noise(seed)
    metal = [(1.0 * 3.14, 0.0), (1.0 * 4.47, 0.3), (1.0 * 5.83, 0.6), (1.0 * 7.11, 0.1)]
    raw = []
    for i in range(n):
        m = sum(1.0 if tsin(i * f * 97.0 / sr + p) > 0 else -1.0 for f, p in metal) * 0.15
        raw.append(noise() + m)
    xs = highpass(highpass(raw, 3500.0, sr), 3500.0, sr)
    return percussive(decayed(xs, decay, sr), sr, 0.2)


def shaker(sr, dur=0.09, seed=6):
    n = int(dur * sr)
    noise = Noise(seed)
    xs = lowpass(highpass([noise() for _ in range(n)], 4500.0, sr), 11000.0, sr)
    out = []
    for i, x in enumerate(xs):
        t = i / sr
        env = t / 0.012 if t < 0.012 else dexp(-(t - 0.012) / 0.025)
        out.append(x * env)
    return normalize(fade_out(out, int(0.01 * sr)))


def rim(sr, dur=0.9, seed=7):
    """A rim shot with a room tail baked in, for the slow tune."""
    n = int(dur * sr)
    noise = Noise(seed)
    room = lowpass(highpass([noise() for _ in range(n)], 700.0, sr), 4000.0, sr)
    kc, kr = decay_factor(0.012, sr), decay_factor(0.22, sr)
    out, p, c, r = [], 0.0, 1.0, 1.0
    for i in range(n):
        p += 1750.0 / sr
        v = tsin(p) * c + room[i] * (0.9 * c + 0.22 * r)
        out.append(v)
        c, r = c * kc, r * kr
    return normalize(fade_out(fade_in(out, 8), int(0.2 * sr)))


def two_tone(sr, f1, f2, dur, attack=0.004, release=0.01):
    """Telephone signals: two sines together (dial tone, touch-tone digits)."""
    n = int(dur * sr)
    out = []
    for i in range(n):
        t = i / sr
        env = min(1.0, t / attack, (dur - t) / release) if release else min(1.0, t / attack)
        out.append((tsin(f1 * t) + tsin(f2 * t)) * 0.5 * max(0.0, env))
    return out


def modem(sr, seed=9):
    """A short call: answer tone with phase flips, the two-tone chirps of a
    slow handshake, then the hiss of a fast carrier."""
    noise = Noise(seed)
    out = []
    ph = 0.0
    for i in range(int(0.9 * sr)):
        t = i / sr
        if i and i % int(0.45 * sr) == 0:
            ph += 0.5
        out.append(tsin(ph + 2100.0 * t) * 0.55 * min(1.0, t / 0.01))
    bits, phase = Noise(seed + 1), 0.0
    for i in range(int(0.7 * sr)):
        if i % int(sr / 300) == 0:
            f = 1270.0 if bits() > 0 else 1070.0
            g = 2225.0 if bits() > 0 else 2025.0
        phase += f / sr
        out.append((tsin(phase) + 0.8 * tsin(phase * g / f)) * 0.35)
    hiss = lowpass(highpass([noise() for _ in range(int(0.8 * sr))], 600.0, sr), 3200.0, sr)
    for i, x in enumerate(hiss):
        warble = 0.6 + 0.4 * tsin(i * 7.0 / sr)
        out.append(x * 1.6 * warble * min(1.0, (len(hiss) - i) / (0.15 * sr)))
    return normalize(fade_in(out, 40))


def blip(sr, f=1046.5, dur=0.09):
    out, ph = [], 0.0
    k = decay_factor(0.025, sr)
    e = 1.0
    for i in range(int(dur * sr)):
        ph += f * (1.0 + 0.5 * e) / sr
        out.append(tsin(ph) * e)
        e *= k
    return normalize(fade_out(out, int(0.005 * sr)))


def bell(sr, f=523.25, dur=1.4):
    """Two inharmonic partials over a sine: a soft glass bell."""
    out = []
    k1, k2, k3 = decay_factor(0.55, sr), decay_factor(0.18, sr), decay_factor(0.07, sr)
    e1 = e2 = e3 = 1.0
    for i in range(int(dur * sr)):
        t = i / sr
        out.append(tsin(f * t) * e1 + 0.35 * tsin(f * 2.76 * t) * e2 + 0.18 * tsin(f * 5.4 * t) * e3)
        e1, e2, e3 = e1 * k1, e2 * k2, e3 * k3
    return normalize(fade_out(fade_in(out, 20), int(0.1 * sr)))


def e_piano(sr, f=261.63, dur=1.3):
    out = []
    k1, k2, k3 = decay_factor(0.6, sr), decay_factor(0.25, sr), decay_factor(0.03, sr)
    e1 = e2 = e3 = 1.0
    for i in range(int(dur * sr)):
        t = i / sr
        out.append(tsin(f * t) * e1 + 0.3 * tsin(2 * f * t) * e2 + 0.12 * tsin(7 * f * t) * e3)
        e1, e2, e3 = e1 * k1, e2 * k2, e3 * k3
    return normalize(fade_out(fade_in(out, 12), int(0.15 * sr)))


def pluck(period, parts, attack, sr, bright_decay, sustain=0.6, dark=0.15):
    """A tone whose upper partials die away over `attack` samples into a
    darker steady tone, which then loops one period. `parts` cycle per
    period; sr is the playback rate the timing is meant for."""
    ratio = [1.0 / (1.0 + dark * (c - 1) * (c - 1)) for c, _, _ in parts]
    steady = [(c, a * r * sustain, p) for (c, a, p), r in zip(parts, ratio)]

    def amp(j, n):
        c, r = parts[j][0], ratio[j]
        w = 1.0 - n / attack
        g = r + (1.0 - r) * dexp(-n * (1.0 + 0.3 * (c - 1)) / (bright_decay * sr)) * w
        level = sustain + (1.0 - sustain) * dexp(-n / (bright_decay * 2 * sr)) * w
        return level * g / (sustain * r)

    return partials_wave(period, steady, attack=attack, amp=amp), (attack, period)


def decaying(length, parts, sr, decay, attack=0.003):
    """Partials (each making its cycles in `length` samples) under an
    exponential decay, not looped: plucks and chip stabs."""
    out = partials_wave(length, parts)
    k, e = decay_factor(decay, sr), 1.0
    for i in range(len(out)):
        out[i] *= e * min(1.0, i / (attack * sr))
        e *= k
    return normalize(fade_out(out, int(0.01 * sr)))


# ---------------------------------------------------------------------------
# A song under construction: cells on an endless row grid, cut into patterns.

OFF = 'off'
ROWS = 64
BAR = 16


class Song:
    def __init__(self, title, channels, bpm, speed=6, mod=False, gain=1.0):
        self.title, self.channels, self.bpm, self.speed, self.mod = title, channels, bpm, speed, mod
        self.gain = gain  # on every volume as it is written: the tune's loudness
        self.cells = {}
        self.rows = 0

    def put(self, row, ch, note=None, ins=None, vol=None, fx=None, prm=None):
        cell = self.cells.setdefault((row, ch), {})
        for key, value in (('note', note), ('ins', ins), ('vol', vol), ('fx', fx), ('prm', prm)):
            if value is not None:
                cell[key] = value
        if note == OFF:
            cell.pop('ins', None)
            cell.pop('vol', None)
        self.rows = max(self.rows, row + 1)

    def off(self, row, ch):
        self.put(row, ch, note=OFF)

    def effect(self, row, ch, fx, prm, search=4):
        """An effect in the first row from `row` whose effect column is free."""
        for r in range(row, row + search):
            cell = self.cells.get((r, ch), {})
            busy = 'fx' in cell or (self.mod and ('vol' in cell or cell.get('note') == OFF))
            if not busy:
                self.put(r, ch, fx=fx, prm=prm)
                return
        raise ValueError('no free effect column near row %d channel %d' % (row, ch))

    def end(self, rows):
        """The song's length: whatever was written past it goes."""
        for key in [k for k in self.cells if k[0] >= rows]:
            del self.cells[key]
        self.rows = rows

    def clear(self, row, ch, rows):
        for r in range(row, row + rows):
            self.cells.pop((r, ch), None)

    def seconds(self):
        return self.rows * 2.5 * self.speed / self.bpm

    def patterns(self):
        """Unique patterns and the order list that plays them."""
        total = -(-self.rows // ROWS) * ROWS
        unique, order = {}, []
        for start in range(0, total, ROWS):
            key = tuple(tuple(sorted((k, id(v) if k == 'ins' else v) for k, v in self.cells.get((r, c), {}).items()))
                        for r in range(start, start + ROWS) for c in range(self.channels))
            if key not in unique:
                unique[key] = (len(unique), start)
            order.append(unique[key][0])
        starts = [start for _, start in sorted(unique.values())]
        return starts, order


# --- notation ---------------------------------------------------------------

def tokens(text, unit):
    """'E5/3 D5 r/2 ~/4 | ...': note or r (rest) or ~ (hold), '/rows', ':volume'."""
    for tok in text.split():
        if tok == '|':
            yield '|', 0, None
            continue
        vol = None
        if ':' in tok:
            tok, v = tok.split(':')
            vol = int(v)
        length = unit
        if '/' in tok:
            tok, l = tok.split('/')
            length = int(l)
        yield tok, length, vol


def melody(song, ch, row, text, ins, vol=None, unit=2, transpose=0, vibrato=None, echo=None, release=True):
    """Writes a tune; '|' marks must fall on bar lines. vibrato=(delay rows,
    param) puts vibrato on long notes (MOD has no instrument vibrato).
    echo=(channel, delay rows, volume) repeats it quieter elsewhere."""
    r, sounding = row, False
    for name, length, v in tokens(text, unit):
        if name == '|':
            if (r - row) % BAR:
                raise ValueError('%s: bar line at row %d is off the beat' % (song.title, r - row))
            continue
        if name == 'r':
            if sounding:
                song.off(r, ch)
            sounding = False
        elif name != '~':
            song.put(r, ch, note=pitch(name) + transpose, ins=ins, vol=v if v is not None else vol)
            sounding = True
            if vibrato and length > vibrato[0]:
                for k in range(r + vibrato[0], r + length):
                    song.effect(k, ch, 4, vibrato[1] if k == r + vibrato[0] else 0, search=1)
        r += length
    if release and sounding:
        song.off(r, ch)
    if echo:  # the release at the end too, or the echo rings on
        repeat(song, ch, row, r + 1, *echo)
    return r


def repeat(song, src, start, end, dst, delay, vol, pan=None):
    """A tracker echo: the notes of rows start..end of channel src again on
    channel dst, `delay` rows later and quieter, panned elsewhere."""
    for (r, c), cell in sorted(song.cells.items(), key=lambda kv: kv[0]):
        if c != src or not start <= r < end or 'note' not in cell:
            continue
        if cell['note'] == OFF:
            song.off(r + delay, dst)
        else:
            song.put(r + delay, dst, note=cell['note'], ins=cell['ins'], vol=vol)
            if pan is not None:
                song.put(r + delay, dst, fx=8, prm=pan)


def place(song, pans):
    """Every note on a channel of `pans` is panned there (in XM a new note
    takes its instrument's panning), unless its effect column is taken."""
    for (r, c), cell in song.cells.items():
        if c in pans and cell.get('note') not in (None, OFF) and 'ins' in cell and not cell.get('fx'):
            song.put(r, c, fx=8, prm=pans[c])


QUALITIES = {'': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'maj7': (0, 4, 7, 11), 'm7': (0, 3, 7, 10),
             'sus2': (0, 2, 7), 'sus4': (0, 5, 7), '7sus4': (0, 5, 7, 10), 'add9': (0, 4, 7, 14),
             'm9': (0, 3, 7, 10, 14), 'm7b5': (0, 3, 6, 10), 'madd9': (0, 3, 7, 14), '6': (0, 4, 7, 9), 'm6': (0, 3, 7, 9)}


def chord(symbol):
    """'F#m7' -> (root pitch class, intervals); '/X' names another bass note."""
    bass = None
    if '/' in symbol:
        symbol, b = symbol.split('/')
        bass = pitch(b + '0') % 12
    i = 1
    while i < len(symbol) and symbol[i] in '#b':
        i += 1
    root = pitch(symbol[:i] + '0') % 12
    return root, QUALITIES[symbol[i:]], root if bass is None else bass


def progression(text):
    """'Am F C G' -> one chord per bar; 'Am:2' holds a chord for two bars."""
    out = []
    for tok in text.split():
        bars = 1
        if ':' in tok:
            tok, b = tok.split(':')
            bars = int(b)
        out.append((tok, bars))
    return out


def voicing(symbol, voices, center, previous):
    root, ivs, _ = chord(symbol)
    pcs = [(root + iv) % 12 for iv in ivs]
    # Drop the fifth, then the root, when there are more tones than voices.
    order = [pcs[1]] + pcs[3:] + [pcs[2], pcs[0]]
    pcs = order[:voices] if len(pcs) > voices else pcs
    best = None
    choices = [[p for p in range(center - 8, center + 9) if p % 12 == pc] for pc in pcs]

    def combos(i):
        if i == len(choices):
            yield []
            return
        for p in choices[i]:
            for rest in combos(i + 1):
                yield [p] + rest

    for combo in combos(0):
        v = sorted(combo)
        if previous:
            cost = sum(abs(a - b) for a, b in zip(v, previous))
        else:
            cost = sum(abs(a - center) for a in v)
        cost += 0.5 * sum(1 for a, b in zip(v, v[1:]) if b - a < 2)  # no seconds squeezed together
        if best is None or cost < best[0]:
            best = (cost, v)
    return best[1]


def pads(song, chans, row, chords, ins, vol=None, center=None, release=True):
    r, prev = row, None
    for symbol, bars in chords:
        v = voicing(symbol, len(chans), center, prev)
        for i, ch in enumerate(chans):
            if prev is None or v[i] != prev[i]:
                song.put(r, ch, note=v[i], ins=ins, vol=vol)
        prev = v
        r += bars * BAR
    if release:
        for ch in chans:
            song.off(r, ch)
    return r


def arpeggio(song, ch, row, chords, ins, low, figure, vol=None, step=1, vols=None):
    """Broken chords: `figure` indexes the chord tones counted upward from the
    first one at or above `low`; None is a rest."""
    r = row
    for symbol, bars in chords:
        root, ivs, _ = chord(symbol)
        pcs = sorted({(root + iv) % 12 for iv in ivs})
        tones = [p for p in range(low, low + 36) if p % 12 in pcs]
        for i in range(bars * BAR // step):
            idx = figure[i % len(figure)]
            if idx is not None:
                v = vols[i % len(vols)] if vols else vol
                song.put(r + i * step, ch, note=tones[idx], ins=ins, vol=v)
        r += bars * BAR
    return r


def bassline(song, ch, row, chords, ins, low, rhythm, vol=None, accent=None):
    """rhythm, per bar: R root, o root an octave up, f fifth, F fifth below,
    3 third, 7 seventh below the octave, - off, anything else holds."""
    r = row
    for symbol, bars in chords:
        root, ivs, bass = chord(symbol)
        base = next(p for p in range(low, low + 12) if p % 12 == bass)
        third = ivs[1]
        notes = {'R': base, 'o': base + 12, 'f': base + 7, 'F': base - 5, '3': base + third, '7': base + 10}
        for i in range(bars * BAR):
            c = rhythm[i % len(rhythm)]
            if c in notes:
                v = vol
                if accent and c == 'R':
                    v = accent
                song.put(r + i, ch, note=notes[c], ins=ins, vol=v)
            elif c == '-':
                song.off(r + i, ch)
        r += bars * BAR
    return r


def drums(song, ch, row, bars, pattern, kit):
    """pattern: characters per row (spaces ignored), repeated; kit maps a
    character to (instrument, volume or None[, pitch]); '.' is nothing."""
    p = pattern.replace(' ', '')
    for i in range(bars * BAR):
        c = p[i % len(p)]
        if c in kit:
            ins, vol, note = (kit[c] + (60,))[:3]
            song.put(row + i, ch, note=note, ins=ins, vol=vol)
    return row + bars * BAR


# ---------------------------------------------------------------------------
# Writers.

def fixed(text, n):
    return text.encode('ascii')[:n].ljust(n, b'\0')


def write_xm(path, song, instruments):
    ins_index = {id(ins): i + 1 for i, ins in enumerate(instruments)}
    starts, order = song.patterns()
    out = bytearray()
    out += b'Extended Module: ' + fixed(song.title, 20) + b'\x1a' + fixed('kestrel make_music', 20)
    out += struct.pack('<HIHHHHHHHH', 0x0104, 276, len(order), 0, song.channels, len(starts), len(instruments),
                       1, song.speed, song.bpm)
    out += bytes(order).ljust(256, b'\0')
    for start in starts:
        data = bytearray()
        for r in range(start, start + ROWS):
            for c in range(song.channels):
                cell = song.cells.get((r, c), {})
                fields = []
                if 'note' in cell:
                    n = 97 if cell['note'] == OFF else cell['note'] - 11
                    if not 1 <= n <= 97:
                        raise ValueError('%s: note out of range at row %d' % (song.title, r))
                    fields.append((1, n))
                if 'ins' in cell:
                    fields.append((2, ins_index[id(cell['ins'])]))
                if 'vol' in cell:
                    fields.append((4, 0x10 + scaled(cell['vol'], song.gain)))
                if cell.get('fx'):
                    fields.append((8, cell['fx']))
                if cell.get('prm'):
                    fields.append((16, cell['prm']))
                data.append(0x80 | sum(f for f, _ in fields))
                data += bytes(v for _, v in fields)
        out += struct.pack('<IBHH', 9, 0, ROWS, len(data)) + data
    for ins in instruments:
        out += xm_instrument(ins, song.gain)
    with open(path, 'wb') as f:
        f.write(out)
    return len(out)


def scaled(volume, gain):
    return max(0, min(64, int(math.floor(volume * gain + 0.5))))


def xm_instrument(ins, gain):
    if ins.data is None:  # a name only: the credits in the instrument list
        return struct.pack('<I22sBH', 29, fixed(ins.name, 22), 0, 0)
    env = ins.envelope or []
    points = b''.join(struct.pack('<HH', x, y) for x, y in env).ljust(48, b'\0')
    vol_type = (1 | (2 if ins.sustain is not None else 0)) if env else 0
    vib = ins.vibrato or (0, 0, 0, 0)
    head = struct.pack('<I22sBHI', 263, fixed(ins.name, 22), 0, 1, 40)
    head += bytes(96) + points + bytes(48)
    head += struct.pack('<BBBBBBBBBB', len(env), 0, ins.sustain or 0, 0, 0, 0, 0, 0, vol_type, 0)
    head += struct.pack('<BBBBH', *vib, ins.fadeout) + bytes(22)
    assert len(head) == 263
    q = ins.quantized()
    width = 2 if ins.bits == 16 else 1
    prev, deltas = 0, bytearray()
    for v in q:
        d = v - prev
        prev = v
        deltas += struct.pack('<h', (d + 32768) % 65536 - 32768) if width == 2 else struct.pack('<b', (d + 128) % 256 - 128)
    loop_start, loop_len, kind = 0, 0, 0
    if ins.loop:
        loop_start, loop_len, kind = ins.loop[0] * width, ins.loop[1] * width, 1
    rel, fine = ins.xm_tuning()
    sample = struct.pack('<IIIBbBBbB22s', len(deltas), loop_start, loop_len, scaled(ins.volume, gain), fine,
                         kind | (0x10 if width == 2 else 0), ins.pan, rel, 0, fixed(ins.name, 22))
    return head + sample + deltas


MOD_PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
               428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
               214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]


def write_mod(path, song, instruments):
    assert song.channels == 4 and len(instruments) <= 31
    ins_index = {id(ins): i + 1 for i, ins in enumerate(instruments)}
    starts, order = song.patterns()
    out = bytearray(fixed(song.title, 20))
    datas = []
    for ins in instruments:
        if ins.data is None:
            out += fixed(ins.name, 22) + struct.pack('>HBBHH', 0, 0, 0, 0, 1)
            datas.append(b'')
            continue
        q = ins.quantized()
        if not ins.loop:
            q = [0, 0] + q  # the idle word a one-shot sample begins with
        if len(q) % 2:
            q.append(0)
        _, fine = ins.mod_tuning()
        if ins.loop:
            ls, ll = ins.loop
            assert ls % 2 == 0 and ll % 2 == 0, ins.name
            loop = (ls // 2, ll // 2)
        else:
            loop = (0, 1)
        out += fixed(ins.name, 22) + struct.pack('>HBBHH', len(q) // 2, fine & 15, ins.volume, *loop)
        datas.append(bytes((v + 256) % 256 for v in q))
    for _ in range(31 - len(instruments)):
        out += bytes(22) + struct.pack('>HBBHH', 0, 0, 0, 0, 1)
    # 127 in the restart byte: the song starts over from its first order.
    out += struct.pack('BB', len(order), 127) + bytes(order).ljust(128, b'\0') + b'M.K.'
    for start in starts:
        for r in range(start, start + ROWS):
            for c in range(4):
                cell = dict(song.cells.get((r, c), {}))
                period, num = 0, 0
                fx, prm = cell.get('fx', 0), cell.get('prm', 0)
                note = cell.get('note')
                if note == OFF or 'vol' in cell:
                    if fx or prm:
                        raise ValueError('%s: two effects at row %d channel %d' % (song.title, r, c))
                    fx, prm = 0xC, 0 if note == OFF else cell['vol']
                if note is not None and note != OFF:
                    ins = cell['ins']
                    c1, _ = ins.mod_tuning()
                    idx = note - c1
                    if not 0 <= idx < 36:
                        raise ValueError('%s: %s note %d out of range at row %d' % (song.title, ins.name, note, r))
                    period, num = MOD_PERIODS[idx], ins_index[id(ins)]
                out += struct.pack('>BBBB', (num & 0xF0) | (period >> 8), period & 0xFF, ((num & 15) << 4) | fx, prm)
    for d in datas:
        out += d
    with open(path, 'wb') as f:
        f.write(out)
    return len(out)


# ---------------------------------------------------------------------------
# The tunes. Rows are sixteenth notes at speed 6, so a module's BPM is the
# tune's tempo; BAR rows make a bar of four beats, four bars a pattern.

def at(bar):
    return bar * BAR


def credits():
    """Names without samples: the lines a tracker shows in its sample list."""
    return [Instrument('kestrel magazine 01', None, 0), Instrument('music: nightjar', None, 0)]


def xm_drums(sr, kick_args=None, snare_args=None):
    return (Instrument('kick', kick(sr, **(kick_args or {})), sr, volume=58),
            Instrument('snare', snare(sr, **(snare_args or {})), sr, volume=42, pan=116),
            Instrument('clap', clap(sr), sr, volume=36, pan=140, bits=8),
            Instrument('hat', hat(sr), sr, volume=22, pan=168, bits=8),
            Instrument('open hat', hat(sr, dur=0.3, decay=0.09, seed=13), sr, volume=18, pan=168, bits=8))


def saw_pad(name, period, cycles, harmonics, rolloff, volume, attack_ticks, fadeout, pan=128, spread=1):
    """Three saws a cycle apart over the loop: a slow, seamless chorus."""
    length = period * cycles
    parts = []
    for osc, (dc, gain, phase) in enumerate(((-spread, 0.8, 0.0), (0, 1.0, 0.37), (spread, 0.8, 0.71))):
        parts += saw_partials(cycles + dc, harmonics, rolloff=rolloff, gain=gain, phase=phase)
    return Instrument(name, normalize(partials_wave(length, parts)), freq(60) * period, loop=(0, length),
                      volume=volume, pan=pan, envelope=[(0, 0), (attack_ticks, 64)], sustain=1, fadeout=fadeout)


def kestrel_theme():
    """Upbeat chip anthem, 140 BPM: A dorian over a held A in the verse, a
    chorus whose bass climbs the scale from C to D, and a bridge held over E."""
    sr = 22050
    kick_, snare_, clap_, hat_, ohat_ = xm_drums(sr)
    crash = Instrument('crash', cymbal(sr), sr, volume=24, pan=92, bits=8)
    data, loop = pluck(256, saw_partials(1, 40), 256 * 16, 14000, 0.05, sustain=0.7, dark=0.06)
    bass = Instrument('bass', normalize(data), freq(60) * 256, loop=loop, volume=44,
                      envelope=[(0, 64), (2, 64)], sustain=1, fadeout=0x1000)
    lead_parts = pulse_partials(100, 18, 0.5) + saw_partials(101, 18, gain=0.5)
    # Two oscillators a cycle apart: the pitch sits between them.
    lead = Instrument('lead', normalize(partials_wave(6400, lead_parts)), freq(60) * 6400 / 100.5, loop=(0, 6400),
                      volume=38,
                      pan=116, envelope=[(0, 64), (10, 50)], sustain=1, fadeout=0x500, vibrato=(0, 40, 3, 12))
    n = 5000
    arp = Instrument('arp', decaying(n, pulse_partials(n / 64, 16, 0.125), freq(60) * 64, 0.08),
                     freq(60) * 64, volume=26, pan=84)
    pad = saw_pad('pad', 128, 128, 14, 0.02, 30, 30, 0x100)
    instruments = [kick_, snare_, clap_, hat_, ohat_, crash, bass, lead, arp, pad] + credits()

    s = Song('kestrel theme', 10, 140, gain=1.4)
    KICK, SNARE, HATS, BASS, LEAD, ECHO, ARP = range(7)
    PADS = (7, 8, 9)
    kk = {'k': (kick_, None), 'q': (kick_, 40)}
    sk = {'s': (snare_, None), 'g': (snare_, 16), 'c': (clap_, None), 'b': (clap_, 28)}
    hk = {'h': (hat_, None), 'H': (hat_, 34), 'o': (ohat_, None), 'x': (crash, None)}
    soft_kk = {'k': (kick_, 34), 'q': (kick_, 24)}
    soft_sk = {'s': (snare_, 22), 'g': (snare_, 10), 'c': (clap_, 20), 'b': (clap_, 14)}
    soft_hk = {'h': (hat_, 12), 'H': (hat_, 20), 'o': (ohat_, 12), 'x': (crash, 16)}
    verse = progression('Am7 D/A Am7 D/A Cmaj7 D Em7 G')
    chorus = progression('C C/E F G Am G/B C D')
    bridge = progression('Am/E F/E Dm/E E Am/E F/E Dm/E E7')
    vamp = progression('Am7 D/A Am7 D/A')
    center, low_bass, low_arp = pitch('E4'), pitch('E1'), pitch('A4')
    echo = (ECHO, 3, 15, 0xC8)

    theme_a = '''A4/2 C5/2 E5/4 F#5/2 E5/2 C5/4 | D5/6 F#5/2 A5/8 | A4/2 C5/2 E5/4 F#5/2 A5/2 G5/4 | F#5/12 r/4 |
                 G5/4 E5/2 G5/2 B5/6 A5/2 | A5/4 F#5/2 D5/2 E5/4 F#5/4 | G5/6 F#5/2 E5/4 D5/4 | D5/8 B4/4 D5/4 |'''
    theme_a2 = '''A4/2 C5/2 E5/4 F#5/2 E5/2 C5/4 | D5/6 F#5/2 A5/4 C6/4 | B5/2 A5/2 E5/4 F#5/2 A5/2 C6/4 | D6/12 r/4 |
                  E6/4 D6/2 B5/2 G5/6 E5/2 | F#5/4 A5/2 D6/2 C6/4 A5/4 | B5/6 A5/2 G5/4 E5/4 | D5/4 G5/4 B5/4 D6/4 |'''
    hook = '''E6/6 D6/2 C6/4 G5/4 | G5/6 A5/2 G5/4 E5/4 | F5/4 A5/4 C6/6 A5/2 | B5/6 C6/2 D6/8 |
              E6/6 D6/2 C6/4 A5/4 | B5/6 A5/2 G5/4 D5/4 | E5/4 G5/4 C6/4 E6/4 | F#6/12 r/4 |'''
    hook_last = '''E6/6 D6/2 C6/4 G5/4 | G5/6 A5/2 G5/4 E5/4 | F5/4 A5/4 C6/6 A5/2 | B5/6 C6/2 D6/8 |
                   E6/6 F#6/2 G6/4 E6/4 | D6/6 C6/2 B5/4 G5/4 | C6/4 E6/4 G6/4 E6/4 | F#6/8 E6/4 D6/4 |'''
    bridge_tune = '''C6/8 B5/4 A5/4 | A5/8 C6/8 | D6/6 C6/2 A5/8 | G#5/12 r/4 |
                     E5/4 A5/4 C6/4 E6/4 | F6/8 E6/4 C6/4 | D6/4 C6/4 B5/4 A5/4 | G#5/4 B5/4 D6/4 E6/4 |'''

    def beat(bar, bars, kicks='k...k...k...k...', snares='....s.......s...', hats='hhHhhhHhhhHhhhHh', soft=False):
        drums(s, KICK, at(bar), bars, kicks, soft_kk if soft else kk)
        drums(s, SNARE, at(bar), bars, snares, soft_sk if soft else sk)
        drums(s, HATS, at(bar), bars, hats, soft_hk if soft else hk)

    def fill(bar, pattern='....s...s.s.ssss'):
        s.clear(at(bar), SNARE, BAR)
        drums(s, SNARE, at(bar), 1, pattern, sk)

    def build(bar, low=10):
        for i in range(BAR):
            s.put(at(bar) + i, SNARE, note=60, ins=snare_, vol=low + i * 3)

    # Intro: pads and the arpeggio alone over the vamp, then the beat.
    pads(s, PADS, at(0), vamp + vamp, pad, vol=14, center=center, release=False)
    arpeggio(s, ARP, at(0), vamp, arp, low_arp, [0, 1, 2, 3, 4, 3, 2, 1], vols=[12, 6, 8, 6])
    arpeggio(s, ARP, at(4), vamp, arp, low_arp, [0, 1, 2, 3, 4, 3, 2, 1], vols=[18, 9, 12, 9])
    drums(s, HATS, at(2), 2, '..h...h...h...h.', soft_hk)
    drums(s, KICK, at(4), 4, 'q...q...q...q...', soft_kk)
    drums(s, HATS, at(4), 4, '..h...h...h...h.', soft_hk)
    bassline(s, BASS, at(4), vamp[:2], bass, low_bass, 'R' + '.' * 15, vol=16)
    bassline(s, BASS, at(6), vamp[2:], bass, low_bass, 'R.o.R.o.R.o.R.o.', vol=20)
    build(7, low=4)

    # Verse: the tune over the held A, the beat held back.
    s.put(at(8), HATS, note=60, ins=crash, vol=20)
    beat(8, 8, soft=True)
    fill(15)
    pads(s, PADS, at(8), verse, pad, vol=15, center=center, release=False)
    bassline(s, BASS, at(8), verse, bass, low_bass, 'R.o.R.o.R.o.R.o.', vol=34)
    arpeggio(s, ARP, at(8), verse, arp, low_arp, [0, 1, 2, 3, 4, 3, 2, 1], vols=[14, 7, 10, 7])
    melody(s, LEAD, at(8), theme_a, lead, vol=28, echo=echo)

    def chorus_at(bar, tune, doubled=False):
        s.put(at(bar), HATS, note=60, ins=crash)
        beat(bar, 8, snares='....c.......c..g', hats='h.o.h.o.h.o.h.o.')
        fill(bar + 7, '....c...s.s.ssss')
        pads(s, PADS, at(bar), chorus, pad, vol=24, center=center, release=False)
        bassline(s, BASS, at(bar), chorus, bass, low_bass, 'R.R.o.R.R.R.o.R.')
        arpeggio(s, ARP, at(bar), chorus, arp, low_arp, [0, 2, 1, 3, 2, 4, 3, 5], vols=[22, 11, 15, 11])
        melody(s, LEAD, at(bar), tune, lead, echo=None if doubled else echo)
        if doubled:  # the last time round the hook is doubled an octave down
            melody(s, ECHO, at(bar), tune, lead, vol=26, transpose=-12)

    chorus_at(16, hook)

    # Bridge over the held E: bare at first, then the beat gathers again.
    pads(s, PADS, at(24), bridge[:4], pad, vol=10, center=center, release=False)
    pads(s, PADS, at(28), bridge[4:], pad, vol=18, center=center, release=False)
    bassline(s, BASS, at(24), bridge[:4], bass, low_bass, 'R' + '.' * 15, vol=14)
    bassline(s, BASS, at(28), bridge[4:], bass, low_bass, 'R.......R...R.R.', vol=32)
    arpeggio(s, ARP, at(24), bridge[:4], arp, low_arp, [0, 1, 2, 3, 4, 3, 2, 1], vols=[12, 5, 8, 5])
    arpeggio(s, ARP, at(28), bridge[4:], arp, low_arp, [0, 1, 2, 3, 4, 3, 2, 1], vols=[16, 8, 10, 8])
    drums(s, HATS, at(24), 4, '..h...h...h...h.', soft_hk)
    melody(s, LEAD, at(24), bridge_tune[:bridge_tune.index('E5/4')], lead, vol=16, echo=(ECHO, 3, 9, 0xC8))
    melody(s, LEAD, at(28), bridge_tune[bridge_tune.index('E5/4'):], lead, vol=28, echo=echo)
    beat(28, 3, kicks='k.......k.......', snares='............s...', soft=True)
    drums(s, HATS, at(30), 1, 'hhHhhhHhhhHhhhHh', soft_hk)
    build(31)

    # Second verse, the tune climbing higher, busier kicks and another figure.
    s.put(at(32), HATS, note=60, ins=crash)
    beat(32, 8, kicks='k...k...k...k.k.')
    fill(39)
    pads(s, PADS, at(32), verse, pad, vol=20, center=center, release=False)
    bassline(s, BASS, at(32), verse, bass, low_bass, 'R.o.R.oRR.o.R.oo', vol=40)
    arpeggio(s, ARP, at(32), verse, arp, low_arp, [0, 2, 4, 2, 1, 3, 5, 3], vols=[18, 9, 12, 9])
    melody(s, LEAD, at(32), theme_a2, lead, vol=34, echo=echo)

    chorus_at(40, hook)
    chorus_at(48, hook_last, doubled=True)

    # Outro: the vamp again, thinning out and fading.
    pads(s, PADS, at(56), vamp, pad, vol=12, center=center)
    arpeggio(s, ARP, at(56), vamp, arp, low_arp, [0, 1, 2, 3, 4, 3, 2, 1], vols=[14, 7, 9, 7])
    bassline(s, BASS, at(56), vamp[:3], bass, low_bass, 'R.......R.......', vol=22)
    drums(s, KICK, at(56), 2, 'q...q...q...q...', soft_kk)
    drums(s, HATS, at(56), 2, '..h...h...h...h.', soft_hk)
    s.put(at(56), HATS, note=60, ins=crash, vol=20)
    melody(s, LEAD, at(56), 'E6/16 | D6/8 C6/4 B5/4 | A5/16 | ~/12 r/4 |', lead, vol=20, echo=echo)
    s.end(at(60))
    s.effect(0, ARP, 16, 0x40)  # full global volume at every start
    for r in range(at(58), at(60), 4):
        s.effect(r, ARP, 17, 0x01)
    place(s, {KICK: 128, SNARE: 112, HATS: 196, BASS: 128, LEAD: 96, ARP: 52, PADS[0]: 40, PADS[1]: 150,
              PADS[2]: 224})
    return s, instruments


def night_carrier():
    """Moody electro, 108 BPM, with a modem calling in the dark: D phrygian
    over a held D, the flat second (Eb) pulling at it, and a second part that
    cadences through that Eb to A."""
    sr = 22050
    kick_, snare_, clap_, hat_, ohat_ = xm_drums(sr, kick_args=dict(dur=0.5, top=120.0, bottom=42.0, sweep=0.04,
                                                                    decay=0.28, click=0.2, drive=2.0),
                                                 snare_args=dict(tone=170.0, noise_decay=0.1))
    ohat_ = Instrument('open hat', hat(sr, dur=0.2, decay=0.05, seed=21), sr, volume=18, pan=168, bits=8)
    data, loop = pluck(256, saw_partials(1, 44), 256 * 12, 12000, 0.025, sustain=0.45, dark=0.2)
    bass = Instrument('bass', normalize(data), freq(60) * 256, loop=loop, volume=46,
                      envelope=[(0, 64), (2, 64)], sustain=1, fadeout=0x1400)
    lead_parts = saw_partials(150, 18, rolloff=0.01) + saw_partials(151, 18, rolloff=0.01, gain=0.8, phase=0.4)
    lead = Instrument('lead', normalize(partials_wave(9600, lead_parts)), freq(60) * 9600 / 150.5, loop=(0, 9600),
                      volume=34,
                      pan=120, envelope=[(0, 40), (4, 64), (24, 50)], sustain=2, fadeout=0x300,
                      vibrato=(0, 64, 4, 10))
    pad = saw_pad('pad', 128, 128, 12, 0.06, 30, 40, 0x0C0)
    carrier = Instrument('carrier', modem(11025), 11025, volume=30, pan=100, bits=8)
    blip_ = Instrument('blip', blip(22050), 22050, base=84, volume=24, pan=176)
    instruments = [kick_, snare_, clap_, hat_, ohat_, bass, lead, pad, carrier, blip_] + credits()

    s = Song('night carrier', 10, 108, gain=1.4)
    KICK, SNARE, HATS, BASS, LEAD, ECHO, FX = range(7)
    PADS = (7, 8, 9)
    kk = {'k': (kick_, None), 'q': (kick_, 36)}
    sk = {'s': (snare_, None), 'c': (clap_, None), 'g': (snare_, 14)}
    hk = {'h': (hat_, 14), 'H': (hat_, 30), 'o': (ohat_, None)}
    soft_kk = {'k': (kick_, 30), 'q': (kick_, 20)}
    soft_sk = {'s': (snare_, 18), 'c': (clap_, 18), 'g': (snare_, 8)}
    soft_hk = {'h': (hat_, 8), 'H': (hat_, 16), 'o': (ohat_, 10)}
    main = progression('Dm Eb/D Dm Eb/D Bbmaj7 Eb Asus4 A')
    second = progression('Bbmaj7 C Dm Dm Bbmaj7 C Eb A')
    brk = progression('Gm Dm/F Eb A Gm Dm/F Eb A')
    center, low_bass = pitch('F4'), pitch('D1')
    echo = (ECHO, 3, 16, 0xD0)
    groove = 'R..R..o.R..R.fo.'
    pedal = 'R..R..o.R..R..o.'

    theme_1 = 'A4/6 D5/2 F5/6 A5/2 | G5/6 F5/2 Eb5/8 | A4/6 D5/2 F5/4 A5/4 | Bb5/8 G5/4 Eb5/4 |'
    theme_2 = 'D5/6 F5/2 A5/8 | G5/6 Bb5/2 Eb6/8 | D6/6 A5/2 E5/8 | C#5/12 r/4 |'
    theme_2b = 'F6/6 E6/2 D6/8 | Eb6/6 D6/2 Bb5/8 | A5/4 D6/4 E6/8 | C#6/12 r/4 |'
    tune_b = '''D6/4 C6/4 A5/8 | G5/4 E5/4 C5/8 | D5/4 F5/4 A5/8 | C6/8 A5/4 F5/4 |
                F5/4 A5/4 D6/8 | E6/8 C6/4 G5/4 | Bb5/4 G5/4 Eb6/8 | C#6/12 A5/4 |'''
    tune_b2 = '''D6/4 C6/4 A5/8 | G5/4 C6/4 E6/8 | F6/6 E6/2 D6/8 | A5/8 D6/4 F6/4 |
                 G6/6 F6/2 D6/8 | E6/4 G6/4 C6/8 | G6/6 F6/2 Eb6/8 | E6/4 C#6/4 A5/8 |'''

    def beat(bar, bars, kicks='k.....k...k.....', snares='....c.......c...', hats='hhHhhhHhhhHhhhHh', soft=False):
        drums(s, KICK, at(bar), bars, kicks, soft_kk if soft else kk)
        drums(s, SNARE, at(bar), bars, snares, soft_sk if soft else sk)
        drums(s, HATS, at(bar), bars, hats, soft_hk if soft else hk)

    def data_blips(bar, chords, vol=22):
        arpeggio(s, FX, at(bar), chords, blip_, pitch('D6'),
                 [0, None, None, 2, None, 1, None, None, 3, None, None, None, 1, None, 2, None], vol=vol)

    # Intro: the call connects under a held chord.
    s.put(0, FX, note=60, ins=carrier, vol=22)
    pads(s, PADS, at(0), progression('Dm:2 Eb/D:2'), pad, vol=14, center=center, release=False)
    data_blips(2, progression('Eb/D:2'), vol=10)
    drums(s, HATS, at(2), 1, '..h...h...h...h.', soft_hk)
    drums(s, HATS, at(3), 1, 'h.h.h.h.h.h.hhhh', soft_hk)
    beat(4, 4, kicks='q.....q...q.....', snares='............c...', soft=True)
    pads(s, PADS, at(4), main[:4], pad, vol=14, center=center, release=False)
    bassline(s, BASS, at(4), main[:4], bass, low_bass, pedal, vol=18)
    data_blips(4, main[:4], vol=14)

    # The theme over the held D, the half step above it pulling.
    s.put(at(8), HATS, note=60, ins=ohat_)
    beat(8, 8, soft=True)
    pads(s, PADS, at(8), main, pad, vol=18, center=center, release=False)
    bassline(s, BASS, at(8), main, bass, low_bass, pedal, vol=36)
    melody(s, LEAD, at(8), theme_1 + ' ' + theme_2, lead, vol=28, echo=echo)

    def second_part(bar, tune):
        beat(bar, 8, snares='....c.......c..g', hats='hhHhhhHohhHhhhHo')
        for i in range(BAR):
            s.put(at(bar + 7) + i, SNARE, note=60, ins=snare_ if i % 4 else clap_, vol=14 + 2 * i)
        pads(s, PADS, at(bar), second, pad, vol=28, center=center, release=False)
        bassline(s, BASS, at(bar), second, bass, low_bass, 'R..R..o.R.oR.fo.')
        arpeggio(s, FX, at(bar), second, blip_, pitch('A5'), [0, 1, 2, 1, 3, 2, 1, 2], vols=[14, 8, 10, 8])
        melody(s, LEAD, at(bar), tune, lead, vol=44, echo=echo)

    second_part(16, tune_b)

    # Break: the line goes quiet, the modem chatters; then the beat returns.
    pads(s, PADS, at(24), brk[:4], pad, vol=12, center=center, release=False)
    pads(s, PADS, at(28), brk[4:], pad, vol=20, center=center, release=False)
    bassline(s, BASS, at(24), brk[:4], bass, low_bass, 'R...............', vol=16)
    bassline(s, BASS, at(28), brk[4:], bass, low_bass, groove, vol=34)
    drums(s, HATS, at(24), 4, '..h...h...h...h.', soft_hk)
    drums(s, SNARE, at(24), 4, '............c...', soft_sk)
    s.put(at(24), FX, note=60, ins=carrier, vol=16)
    data_blips(26, brk[2:4], vol=12)
    data_blips(28, brk[4:], vol=18)
    beat(28, 3, soft=True)
    for i in range(BAR):
        s.put(at(31) + i, SNARE, note=60, ins=snare_, vol=8 + i * 3)

    # The theme again, an octave up, answered higher.
    s.put(at(32), HATS, note=60, ins=ohat_)
    beat(32, 8)
    pads(s, PADS, at(32), main, pad, vol=22, center=center, release=False)
    bassline(s, BASS, at(32), main, bass, low_bass, groove)
    melody(s, LEAD, at(32), theme_1, lead, transpose=12, echo=echo)
    melody(s, LEAD, at(36), theme_2b, lead, echo=echo)
    data_blips(36, main[4:], vol=14)

    second_part(40, tune_b2)

    # Outro: no carrier, the half step once more, and home.
    outro = progression('Dm Eb/D Dm Dm')
    pads(s, PADS, at(48), outro, pad, vol=14, center=center)
    bassline(s, BASS, at(48), outro[:2], bass, low_bass, pedal, vol=28)
    drums(s, HATS, at(48), 2, 'hhHhhhHhhhHhhhHh', soft_hk)
    drums(s, KICK, at(48), 2, 'k.....k...k.....', soft_kk)
    melody(s, LEAD, at(48), 'A4/16 | G4/8 Eb5/8 | D5/16 | ~/12 r/4 |', lead, vol=22, echo=echo)
    s.put(at(50), FX, note=60, ins=carrier, vol=14)
    s.end(at(52))
    s.effect(0, FX, 16, 0x40)
    for r in range(at(50), at(52), 4):
        s.effect(r, FX, 17, 0x01)
    # The data blips hop from side to side.
    hop = 0
    for (r, c), cell in sorted(s.cells.items()):
        if c == FX and cell.get('ins') is blip_ and not cell.get('fx'):
            s.put(r, c, fx=8, prm=(56, 200)[hop % 2])
            hop += 1
    place(s, {KICK: 128, SNARE: 116, HATS: 192, BASS: 128, LEAD: 100, FX: 72, PADS[0]: 44, PADS[1]: 136,
              PADS[2]: 220})
    return s, instruments


def block_shadows():
    """Slow and dark, 80 BPM: pads, glass bells, a flute. C minor held while
    the bass falls C B Bb A, then round the circle of fifths back home."""
    sr = 22050
    kick_ = Instrument('kick', kick(sr, top=100.0, bottom=44.0, decay=0.22, click=0.08, drive=1.2), sr, volume=50)
    rim_ = Instrument('rim', rim(sr), sr, volume=30, pan=108, bits=8)
    shake = Instrument('shaker', shaker(sr), sr, volume=18, pan=176, bits=8)
    sub = pluck(256, [(1, 1.0, 0.0), (2, 0.25, 0.0), (3, 0.08, 0.0)], 256 * 4, 10000, 0.05, sustain=0.9, dark=0.0)
    bass = Instrument('sub', normalize(sub[0]), freq(60) * 256, loop=sub[1], volume=48,
                      envelope=[(0, 0), (6, 64)], sustain=1, fadeout=0x300)
    flute = triangle_partials(1, 9) + [(2, 0.12, 0.0)]
    lead = Instrument('flute', normalize(partials_wave(64, flute)), freq(60) * 64, loop=(0, 64), volume=36,
                      pan=120, envelope=[(0, 0), (8, 64)], sustain=1, fadeout=0x300, vibrato=(0, 80, 5, 9))
    bell_ = Instrument('glass', bell(16000), 16000, base=72, volume=30, pan=150)
    pad = saw_pad('pad', 128, 160, 10, 0.1, 30, 60, 0x200)
    glass = [(200, 1.0, 0.0), (400, 0.3, 0.0), (600, 0.15, 0.0), (201, 0.8, 0.5), (402, 0.2, 0.5)]
    shimmer = Instrument('shimmer', normalize(partials_wave(12800, glass)), freq(60) * 64, loop=(0, 12800),
                         volume=20, pan=200, envelope=[(0, 0), (90, 64)], sustain=1, fadeout=0x180)
    instruments = [kick_, rim_, shake, bass, lead, bell_, pad, shimmer] + credits()

    s = Song('block shadows', 12, 80, gain=1.4)
    KICK, RIM, SHAKE, BASS, LEAD, LECHO, BELL, BECHO = range(8)
    PADS, SHIMMER = (8, 9, 10), (11,)
    kk = {'k': (kick_, None)}
    rk = {'s': (rim_, None)}
    hk = {'h': (shake, 12), 'H': (shake, None)}
    soft_kk = {'k': (kick_, 30)}
    soft_rk = {'s': (rim_, 18)}
    soft_hk = {'h': (shake, 8), 'H': (shake, 12)}
    # The bass walks down under a held C minor, then the harmony goes round
    # the circle of fifths home.
    part_a = progression('Cm Cm/B Cm/Bb Cm/A Abmaj7 Fm7 G7sus4 G7')
    part_b = progression('Fm7 Bb7 Ebmaj7 Abmaj7 Dm7b5 G7 Cm Cm')
    cliche = progression('Cm Cm/B Cm/Bb Cm/A')
    center, low_bass = pitch('Eb4'), pitch('C1')
    lead_echo = (LECHO, 3, 14, 0xD8)

    tune_a = '''G5/8 Eb5/4 C5/4 | D5/8 B4/8 | Bb4/4 C5/4 Eb5/8 | A4/8 C5/4 Eb5/4 |
                G5/12 Eb5/4 | Ab5/8 G5/4 F5/4 | C6/8 G5/8 | F5/4 D5/4 B4/8 |'''
    tune_b = '''C6/6 Ab5/2 Eb5/8 | D6/6 Bb5/2 Ab5/8 | G5/6 Eb5/2 D5/8 | C5/6 Eb5/2 G5/8 |
                F5/6 Ab5/2 C6/8 | B5/6 D6/2 F6/8 | Eb6/12 D6/4 | C6/16 |'''
    tune_a_high = '''G6/8 Eb6/4 C6/4 | D6/8 B5/8 | Bb5/4 C6/4 Eb6/8 | A5/8 C6/4 Eb6/4 |
                     G6/12 Eb6/4 | Ab6/8 G6/4 F6/4 | Eb6/4 D6/4 C6/4 B5/4 | C6/16 |'''

    def bells(bar, chords, vol=None, figure=(0, 2, 4, None, 3, None, 1, None)):
        end = arpeggio(s, BELL, at(bar), chords, bell_, pitch('G4'), list(figure), vol=vol, step=2)
        repeat(s, BELL, at(bar), end, BECHO, 3, max(4, (vol or 30) // 2), 0x40)

    def beat(bar, bars, kicks='k.........k.....', soft=False):
        drums(s, KICK, at(bar), bars, kicks, soft_kk if soft else kk)
        drums(s, RIM, at(bar), bars, '........s.......', soft_rk if soft else rk)
        drums(s, SHAKE, at(bar), bars, 'h.H.h.H.h.H.h.H.', soft_hk if soft else hk)

    def layer(bar, chords, vol, shimmer_vol=None):
        pads(s, PADS, at(bar), chords, pad, vol=vol, center=center, release=False)
        pads(s, SHIMMER, at(bar), chords, shimmer, vol=shimmer_vol, center=pitch('G5'), release=False)

    # Intro: pads alone, then the bells and the sub.
    layer(0, cliche, 14, 12)
    drums(s, SHAKE, at(2), 2, 'h...h...h...h...', soft_hk)
    bells(0, cliche, vol=10, figure=(0, None, None, None, 2, None, None, None))
    layer(4, cliche, 18, 16)
    bells(4, cliche, vol=18)
    bassline(s, BASS, at(4), cliche, bass, low_bass, 'R' + '.' * 15, vol=26)
    drums(s, RIM, at(7), 1, '..........s..ss.', soft_rk)

    # A: the beat and the flute over the falling bass.
    beat(8, 8, soft=True)
    layer(8, part_a, 20, 16)
    bassline(s, BASS, at(8), part_a, bass, low_bass, 'R...........f...', vol=38)
    bells(8, part_a, vol=16, figure=(0, None, 2, None, None, None, 4, None, 3, None, None, None, 1, None, None, None))
    melody(s, LEAD, at(8), tune_a, lead, vol=30, echo=lead_echo)

    # B: round the circle of fifths, fuller.
    beat(16, 7, kicks='k.........k..k..')
    drums(s, KICK, at(23), 1, 'k.........k.k.kk', kk)
    layer(16, part_b, 28)
    bassline(s, BASS, at(16), part_b, bass, low_bass, 'R.......R...f...')
    bells(16, part_b, vol=22)
    melody(s, LEAD, at(16), tune_b, lead, vol=40, echo=lead_echo)

    # Break: no beat; the bells carry the falling line.
    layer(24, cliche, 14, 12)
    bassline(s, BASS, at(24), cliche, bass, low_bass, 'R' + '.' * 15, vol=14)
    bells(24, cliche, vol=16, figure=(0, 1, 2, 4, 3, 2, 1, None))
    drums(s, SHAKE, at(26), 2, 'h...h...h...h.hh', soft_hk)
    for i in range(0, BAR, 2):
        s.put(at(27) + i, RIM, note=60, ins=rim_, vol=4 + i)

    # A again, the flute an octave up: the height of it.
    beat(28, 8, kicks='k.........k.k...')
    layer(28, part_a, 28)
    bassline(s, BASS, at(28), part_a, bass, low_bass, 'R.......R...f...')
    bells(28, part_a, vol=20)
    melody(s, LEAD, at(28), tune_a_high, lead, vol=40, echo=lead_echo)

    # Outro: a cadence home, fading.
    outro = progression('Abmaj7 G7 Cm:2')
    layer(36, outro, 18, 14)
    bassline(s, BASS, at(36), outro, bass, low_bass, 'R' + '.' * 15, vol=26)
    bells(36, outro[:2], vol=14, figure=(0, 1, 2, 4, 3, 2, 1, None))
    melody(s, LEAD, at(36), 'Eb5/16 | D5/16 | C5/16 | ~/12 r/4 |', lead, vol=22, echo=lead_echo)
    s.end(at(40))
    s.effect(0, BELL, 16, 0x40)
    for r in range(at(38), at(40), 3):
        s.effect(r, BELL, 17, 0x01)
    place(s, {KICK: 128, RIM: 108, SHAKE: 188, BASS: 128, LEAD: 104, BELL: 176, PADS[0]: 40, PADS[1]: 136,
              PADS[2]: 216, SHIMMER[0]: 76})
    return s, instruments


MOD_SR = 16574.274  # twice the rate of the note C-2: drums play at C-3


def mod_panning(s, pans):
    for ch, pan in enumerate(pans):
        s.effect(1, ch, 8, pan)


def mod_tempo(s, bpm):
    s.effect(0, 0, 0xF, 6)
    s.effect(0, 1, 0xF, bpm)


def dial_tone():
    """A bouncy four-channel tune, 128 BPM, that starts with a call: G
    mixolydian over a held G, a chorus that climbs bVI-bVII-I, and the line
    shifting up a tone into A for the second half."""
    sr = MOD_SR
    kick_ = Instrument('kick', kick(sr, dur=0.28), sr, volume=60, bits=8)
    snare_ = Instrument('snare', snare(sr, dur=0.22), sr, volume=44, bits=8)
    hat_ = Instrument('hat', hat(sr, dur=0.05), sr, volume=28, bits=8)
    ohat_ = Instrument('open hat', hat(sr, dur=0.24, decay=0.07, seed=31), sr, volume=24, bits=8)
    data, loop = pluck(100, pulse_partials(1, 30, 0.5), 100 * 16, 9000, 0.05, sustain=0.6, dark=0.05)
    bass = Instrument('bass', normalize(data), freq(60) * 100, loop=loop, volume=50, bits=8)
    data, loop = pluck(22, pulse_partials(1, 10, 0.25), 22 * 40, 9000, 0.08, sustain=0.8, dark=0.01)
    lead = Instrument('lead', normalize(data), freq(60) * 22, loop=loop, volume=40, bits=8)
    n = 2400
    chip = Instrument('chip', decaying(n, pulse_partials(n / 32, 15, 0.5), freq(60) * 32, 0.12),
                      freq(60) * 32, volume=36, bits=8)
    dial = Instrument('dial tone', normalize([tsin(35 * i / 830) + tsin(44 * i / 830) for i in range(830)], 0.9),
                      8287.137, loop=(0, 830), volume=34, bits=8)
    busy = Instrument('busy', normalize([tsin(24 * i / 414) + tsin(31 * i / 414) for i in range(414)], 0.9),
                      8287.137, loop=(0, 414), volume=30, bits=8)
    touch = Instrument('touch tone', normalize(two_tone(sr, 770.0, 1336.0, 0.11)), sr, base=67, volume=34, bits=8)
    data, loop = pluck(32, triangle_partials(1, 9) + pulse_partials(1, 4, 0.5, gain=0.1), 32 * 30, 9000, 0.1,
                       sustain=0.85, dark=0.0)
    counter = Instrument('counter', normalize(data), freq(60) * 32, loop=loop, volume=30, bits=8)
    instruments = [kick_, snare_, hat_, ohat_, bass, lead, chip, dial, busy, touch, counter] + credits()

    s = Song('dial tone', 4, 128, mod=True)
    DRUMS, BASS, LEAD, CHORDS = range(4)
    full = {'k': (kick_, None), 's': (snare_, None), 'g': (snare_, 18), 'h': (hat_, None), 'H': (hat_, 40),
            'o': (ohat_, None)}
    soft = {'k': (kick_, 40), 's': (snare_, 26), 'g': (snare_, 12), 'h': (hat_, 16), 'H': (hat_, 24),
            'o': (ohat_, 16)}
    low_bass, vib = pitch('E1'), (3, 0x34)
    groove = 'k.hks.h.k.khs.hh'
    fill = 'k.hks.h.s.s.ssss'

    def up(text, steps=2):
        """The same chords a whole tone higher: the second half's key."""
        names = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B']
        out = []
        for tok in text.split():
            head, _, tail = tok.partition(':')
            parts = []
            for part in head.split('/'):
                i = 2 if len(part) > 1 and part[1] in '#b' else 1
                parts.append(names[(pitch(part[:i] + '0') + steps) % 12] + part[i:])
            out.append('/'.join(parts) + (':' + tail if tail else ''))
        return ' '.join(out)

    verse = 'G F/G C/G G G F/G Am D'
    chorus = 'Eb F G G Eb F Bb D'
    tune_v = '''G5/3 G5/3 D5/2 F5/2 G5/2 A5/4 | A5/3 G5/3 F5/2 C5/8 | E5/3 F5/3 G5/2 C6/4 B5/2 G5/2 | A5/6 G5/2 D5/8 |
                G5/3 G5/3 D5/2 F5/2 G5/2 Bb5/2 B5/2 | C6/3 A5/3 F5/2 A5/4 C6/4 | E6/4 D6/2 C6/2 A5/4 G5/4 |
                F#5/8 A5/4 D5/4 |'''
    tune_v2 = '''G5/3 G5/3 D5/2 F5/2 G5/2 A5/4 | C6/3 Bb5/3 A5/2 F5/8 | G5/3 A5/3 C6/2 D6/4 C6/2 B5/2 |
                 D6/6 B5/2 G5/8 | D6/3 D6/3 B5/2 G5/2 D6/2 C6/2 B5/2 | D6/3 C6/3 A5/2 F5/4 A5/4 |
                 C6/4 B5/2 A5/2 E5/4 G5/4 |
                 F#5/4 G5/2 A5/2 D6/8 |'''
    counter_v = '''B4/12 r/4 | A4/8 C5/8 | G4/12 r/4 | B4/8 D5/8 | B4/12 r/4 | C5/8 A4/8 | C5/8 E5/8 |
                   F#4/8 A4/8 |'''
    hook = '''G5/4 Bb5/4 D6/6 C6/2 | C6/6 Bb5/2 A5/4 F5/4 | A5/4 B5/4 D6/4 B5/2 G5/2 | A5/12 r/4 |
              G5/4 Bb5/4 D6/6 Eb6/2 | D6/4 C6/4 A5/4 F5/4 | D6/6 C6/2 Bb5/4 F5/4 | A5/8 F#5/4 A5/4 |'''
    hook_2 = '''G5/4 Bb5/4 D6/6 C6/2 | C6/6 Bb5/2 A5/4 F5/4 | A5/4 B5/4 D6/4 B5/2 G5/2 | A5/12 r/4 |
                Bb5/4 D6/4 Eb6/6 D6/2 | Eb6/4 D6/2 C6/2 A5/4 C6/4 | D6/4 C6/4 Bb5/4 D6/4 | D6/16 |'''

    def stabs(bar, chords, rhythm='x..x..x...x.x...', vol=None, transpose=0):
        r, chords = at(bar), progression(chords)
        end = r + BAR * sum(bars for _, bars in chords)
        for symbol, bars in chords:
            root, ivs, _ = chord(symbol)
            note = next(p for p in range(pitch('G3'), pitch('G3') + 12) if p % 12 == root)
            arp = {3: 0x37, 5: 0x57}.get(ivs[1], 0x47)
            for i in range(bars * BAR):
                if rhythm[i % len(rhythm)] != 'x':
                    continue
                if vol is None:
                    s.put(r + i, CHORDS, note=note, ins=chip, fx=0, prm=arp)
                    if r + i + 1 < end:
                        s.put(r + i + 1, CHORDS, fx=0, prm=arp)
                else:
                    # A quiet stab spends its effect column on the volume:
                    # the chord breaks a row later, unless a stab comes then.
                    s.cells.pop((r + i, CHORDS), None)
                    s.put(r + i, CHORDS, note=note, ins=chip, vol=vol)
                    if rhythm[(i + 1) % len(rhythm)] != 'x' and r + i + 1 < end:
                        s.put(r + i + 1, CHORDS, fx=0, prm=arp)
            r += bars * BAR

    def bass_part(bar, chords, rhythm='R.oR..oR.R.oR.o.', vol=None):
        bassline(s, BASS, at(bar), progression(chords), bass, low_bass, rhythm, vol=vol)

    def beat(bar, bars, kit=full, pattern=groove, fill_pattern=fill, crash=True):
        drums(s, DRUMS, at(bar), bars, pattern, kit)
        if crash:
            s.put(at(bar), DRUMS, note=60, ins=ohat_)
        drums(s, DRUMS, at(bar + bars - 1), 1, fill_pattern, kit)

    # Intro: a dial tone, a number dialled, and the line picks up.
    s.put(0, CHORDS, note=60, ins=dial, vol=22)
    s.off(at(2), CHORDS)
    for r, digit in zip((0, 2, 4, 6, 8, 10, 12), 'GGDFGAB'):
        s.put(at(2) + r, CHORDS, note=pitch(digit + '5') - 5, ins=touch, vol=26)
    s.put(at(2) + 14, DRUMS, note=60, ins=ohat_, vol=10)
    drums(s, DRUMS, at(3), 1, 'h...h...h.h.hhhh', soft)
    stabs(3, 'D', 'x.x.x.x.xxxx....', vol=18)
    drums(s, DRUMS, at(4), 4, 'k...h...k...h.h.', soft)
    bass_part(4, 'G F/G C/G D', 'R.......R.....o.', vol=30)
    stabs(4, 'G F/G C/G D', 'x.....x...x.....', vol=18)
    s.put(at(7) + 8, LEAD, note=pitch('D5'), ins=lead, vol=24)
    s.put(at(7) + 12, LEAD, note=pitch('F5'), ins=lead, vol=28)
    s.off(at(8), LEAD)

    # Verse: the lead calls, the bass holds the line's G under everything.
    beat(8, 8, kit=soft, pattern='k.h.s.h.k.kh..hh')
    bass_part(8, verse, vol=42)
    stabs(8, verse, vol=22)
    melody(s, LEAD, at(8), tune_v, lead, vol=34, vibrato=vib)

    # Chorus: up the borrowed steps to G, full weight.
    beat(16, 8)
    bass_part(16, chorus, 'R.R.o.R.R.R.oRo.')
    stabs(16, chorus, 'x.x..x.x..x..x.x')
    melody(s, LEAD, at(16), hook, lead, vol=46, vibrato=vib)

    # Break: the melody goes down the line in touch tones, and the line
    # slides up a tone on its way to A.
    brk = 'C D Bm E'
    drums(s, DRUMS, at(24), 4, 'h...h...h...h.hh', soft)
    bass_part(24, brk, 'R.......R.......', vol=26)
    melody(s, CHORDS, at(24), '''G4/2 G4/2 B4/2 A4/2 G4/4 E4/4 | A4/2 A4/2 D5/2 C5/2 A4/4 F#4/4 |
                                 B4/2 B4/2 D5/2 C#5/2 B4/4 F#4/4 | G#4/2 B4/2 E5/2 D5/2 B4/4 G#4/4 |''',
           touch, vol=26, release=False)
    # Build: the new key's pedal, the drums gathering.
    beat(28, 4, kit=soft, pattern='k...k...k...k...', crash=False)
    for i in range(BAR):
        s.put(at(31) + i, DRUMS, note=60, ins=snare_, vol=10 + 3 * i)
    bass_part(28, 'A G/A D/A E', 'R...R...R...R.o.', vol=40)
    stabs(28, 'A G/A D/A E', 'x...x...x...x.x.', vol=24)
    melody(s, LEAD, at(28), 'E5/8 A5/8 | G5/8 B5/8 | F#5/8 A5/8 | B5/8 G#5/4 B5/4 |', lead, vol=28, vibrato=vib)

    # Second verse in A, with a counter-line on the other side.
    beat(32, 8, pattern='k.hks.h.k.khs.h.', kit=soft)
    bass_part(32, up(verse), vol=46)
    melody(s, LEAD, at(32), tune_v2, lead, vol=36, transpose=2, vibrato=vib)
    melody(s, CHORDS, at(32), counter_v, counter, transpose=2, vibrato=vib)

    # The chorus in A, and its climax.
    beat(40, 8)
    bass_part(40, up(chorus), 'R.R.o.R.R.R.oRo.')
    stabs(40, up(chorus), 'x.x..x.x..x..x.x')
    melody(s, LEAD, at(40), hook_2, lead, vol=48, transpose=2, vibrato=vib)
    beat(48, 2, pattern='k.hks.h.k.khs.hh', fill_pattern='k.s.k.s.s.ssssss')
    bass_part(48, up('Eb F'), 'R.R.o.R.R.R.oRo.')
    stabs(48, up('Eb F'), 'x.x..x.x..x..x.x')
    melody(s, LEAD, at(48), 'A5/4 C6/4 D6/4 F6/4 | E6/8 D6/4 B5/4 |', lead, vol=48, vibrato=vib)

    # Outro: home on A, then the other end is busy; hang up.
    drums(s, DRUMS, at(50), 2, 'k.h.h.h.k.h.h.h.', soft)
    s.put(at(50), DRUMS, note=60, ins=ohat_)
    bass_part(50, 'A G/A', 'R.oR..oR.R.oR.o.', vol=36)
    stabs(50, 'A', 'x..x..x...x.x...', vol=24)
    melody(s, LEAD, at(50), 'A5/16 | ~/12 r/4 |', lead, vol=30, vibrato=vib)
    for k in range(4):
        s.put(at(52) + 8 * k, CHORDS, note=60, ins=busy, vol=26 - 2 * k)
        s.off(at(52) + 8 * k + 4, CHORDS)
    drums(s, DRUMS, at(52), 2, 'k.......h.......', soft)
    bass_part(52, 'A:2', 'R' + '.' * 15, vol=26)
    s.off(at(54), BASS)
    # Hung up: the dial tone is back, and the call starts over.
    s.put(at(54), CHORDS, note=60, ins=dial, vol=22)
    s.end(at(56))
    mod_tempo(s, 128)
    mod_panning(s, (0x70, 0x88, 0xC4, 0x30))
    return s, instruments


def last_caller():
    """A mellow four-channel closing tune, 92 BPM: D lydian over a held D (the
    raised fourth floating on top), then a bass line that walks down by
    semitones from D to A."""
    sr = MOD_SR
    kick_ = Instrument('kick', kick(sr, dur=0.3, top=110.0, bottom=45.0, decay=0.2, click=0.1, drive=1.3), sr,
                       volume=54, bits=8)
    rim_ = Instrument('rim', rim(sr, dur=0.35), sr, volume=30, bits=8)
    shake = Instrument('shaker', shaker(sr), sr, volume=20, bits=8)
    data, loop = pluck(100, [(1, 1.0, 0.0), (2, 0.3, 0.0), (3, 0.12, 0.0), (4, 0.05, 0.0)], 100 * 10, 9000, 0.08,
                       sustain=0.8, dark=0.02)
    bass = Instrument('bass', normalize(data), freq(60) * 100, loop=loop, volume=50, bits=8)
    flute = triangle_partials(1, 7) + pulse_partials(1, 6, 0.5, gain=0.15)
    data, loop = pluck(24, flute, 24 * 30, 9000, 0.1, sustain=0.85, dark=0.0)
    lead = Instrument('lead', normalize(data), freq(60) * 24, loop=loop, volume=38, bits=8)
    keys = Instrument('keys', e_piano(16744.0, f=523.25), 16744.0, base=72, volume=34, bits=8)
    instruments = [kick_, rim_, shake, bass, lead, keys] + credits()

    s = Song('last caller', 4, 92, mod=True)
    DRUMS, BASS, LEAD, KEYS = range(4)
    kit = {'k': (kick_, None), 's': (rim_, None), 'h': (shake, None), 'g': (shake, 12)}
    soft = {'k': (kick_, 36), 's': (rim_, 20), 'h': (shake, 14), 'g': (shake, 8)}
    lydian = progression('Dmaj7 E/D Dmaj7 E/D')
    part_a = progression('Dmaj7 E/D Dmaj7 E/D Bm7 Gmaj7 Em7 A7sus4')
    part_b = progression('Dmaj7 A/C# C6 B7 Gmaj7 Gm6/Bb Dmaj7/A A7')
    brk = progression('Gmaj7 Gm6 Dmaj7/A A7sus4')
    low_bass, low_keys, vib = pitch('E1'), pitch('A3'), (3, 0x33)
    groove = 'k.h.s.hgk.k.s.h.'

    tune_a = '''F#5/6 A5/2 G#5/4 E5/4 | B4/6 C#5/2 E5/8 | F#5/6 A5/2 C#6/4 A5/4 | G#5/12 r/4 |
                D6/6 C#6/2 B5/4 F#5/4 | A5/6 B5/2 F#5/8 | G5/4 F#5/4 E5/4 D5/4 | E5/12 r/4 |'''
    tune_b = '''A5/8 F#5/4 A5/4 | E6/8 C#6/4 A5/4 | E6/6 D6/2 C6/8 | D#6/6 C#6/2 B5/8 |
                D6/6 B5/2 F#5/8 | E5/4 G5/4 Bb5/8 | A5/6 F#5/2 C#6/8 | E5/4 G5/4 C#6/4 E6/4 |'''
    tune_a2 = '''F#5/6 A5/2 G#5/4 E5/4 | B5/6 C#6/2 E6/8 | A5/6 C#6/2 E6/4 C#6/4 | G#5/4 B5/4 E6/8 |
                 D6/6 E6/2 D6/4 B5/4 | C#6/6 B5/2 A5/4 F#5/4 | G5/4 B5/4 E6/4 D6/4 | D6/8 C#6/8 |'''

    def keys_on(bar, chords, vol=None, figure=(0, 1, 2, 3, 1, 2, 3, 2)):
        arpeggio(s, KEYS, at(bar), chords, keys, low_keys, list(figure), vol=vol, step=2)

    # Intro: the keys alone on the lydian sway, then bass, shaker and a hint of the tune.
    keys_on(0, lydian, vol=18)
    keys_on(4, lydian, vol=24)
    bassline(s, BASS, at(4), lydian, bass, low_bass, 'R.......R.......', vol=24)
    drums(s, DRUMS, at(4), 4, 'h.g.h.g.h.g.h.gg', soft)
    melody(s, LEAD, at(6), 'F#5/6 A5/2 G#5/8 | B4/12 r/4 |', lead, vol=22, vibrato=vib)

    # A: the tune over the held D, the beat light.
    drums(s, DRUMS, at(8), 7, groove, soft)
    drums(s, DRUMS, at(15), 1, 'k.h.s.hgk.k.s.ss', soft)
    keys_on(8, part_a, vol=28)
    bassline(s, BASS, at(8), part_a, bass, low_bass, 'R.....R.o...R...', vol=38)
    melody(s, LEAD, at(8), tune_a, lead, vol=32, vibrato=vib)

    # B: the bass walks down, the tune climbs against it.
    drums(s, DRUMS, at(16), 7, 'k.h.s.hgk.khs.hg', kit)
    drums(s, DRUMS, at(23), 1, 'k.h.s.hgk.s.s.ss', kit)
    keys_on(16, part_b, figure=(0, 2, 1, 3, 2, 1, 3, 1))
    bassline(s, BASS, at(16), part_b, bass, low_bass, 'R.....R.o...R.o.')
    melody(s, LEAD, at(16), tune_b, lead, vol=42, vibrato=vib, release=False)

    # Break: keys and bass talk it over.
    keys_on(24, brk, vol=24, figure=(0, 1, 2, 3, 4, 3, 2, 1))
    bassline(s, BASS, at(24), brk, bass, low_bass, 'R.......o.......', vol=24)
    s.off(at(24), LEAD)
    drums(s, DRUMS, at(26), 1, 'h.g.h.g.h.g.h.gg', soft)
    drums(s, DRUMS, at(27), 1, 'h.g.h.g.k.g.k.kk', soft)

    # A again, full, the tune at its height.
    drums(s, DRUMS, at(28), 7, 'k.h.s.hgk.khs.hg', kit)
    drums(s, DRUMS, at(35), 1, 'k.h.s.hgs.s.ssss', kit)
    keys_on(28, part_a, figure=(0, 2, 1, 3, 2, 1, 3, 1))
    bassline(s, BASS, at(28), part_a, bass, low_bass, 'R.....R.o...f...')
    melody(s, LEAD, at(28), tune_a2, lead, vol=50, vibrato=vib)

    # Outro: back to the sway, thinning out, open on top for the start again.
    keys_on(36, lydian[:2], vol=22)
    keys_on(38, lydian[2:], vol=18)
    bassline(s, BASS, at(36), lydian[:3], bass, low_bass, 'R' + '.' * 15, vol=24)
    s.off(at(39), BASS)
    drums(s, DRUMS, at(36), 1, 'k.h.s.hgk.h.s.h.', soft)
    drums(s, DRUMS, at(37), 1, 'k.h.h.hgh.h.h.h.', soft)
    drums(s, DRUMS, at(38), 2, 'h.g.h.g.h.g.h.g.', soft)
    melody(s, LEAD, at(36), 'D6/16 | ~/8 r/8 | F#5/8 G#5/8 | A5/12 r/4 |', lead, vol=22, vibrato=vib)
    s.end(at(40))
    mod_tempo(s, 92)
    mod_panning(s, (0x74, 0x88, 0xB8, 0x40))
    return s, instruments


SONGS = [('music1.xm', kestrel_theme), ('music2.xm', night_carrier), ('music3.xm', block_shadows),
         ('music4.mod', dial_tone), ('music5.mod', last_caller)]


def main():
    args = sys.argv[1:]
    check = bool(args) and args[0] == '--check'
    if check:
        args = args[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = args[0] if args else os.path.join(here, '..', 'resources', 'music')
    if check:
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            write_all(tmp)
            stale = [name for name, _ in SONGS if not same_file(os.path.join(tmp, name), os.path.join(out_dir, name))]
        for name in stale:
            print('%s differs from what tools/make_music.py writes: run it again' % os.path.join(out_dir, name))
        sys.exit(1 if stale else 0)
    write_all(out_dir)


def same_file(a, b):
    if not os.path.exists(b):
        return False
    with open(a, 'rb') as fa, open(b, 'rb') as fb:
        return fa.read() == fb.read()


def write_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, compose in SONGS:
        song, instruments = compose()
        write = write_xm if name.endswith('.xm') else write_mod
        size = write(os.path.join(out_dir, name), song, instruments)
        starts, order = song.patterns()
        print('%-10s %-14s %6.1f s  %2d orders %2d patterns %7d bytes'
              % (name, song.title, song.seconds(), len(order), len(starts), size))


if __name__ == '__main__':
    main()
