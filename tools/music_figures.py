#!/usr/bin/env python3
"""Renders the modules as the program's decoder plays them and measures them.

    tools/music_figures.py [--wav DIR] [module ...]   (default: resources/music/*)

Each module is rendered once through, at 44100 Hz in 16-bit stereo, with the
settings the program gives the decoder (stereo separation 150 %, default
volume ramping and interpolation). Printed per module:
  length   seconds played before the song loops
  width    RMS of the side signal (L-R)/2 over that of the mid (L+R)/2
  lean     RMS of the left channel over that of the right, dB
  p10 p90  10th and 90th percentile of the loudness of 2-second windows (dB RMS)
  spread   p90 - p10
  peak     the highest sample (dBFS); clipped: samples at full scale
  quiet    the longest run of near silence (below -50 dB over 0.25 s), seconds
  seam     the largest jump in level across the loop point, dB
With --wav the renders are kept there for sox and the ears.
"""

import array
import ctypes
import glob
import math
import operator
import os
import sys
import wave

RATE = 44100
STEREO_SEPARATION = 2  # OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT
VOLUME_RAMPING = 4  # OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH


def decoder():
    lib = ctypes.CDLL('libopenmpt.so.0')
    lib.openmpt_module_create_from_memory2.restype = ctypes.c_void_p
    lib.openmpt_module_create_from_memory2.argtypes = [ctypes.c_void_p, ctypes.c_size_t] + [ctypes.c_void_p] * 7
    lib.openmpt_module_destroy.argtypes = [ctypes.c_void_p]
    lib.openmpt_module_set_repeat_count.argtypes = [ctypes.c_void_p, ctypes.c_int32]
    lib.openmpt_module_set_render_param.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int32]
    lib.openmpt_module_read_interleaved_stereo.restype = ctypes.c_size_t
    lib.openmpt_module_read_interleaved_stereo.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.c_size_t,
                                                           ctypes.c_void_p]
    return lib


def render(lib, data, repeats=0):
    """Interleaved int16 frames of the whole song, `repeats` extra times round."""
    buf = ctypes.create_string_buffer(data, len(data))
    mod = lib.openmpt_module_create_from_memory2(buf, len(data), None, None, None, None, None, None, None)
    if not mod:
        raise RuntimeError('the decoder does not load it')
    lib.openmpt_module_set_repeat_count(mod, repeats)
    lib.openmpt_module_set_render_param(mod, STEREO_SEPARATION, 150)
    lib.openmpt_module_set_render_param(mod, VOLUME_RAMPING, -1)
    chunk = 8192
    out = (ctypes.c_int16 * (chunk * 2))()
    pcm = bytearray()
    while True:
        n = lib.openmpt_module_read_interleaved_stereo(mod, RATE, chunk, out)
        if n == 0:
            break
        pcm += bytes(out)[:n * 4]
    lib.openmpt_module_destroy(mod)
    return pcm


def pcm16(pcm):
    samples = array.array('h')
    samples.frombytes(bytes(pcm[:len(pcm) // 4 * 4]))
    if sys.byteorder == 'big':
        samples.byteswap()
    return samples


def db(x):
    return 10.0 * math.log10(x) if x > 1e-12 else -120.0


def energy(a, b):
    return sum(map(operator.mul, a, b))


def window_power(left, right, start, n):
    l, r = left[start:start + n], right[start:start + n]
    return (energy(l, l) + energy(r, r)) / (2 * n)


def measure(pcm):
    frames = len(pcm) // 4
    samples = pcm16(pcm)
    left, right = samples[0::2], samples[1::2]
    full = 32768.0
    ll, rr, lr = energy(left, left), energy(right, right), energy(left, right)
    mid, side = ll + rr + 2 * lr, ll + rr - 2 * lr
    width = math.sqrt(side / mid) if mid else 0.0
    lean = db(ll / rr) if rr else 0.0
    win = 2 * RATE
    levels = sorted(db(window_power(left, right, i, win) / (full * full))
                    for i in range(0, frames - win + 1, win))
    p10 = levels[int(0.1 * (len(levels) - 1) + 0.5)]
    p90 = levels[int(0.9 * (len(levels) - 1) + 0.5)]
    peak = max(max(left), -min(left), max(right), -min(right))
    clipped = samples.count(32767) + samples.count(-32768)
    step, run, quiet = RATE // 4, 0, 0
    for i in range(0, frames - step + 1, step):
        if db(window_power(left, right, i, step) / (full * full)) < -50.0:
            run += 1
            quiet = max(quiet, run)
        else:
            run = 0
    return dict(length=frames / RATE, width=width, lean=lean, p10=p10, p90=p90, peak=20.0 * math.log10(max(peak, 1) / full),
                clipped=clipped, quiet=quiet * step / RATE, left=left, right=right)


def seam(lib, data, frames):
    """Level just before the loop point against just after it."""
    pcm = render(lib, data, repeats=1)
    n = len(pcm) // 4
    s = pcm16(pcm)
    left, right = s[0::2], s[1::2]
    w = RATE // 20
    if frames + w > n:
        return 0.0
    before = db(window_power(left, right, frames - w, w) / 2 ** 30)
    after = db(window_power(left, right, frames, w) / 2 ** 30)
    return after - before


def write_wav(path, pcm):
    with wave.open(path, 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(pcm))


def main():
    args = sys.argv[1:]
    wav_dir = None
    if args[:1] == ['--wav']:
        wav_dir, args = args[1], args[2:]
        os.makedirs(wav_dir, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    paths = args or sorted(glob.glob(os.path.join(here, '..', 'resources', 'music', 'music*')))
    lib = decoder()
    print('%-11s %6s %6s %5s %7s %7s %6s %7s %7s %6s %6s' % ('module', 'length', 'width', 'lean', 'p10', 'p90',
                                                            'spread', 'peak', 'clipped', 'quiet', 'seam'))
    bad = False
    for path in paths:
        with open(path, 'rb') as f:
            data = f.read()
        pcm = render(lib, data)
        m = measure(pcm)
        if wav_dir:
            write_wav(os.path.join(wav_dir, os.path.basename(path) + '.wav'), pcm)
        jump = seam(lib, data, len(pcm) // 4)
        print('%-11s %6.1f %6.2f %5.1f %7.1f %7.1f %6.1f %7.2f %7d %6.2f %6.1f'
              % (os.path.basename(path), m['length'], m['width'], m['lean'], m['p10'], m['p90'], m['p90'] - m['p10'],
                 m['peak'], m['clipped'], m['quiet'], jump))
        bad = bad or m['clipped'] > 0
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
