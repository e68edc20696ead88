"""The music loop and the two effects (my/sound), synthesised here and encoded with lame.

usage: sounds.py --lame PATH --out DIR/my --work DIR
"""

import argparse
import array
import math
import os
import random
import subprocess
import sys
import wave

RATE = 22050  # the music loop
EFFECT_RATE = 44100  # short effects: a finer frame grid keeps them short after encoding

# --- small synth -----------------------------------------------------------------------------


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


_cache = {}


def tone(freq, seconds, partials, attack, decay):
    """A plucked, bell-like note: a few sine partials under an exponential decay."""
    key = (round(freq, 3), seconds, partials, attack, decay)
    if key in _cache:
        return _cache[key]
    n = int(seconds * RATE)
    out = array.array("d", bytes(8 * n))
    na = max(1, int(attack * RATE))
    w = 2 * math.pi * freq / RATE
    k = math.exp(-1.0 / (decay * RATE))
    env = 1.0
    tail = int(0.02 * RATE)  # short fade so every note ends at zero
    for i in range(n):
        a = env * (i / na if i < na else 1.0)
        if i > n - tail:
            a *= (n - i) / tail
        s = 0.0
        for mult, amp in partials:
            s += amp * math.sin(w * mult * i)
        out[i] = a * s
        env *= k
    _cache[key] = out
    return out


def mix_into(buf, note, start, gain):
    s0 = int(start * RATE)
    end = min(len(buf), s0 + len(note))
    for i in range(s0, end):
        buf[i] += gain * note[i - s0]


def normalise(buf, peak):
    m = max(abs(v) for v in buf) or 1.0
    g = peak / m
    for i in range(len(buf)):
        buf[i] *= g


def write_wav(path, buf, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in buf))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def encode(lame, wav, mp3, bitrate):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    res = subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", str(bitrate), wav, mp3],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if res.returncode != 0:
        sys.stderr.write(res.stderr.decode(errors="replace"))
        raise SystemExit(1)


# --- the pieces ------------------------------------------------------------------------------

BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.18), (3, 0.06))
BASS = ((1, 1.0), (2, 0.3), (3, 0.1))

BEAT = 0.5  # 120 beats a minute
# C - G - Am - F, one bar (4 beats) each: bass root and chord notes as MIDI numbers.
CHORDS = [(48, (60, 64, 67)), (43, (59, 62, 67)), (45, (60, 64, 69)), (41, (60, 65, 69))]
# Melody per bar: (beat offset, MIDI note, length in beats). Four phrases of four bars.
PHRASES = [
    [[(0, 76, 1), (1, 79, 1), (2, 76, 0.5), (2.5, 74, 0.5), (3, 72, 1)],
     [(0, 74, 1.5), (1.5, 71, 0.5), (2, 74, 1), (3, 79, 1)],
     [(0, 76, 1), (1, 72, 1), (2, 76, 0.5), (2.5, 77, 0.5), (3, 79, 1)],
     [(0, 77, 1.5), (1.5, 76, 0.5), (2, 74, 1), (3, 72, 1)]],
    [[(0, 72, 0.5), (0.5, 76, 0.5), (1, 79, 1), (2, 84, 1), (3, 79, 1)],
     [(0, 79, 1), (1, 78, 0.5), (1.5, 79, 0.5), (2, 74, 2)],
     [(0, 72, 0.5), (0.5, 76, 0.5), (1, 81, 1), (2, 79, 1), (3, 76, 1)],
     [(0, 77, 1), (1, 81, 1), (2, 79, 1), (3, 77, 0.5), (3.5, 74, 0.5)]],
]
MELODY = PHRASES[0] + PHRASES[1] + PHRASES[0] + PHRASES[1][:3] + [[(0, 77, 1), (1, 74, 1), (2, 72, 2)]]


def music():
    bars = len(MELODY)
    seconds = bars * 4 * BEAT  # 32 s
    buf = array.array("d", bytes(8 * int(seconds * RATE)))
    for bar in range(bars):
        t0 = bar * 4 * BEAT
        root, chord = CHORDS[bar % 4]
        last = bar == bars - 1
        # Bass on beats 1 and 3, soft broken chord on the off-beats.
        for beat in (0, 2):
            mix_into(buf, tone(midi_hz(root), 1.6, BASS, 0.01, 0.5), t0 + beat * BEAT,
                     0.35)
        for k, beat in enumerate((0.5, 1.5, 2.5, 3.5)):
            if last and beat > 2:
                break
            note = chord[k % 3] if k < 3 else chord[1]
            mix_into(buf, tone(midi_hz(note), 1.0, SOFT, 0.005, 0.25), t0 + beat * BEAT, 0.16)
        for beat, note, length in MELODY[bar]:
            dur = min(max(length * BEAT * 1.8, 0.5), 1.6)
            mix_into(buf, tone(midi_hz(note), dur, BELL, 0.004, 0.35 + 0.15 * length), t0 + beat * BEAT, 0.4)
    # A light shaker on every eighth keeps it moving.
    rng = random.Random(5)
    hat = array.array("d", (rng.uniform(-1, 1) * math.exp(-i / (0.012 * RATE)) for i in range(int(0.05 * RATE))))
    for e in range(bars * 8 - 4):
        mix_into(buf, hat, e * BEAT / 2, 0.05 if e % 2 else 0.025)
    # The loop starts on a downbeat and ends after the last note has died away; both ends are faded
    # to silence so the jump back to the start never clicks.
    n = len(buf)
    fi, fo = int(0.005 * RATE), int(0.6 * RATE)
    for i in range(fi):
        buf[i] *= i / fi
    for i in range(fo):
        buf[n - 1 - i] *= i / fo
    normalise(buf, 0.7)
    return buf


def click():
    """A soft wooden tick: a short high blip with a breath of noise, 30 ms."""
    n = int(0.03 * EFFECT_RATE)
    rng = random.Random(9)
    buf = array.array("d", bytes(8 * n))
    prev = 0.0
    for i in range(n):
        t = i / EFFECT_RATE
        env = math.exp(-t / 0.008)
        prev = 0.6 * prev + 0.4 * rng.uniform(-1, 1)
        buf[i] = env * (0.8 * math.sin(2 * math.pi * 1800 * t) + 0.35 * math.sin(2 * math.pi * 3100 * t) +
                        0.25 * prev)
        if i > n - 40:
            buf[i] *= (n - i) / 40.0
    normalise(buf, 0.6)
    return buf


def pop():
    """A bubbly pop: a sine gliding up quickly under a fast decay, 180 ms."""
    n = int(0.18 * EFFECT_RATE)
    buf = array.array("d", bytes(8 * n))
    phase = 0.0
    for i in range(n):
        t = i / EFFECT_RATE
        f = 420 + 900 * (1 - math.exp(-t / 0.03))
        phase += 2 * math.pi * f / EFFECT_RATE
        env = min(1.0, t / 0.002) * math.exp(-t / 0.045)
        buf[i] = env * (math.sin(phase) + 0.25 * math.sin(2 * phase))
        if i > n - 80:
            buf[i] *= (n - i) / 80.0
    normalise(buf, 0.85)
    return buf


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lame", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    for name, make, rate, bitrate in (("btn", click, EFFECT_RATE, 64), ("pz", pop, EFFECT_RATE, 64),
                                      ("bg", music, RATE, 96)):
        wav = os.path.join(args.work, "sound", name + ".wav")
        write_wav(wav, make(), rate)
        encode(args.lame, wav, os.path.join(args.out, "sound", name + ".mp3"), bitrate)


if __name__ == "__main__":
    main()
