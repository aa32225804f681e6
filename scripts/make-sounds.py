#!/usr/bin/env python3
"""Makes the game's sound effects and music tracks from nothing but arithmetic.

Every sound is synthesised here (sine and wavetable voices, filtered noise, envelopes), written as
WAV, levelled with ffmpeg's ebur128 measure to a loudness target and encoded to Ogg Vorbis with
libvorbis. The same script gives the same files every time: the only randomness is a seeded generator.

    scripts/make-sounds.py [assets-folder]   (default: assets/ beside this script's folder)

Music is rendered into a ring, so tails that run past the end sound at the start and the track
loops without a seam.
"""
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile

RATE = 32000
MUSIC_LUFS = -17.5  # the loudest level at which every track keeps its peaks under the limit
EFFECT_LUFS = -14.0
TRUE_PEAK_LIMIT = -1.0  # dBTP after encoding, so no sample clips


def note_hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def table(harmonics, size=2048):
    """One cycle of a waveform from (harmonic, amplitude) pairs, peak 1."""
    t = [sum(a * math.sin(2 * math.pi * h * i / size) for h, a in harmonics) for i in range(size)]
    peak = max(abs(v) for v in t)
    return [v / peak for v in t]


PAD = table([(1, 1), (2, 0.45), (3, 0.25), (4, 0.12), (5, 0.06)])
PLUCK = table([(1, 1), (2, 0.3), (3, 0.12)])
BELL = table([(1, 1), (2.0, 0.5), (3.0, 0.2), (4.0, 0.15)])
BASS = table([(1, 1), (2, 0.35), (3, 0.1)])


def voice(wave, hz, seconds, attack, release, decay=None, level=1.0, detune=0.0):
    """A note: the waveform at `hz` under an attack/decay/release envelope."""
    n = int(seconds * RATE)
    size = len(wave)
    out = [0.0] * n
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    for k, cents in enumerate((-detune, detune) if detune else (0.0,)):
        step = hz * 2 ** (cents / 1200.0) * size / RATE
        phase = k * size / 3.0
        gain = level / (2 if detune else 1)
        for i in range(n):
            env = 1.0
            if i < a:
                env = i / a
            if decay:
                env *= math.exp(-i / (decay * RATE))
            if i > n - r:
                env *= (n - i) / r
            out[i] += wave[int(phase) % size] * env * gain
            phase += step
    return out


def kick(level=1.0):
    n = int(0.35 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        hz = 48 + 90 * math.exp(-t * 28)
        phase += 2 * math.pi * hz / RATE
        out.append(math.sin(phase) * math.exp(-t * 9) * level)
    return out


def noise_hit(rng, seconds, decay, brightness, level):
    """Noise through a one-pole filter: low brightness gives a snare's body, high a hi-hat."""
    out, low = [], 0.0
    for i in range(int(seconds * RATE)):
        x = rng.uniform(-1, 1)
        low += (x - low) * (1 - brightness)
        sample = x - low if brightness > 0.5 else low * 3
        out.append(sample * math.exp(-i / (decay * RATE)) * level)
    return out


def snare(rng, level=1.0):
    body = voice(PAD, 190, 0.18, 0.001, 0.02, decay=0.05, level=0.5 * level)
    rattle = noise_hit(rng, 0.22, 0.06, 0.3, 0.8 * level)
    return [b + r for b, r in zip(body + [0.0] * len(rattle), rattle)]


def mix(into, sound, at, ring):
    n = len(into)
    for i, v in enumerate(sound):
        j = at + i
        if j >= n:
            if not ring:
                break
            j %= n
        into[j] += v


CHORDS = {  # root note and the chord's notes, as MIDI numbers
    "C": (48, [60, 64, 67]), "G": (43, [59, 62, 67]), "Am": (45, [57, 60, 64]), "F": (41, [57, 60, 65]),
    "Dm": (50, [62, 65, 69]), "Em": (52, [59, 64, 67]), "Bb": (46, [58, 62, 65]), "C/E": (52, [60, 64, 67]),
}


def track(seed, bpm, progression, bars, swing=0.0, arp_pattern=(0, 1, 2, 1), hat_level=0.12):
    """Chords, bass, an arpeggio, a melody and drums over `bars` bars of 4/4."""
    rng = random.Random(seed)
    beat = 60.0 / bpm
    bar = 4 * beat
    n = int(round(bars * bar * RATE))
    out = [0.0] * n
    cache = {}

    def cached(key, make):
        if key not in cache:
            cache[key] = make()
        return cache[key]

    hat = noise_hit(rng, 0.06, 0.015, 0.9, hat_level)
    open_hat = noise_hit(rng, 0.2, 0.06, 0.9, hat_level * 0.8)
    kick_s = kick(0.6)
    snare_s = snare(rng, 0.45)
    scale_notes = sorted({note + 12 * o for c in progression for note in CHORDS[c][1] for o in (0, 1)})
    melody_note = scale_notes[len(scale_notes) // 2]
    for b in range(bars):
        name = progression[b % len(progression)]
        root, notes = CHORDS[name]
        start = int(b * bar * RATE)
        section = (b // 8) % 4  # 0 calm, 1 groove, 2 full, 3 groove
        for note in notes:
            pad = cached(("pad", note), lambda: voice(PAD, note_hz(note), bar + 0.6, 0.35, 0.6, level=0.11, detune=7))
            mix(out, pad, start, True)
        for step in range(8):
            at = start + int((step * beat / 2 + (swing * beat / 2 if step % 2 else 0)) * RATE)
            if step in (0, 3, 4, 6) or (section == 2 and step == 7):
                bass_note = root - 12 if step != 3 else root - 12 + 7
                bass = cached(("bass", bass_note), lambda: voice(BASS, note_hz(bass_note), beat * 0.9, 0.005, 0.08, decay=0.5, level=0.32))
                mix(out, bass, at, True)
            if section > 0:
                if step % 2 == 0:
                    mix(out, hat, at, True)
                elif section == 2:
                    mix(out, open_hat if step == 7 else hat, at, True)
            if step in (0, 4) or (section == 2 and step == 5):
                mix(out, kick_s, at, True)
            if step in (2, 6) and section > 0:
                mix(out, snare_s, at, True)
            arp = notes[arp_pattern[step % len(arp_pattern)]] + 12
            pl = cached(("arp", arp), lambda: voice(PLUCK, note_hz(arp), beat * 0.6, 0.003, 0.05, decay=0.18, level=0.09))
            mix(out, pl, at, True)
        # A melody in the fuller sections: steps through neighbouring scale notes, leaning on chord tones.
        if section >= 1:
            for step in range(4):
                if rng.random() < 0.35:
                    continue
                here = scale_notes.index(melody_note)
                here = max(0, min(len(scale_notes) - 1, here + rng.choice((-2, -1, 1, 2))))
                melody_note = scale_notes[here]
                if step == 0 and melody_note % 12 not in [x % 12 for x in notes]:
                    melody_note = min(scale_notes, key=lambda s: abs(s - melody_note) if s % 12 in [x % 12 for x in notes] else 99)
                m = cached(("bell", melody_note), lambda: voice(BELL, note_hz(melody_note + 12), beat * 1.4, 0.004, 0.2, decay=0.45, level=0.07))
                mix(out, m, start + int(step * beat * RATE), True)
    return master(out)


def master(samples):
    """A gentle saturation that keeps the peaks round."""
    peak = max(abs(v) for v in samples) or 1.0
    drive = 2.5 / peak
    return [math.tanh(v * drive) / math.tanh(2.5) for v in samples]


def effect(parts, seconds):
    out = [0.0] * int(seconds * RATE)
    for at, sound in parts:
        mix(out, sound, int(at * RATE), False)
    return master(out)


def sweep(start_hz, end_hz, seconds, level):
    out, phase = [], 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / n
        hz = start_hz * (end_hz / start_hz) ** t
        phase += 2 * math.pi * hz / RATE
        env = math.sin(math.pi * t) ** 1.5
        out.append((math.sin(phase) + 0.3 * math.sin(2 * phase)) * env * level)
    return out


def effects():
    rng = random.Random(7)
    sparkle = lambda m, d=0.35: voice(BELL, note_hz(m), d, 0.002, 0.05, decay=d / 3, level=0.5)
    return {
        "tap": effect([(0, sweep(1100, 520, 0.09, 0.8)), (0, noise_hit(rng, 0.02, 0.004, 0.9, 0.3))], 0.12),
        "like": effect([(0, sweep(700, 1300, 0.12, 0.7)), (0.05, sparkle(88, 0.2))], 0.28),
        "coins": effect([(0, sparkle(83)), (0.08, sparkle(88, 0.45)), (0.08, noise_hit(rng, 0.15, 0.04, 0.9, 0.15))], 0.6),
        "buy": effect([(0, voice(PLUCK, note_hz(79), 0.3, 0.002, 0.05, decay=0.1, level=0.5)),
                       (0.09, voice(BELL, note_hz(84), 0.5, 0.002, 0.1, decay=0.16, level=0.45)),
                       (0.09, voice(BELL, note_hz(88), 0.5, 0.002, 0.1, decay=0.16, level=0.35)),
                       (0.09, noise_hit(rng, 0.12, 0.03, 0.9, 0.2))], 0.7),
        "level_up": effect([(i * 0.09, sparkle(m, 0.5)) for i, m in enumerate((72, 76, 79, 84))]
                           + [(0.36, voice(PAD, note_hz(n), 0.9, 0.05, 0.4, level=0.2, detune=8)) for n in (72, 76, 79)], 1.3),
        "window_open": effect([(0, sweep(380, 760, 0.22, 0.6))], 0.25),
        "window_close": effect([(0, sweep(700, 350, 0.2, 0.6))], 0.23),
        "publish": effect([(0, voice(PAD, note_hz(n), 0.8, 0.08, 0.3, level=0.25, detune=8)) for n in (67, 72, 76)]
                          + [(0.25 + i * 0.07, sparkle(m, 0.4)) for i, m in enumerate((84, 88, 91))], 1.0),
        "deal": effect([(0, voice(BELL, note_hz(72), 0.5, 0.003, 0.1, decay=0.2, level=0.5)),
                        (0.15, voice(BELL, note_hz(79), 0.6, 0.003, 0.15, decay=0.25, level=0.5)),
                        (0.15, voice(BASS, note_hz(48), 0.5, 0.005, 0.2, decay=0.2, level=0.4))], 0.8),
        "bonus": effect([(i * 0.05, sparkle(m, 0.3)) for i, m in enumerate((79, 83, 86, 91, 95))], 0.6),
        "achievement": effect([(0, voice(BELL, note_hz(79), 0.6, 0.003, 0.15, decay=0.25, level=0.45))]
                              + [(0.12 + i * 0.06, sparkle(m, 0.45)) for i, m in enumerate((84, 88, 91, 96))]
                              + [(0.36, voice(PAD, note_hz(n), 0.7, 0.04, 0.3, level=0.18, detune=6)) for n in (79, 84, 88)], 1.1),
    }


MUSIC = {
    "sunny_loop": dict(seed=11, bpm=110, progression=["C", "G", "Am", "F"], bars=40),
    "night_drive": dict(seed=23, bpm=90, progression=["Am", "F", "C", "G"], bars=32, swing=0.12,
                        arp_pattern=(0, 2, 1, 2)),
    "bubble_pop": dict(seed=37, bpm=120, progression=["F", "Dm", "Bb", "C"], bars=48, arp_pattern=(0, 1, 2, 2),
                       hat_level=0.1),
}


def write_wav(path, samples):
    with open(path, "wb") as f:
        data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in samples)
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


def loudness(path, repeat):
    """Integrated loudness (LUFS) and true peak (dBFS); a short effect is measured played back to back."""
    loop = ["-stream_loop", str(repeat)] if repeat else []
    res = subprocess.run(["ffmpeg", "-nostats", "-hide_banner"] + loop + ["-i", path, "-af", "ebur128=peak=true",
                          "-f", "null", "-"], capture_output=True, text=True, check=True).stderr
    summary = res[res.rindex("Summary:"):]
    lufs = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.inf]+) dBFS", summary).group(1))
    return lufs, peak


def soft_limit(samples, gain):
    """Scales by `gain` and rounds off whatever rises above the knee, so peaks stay under -3.6 dBFS."""
    knee, room = 0.45, 0.2
    out = []
    for v in samples:
        x = v * gain
        a = abs(x)
        if a > knee:
            x = math.copysign(knee + room * math.tanh((a - knee) / room), x)
        out.append(x)
    return out


def encode(samples, target, out, repeat, tmp):
    wav = os.path.join(tmp, "in.wav")
    # Level by measuring, limiting and measuring again: the limiter takes a little loudness with it.
    gain = 1.0
    for _ in range(4):
        write_wav(wav, soft_limit(samples, gain))
        lufs, _ = loudness(wav, repeat)
        if abs(lufs - target) < 0.2:
            break
        gain *= 10 ** ((target - lufs) / 20)
    gain = 0.0  # dB, on top of the levelled file
    # Encoding may overshoot the input's peaks; re-encode a little quieter until no sample clips.
    for _ in range(4):
        subprocess.run(["ffmpeg", "-y", "-nostats", "-loglevel", "error", "-i", wav, "-af", "volume=%.2fdB" % gain,
                        "-c:a", "libvorbis", "-q:a", "4", "-map_metadata", "-1", "-fflags", "+bitexact",
                        "-flags:a", "+bitexact", out], check=True)
        final, final_peak = loudness(out, repeat)
        if final_peak <= TRUE_PEAK_LIMIT:
            break
        gain -= final_peak - TRUE_PEAK_LIMIT + 0.1
    print("%-30s %6.1f s  %6.1f LUFS  true peak %5.1f dBTP" % (os.path.relpath(out), len(samples) / RATE, final,
                                                                final_peak))


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    os.makedirs(os.path.join(assets, "sounds"), exist_ok=True)
    os.makedirs(os.path.join(assets, "music"), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, samples in effects().items():
            encode(samples, EFFECT_LUFS, os.path.join(assets, "sounds", name + ".ogg"),
                   max(1, int(3 * RATE / len(samples))), tmp)
        for name, settings in MUSIC.items():
            encode(track(**settings), MUSIC_LUFS, os.path.join(assets, "music", name + ".ogg"), 0, tmp)


if __name__ == "__main__":
    main()
