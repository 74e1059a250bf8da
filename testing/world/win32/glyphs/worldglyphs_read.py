#!/usr/bin/env python3
"""Reads back the words that worldglyphs_tests drew through the device: each
capture, enlarged, must read through tesseract as the word that was drawn.

Use: worldglyphs_read.py FOLDER (where the test left its captures)
"""

import os
import subprocess
import sys
import tempfile

CASES = (
    ('worldglyphs-body.pgm', 'Log In'),
    ('worldglyphs-header.pgm', 'Create a Character'),
)


def read(capture):
    with tempfile.TemporaryDirectory() as folder:
        image = os.path.join(folder, 'word.png')
        subprocess.run(['convert', capture, '-negate', '-resize', '400%', image], check=True)
        # One thread: its thread team spins on a busy machine and a reading then takes minutes.
        env = dict(os.environ, OMP_THREAD_LIMIT='1')
        result = subprocess.run(['tesseract', image, '-', '--psm', '7'], check=True, capture_output=True, text=True, env=env)
    return ' '.join(result.stdout.split())


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    failed = 0
    for name, word in CASES:
        text = read(os.path.join(argv[1], name))
        print('%s: read %r, drawn %r' % (name, text, word))
        failed += text != word
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
