# Used by the audio window tests: song_match.py STREAM SONG.wav prints how
# well the song's first two seconds match the best place in the stream, as a
# normalised correlation (1.0: the same sound), and the sample it starts at.
# STREAM is the disk audio driver's raw signed 16-bit stereo at 44100 Hz,
# SONG.wav what fmrender made of the song at the same rate.
import math
import struct
import sys

BLOCK = 441  # 10 ms


def left_channel(data):
    return struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])[0::2]


def envelope(samples):
    return [math.sqrt(sum(v * v for v in samples[i:i + BLOCK]) / BLOCK)
            for i in range(0, len(samples) - BLOCK, BLOCK)]


def correlation(x, y):
    sxy = sum(p * q for p, q in zip(x, y))
    sxx = sum(p * p for p in x)
    syy = sum(q * q for q in y)
    return sxy / math.sqrt(sxx * syy) if sxx and syy else 0.0


stream = left_channel(open(sys.argv[1], 'rb').read())
song = left_channel(open(sys.argv[2], 'rb').read()[44:])[:2 * 44100]
coarse_stream, coarse_song = envelope(stream), envelope(song)
if len(coarse_stream) <= len(coarse_song):
    print('0.000 0')
    sys.exit(0)
# First the place by the loudness envelope, then the sample by the waveform.
block = max(range(len(coarse_stream) - len(coarse_song)),
            key=lambda k: correlation(coarse_stream[k:k + len(coarse_song)], coarse_song))
second = song[:44100]
best = max((correlation(stream[max(0, block * BLOCK + d):max(0, block * BLOCK + d) + len(second)], second),
            block * BLOCK + d) for d in range(-BLOCK, BLOCK))
print('%.3f %d' % best)
