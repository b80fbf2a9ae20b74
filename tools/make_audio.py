#!/usr/bin/env python3
"""Makes the game's short sound effects and its music loop as 16-bit mono WAV files.

Deterministic (a fixed noise seed), standard library only, so the committed files can be rebuilt
byte for byte: tools/make_audio.py [OUTPUT_DIR] (default assets/Audio).
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        peak = max(1e-9, max(abs(s) for s in samples))
        scale = 0.8 * 32767 / peak
        out.writeframes(b"".join(struct.pack("<h", int(round(s * scale))) for s in samples))


def envelope(i, n, attack=0.005, release=0.5):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = max(0.0, 1.0 - i / n) ** (1.0 / max(release, 1e-3))
    return a * r


def sweep(seconds, f0, f1, shape="sine"):
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        s = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.5
        out.append(s * envelope(i, n))
    return out


def noise_burst(seconds, rng, lowpass=0.2):
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * envelope(i, n, 0.001, 0.3))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def music_loop(rng):
    # Four bars at 120 bpm in A minor: a bass line, a plucked arpeggio and a soft hat; the end meets the
    # start, so it loops without a click.
    beat = RATE // 2
    bars = 4
    n = beat * 4 * bars
    out = [0.0] * n
    roots = [110.0, 87.31, 130.81, 98.0]
    arpeggio = [1.0, 1.1892, 1.4983, 2.0]
    for bar in range(bars):
        root = roots[bar]
        for b in range(4):
            start = (bar * 4 + b) * beat
            for i in range(beat):
                t = i / RATE
                env = math.exp(-3.0 * t)
                out[start + i] += 0.5 * env * math.sin(2 * math.pi * root * t)
            for k in range(2):
                note_start = start + k * beat // 2
                f = root * 2 * arpeggio[(b * 2 + k) % 4]
                for i in range(beat // 2):
                    t = i / RATE
                    out[note_start + i] += 0.25 * math.exp(-8.0 * t) * math.sin(2 * math.pi * f * t)
            hat_start = start + beat // 2
            y = 0.0
            for i in range(beat // 8):
                y += 0.6 * (rng.uniform(-1, 1) - y)
                out[hat_start + i] += 0.08 * y * (1 - i / (beat // 8))
    fade = RATE // 200
    for i in range(fade):
        out[i] *= i / fade
        out[n - 1 - i] *= i / fade
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Audio")
    rng = random.Random(7)
    write(os.path.join(root, "Sfx", "Shot.wav"), sweep(0.18, 900, 250, "square"))
    write(os.path.join(root, "Sfx", "Hit.wav"), mix(noise_burst(0.15, rng, 0.35), sweep(0.12, 180, 60)))
    write(os.path.join(root, "Sfx", "Pickup.wav"), mix(sweep(0.09, 660, 660), [0.0] * int(0.07 * RATE) + sweep(0.14, 990, 990)))
    write(os.path.join(root, "Sfx", "Click.wav"), sweep(0.04, 1500, 1200))
    write(os.path.join(root, "Sfx", "Explosion.wav"), mix(noise_burst(0.6, rng, 0.08), sweep(0.5, 90, 30)))
    write(os.path.join(root, "Music", "Loop.wav"), music_loop(rng))


if __name__ == "__main__":
    main()
