#!/usr/bin/env python3
"""Writes the console's two short sounds as 16-bit mono 22050 Hz WAV files.

    quick_save.wav     a soft two-partial "ding": a quick save succeeded
    knock_warning.wav  a rising two-pulse alert, played looped while knock is too high

Only the standard library is used, and the output is deterministic, so running the script
again reproduces the checked-in files byte for byte.

Usage: tools/make_sounds.py [output directory]   (default: resources/sounds)
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
FULL_SCALE = 32767


def ding(seconds=0.45):
    """A bell-like tone: a fundamental and a softer inharmonic partial, decaying fast."""
    samples = []
    for i in range(int(RATE * seconds)):
        t = i / RATE
        attack = min(1.0, t / 0.004)  # no click at the start
        body = math.sin(2 * math.pi * 1318.5 * t) * math.exp(-t * 9.0)
        shimmer = 0.35 * math.sin(2 * math.pi * 3296.0 * t) * math.exp(-t * 16.0)
        samples.append(0.6 * attack * (body + shimmer))
    return fade_out(samples, 0.02)


def alert_pulse(freq_from, freq_to, seconds):
    """One pulse of a slightly buzzy tone gliding between two pitches."""
    samples = []
    phase = 0.0
    count = int(RATE * seconds)
    for i in range(count):
        share = i / count
        freq = freq_from + (freq_to - freq_from) * share
        phase += 2 * math.pi * freq / RATE
        # Odd harmonics make it cut through engine noise without being a harsh square wave.
        tone = math.sin(phase) + math.sin(3 * phase) / 4 + math.sin(5 * phase) / 9
        envelope = min(1.0, i / (0.005 * RATE), (count - i) / (0.01 * RATE))
        samples.append(0.45 * envelope * tone)
    return samples


def knock_alert():
    """Two rising pulses and a pause, so that the loop is heard as a repeated warning."""
    gap = [0.0] * int(RATE * 0.05)
    tail = [0.0] * int(RATE * 0.15)
    return alert_pulse(740, 988, 0.12) + gap + alert_pulse(740, 988, 0.12) + tail


def fade_out(samples, seconds):
    n = min(len(samples), int(RATE * seconds))
    for k in range(n):
        samples[len(samples) - n + k] *= (n - k) / n
    return samples


def write_wav(path, samples):
    frames = b"".join(
        struct.pack("<h", max(-FULL_SCALE, min(FULL_SCALE, round(s * FULL_SCALE))))
        for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("resources/sounds")
    target.mkdir(parents=True, exist_ok=True)
    write_wav(target / "quick_save.wav", ding())
    write_wav(target / "knock_warning.wav", knock_alert())
    return 0


if __name__ == "__main__":
    sys.exit(main())
