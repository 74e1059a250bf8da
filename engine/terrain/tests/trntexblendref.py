#!/usr/bin/env python3
"""Pillow's reading of the far-chunk blocks that terrain_tests composited:
each line holds three DXT3 layers (bottom first) and the DXT1 result. Every
texel of the result is the layers blended by their alpha, each over the ones
below, within the 5 and 6 bits of the channels (and one step of the
re-encoding's four colours, which these blocks do not need).

Use: trntexblendref.py BLOCKS.txt (lines: layer0 layer1 layer2 result, hex)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', 'testing'))
import dxtpillow  # noqa: E402

SLACK = (9, 5, 9)  # one 5-bit or 6-bit step and the rounding of the blend


def channels(texel):
    return (texel >> 16 & 0xFF, texel >> 8 & 0xFF, texel & 0xFF)


def faults(fields):
    layers = [dxtpillow.decode(3, bytes.fromhex(f), 4, 4) for f in fields[:3]]
    result = dxtpillow.decode(1, bytes.fromhex(fields[3]), 4, 4)
    found = []
    for i in range(16):
        want = list(channels(layers[0][i]))
        for layer in layers[1:]:
            alpha = (layer[i] >> 24) / 255.0
            want = [w * (1 - alpha) + c * alpha for w, c in zip(want, channels(layer[i]))]
        got = channels(result[i])
        if any(abs(g - w) > s for g, w, s in zip(got, want, SLACK)):
            found.append('texel %d: %s for %s' % (i, got, tuple(round(w) for w in want)))
    return found


if __name__ == '__main__':
    sys.exit(dxtpillow.check_lines(sys.argv[1], faults))
