#!/usr/bin/python3
# Opens the files that imgfileinterop_tests.cpp wrote with the library
# (its data folder's "written" folder) in Pillow and ImageMagick and compares
# their pixels with the <file>.rgba dumps written beside them. A file passes
# when one of the two shows its pixels: each has kinds it reads wrongly
# (this ImageMagick turns bottom-up TGA files upside down, Pillow takes the
# palette of a DCX page from the end of the file). Run by hand after img_tests:
#   apt-get install python3-pil imagemagick && /usr/bin/python3 checkwritten.py [folder]
import glob
import os
import subprocess
import sys

from PIL import Image

def default_folder():
    prefix = os.environ.get('WINEPREFIX', os.path.expanduser('~/.cache/qv/wine64'))
    found = glob.glob(os.path.join(prefix, 'drive_c/users/*/Temp/qvtest/img_tests/written'))
    if not found:
        sys.exit('no written files: run img_tests first')
    return found[0]

# Pixels of alpha 0 are equal whatever their colour; DXT decoders round
# interpolated colours differently by one level.
def close(a, b, tolerance):
    if len(a) != len(b):
        return False
    for i in range(0, len(a), 4):
        if a[i + 3] == 0 and b[i + 3] == 0:
            continue
        if any(abs(a[i + k] - b[i + k]) > tolerance for k in range(4)):
            return False
    return True

def pillow_pages(path):
    img = Image.open(path)
    pages = [img.convert('RGBA').tobytes()]
    for page in range(1, getattr(img, 'n_frames', 1)):
        img.seek(page)
        pages.append(img.convert('RGBA').tobytes())
    return pages

def magick_pages(path):
    count = int(subprocess.check_output(['identify', '-format', '%n\\n', path]).split()[0])
    return [subprocess.check_output(['convert', '%s[%d]' % (path, page), '-depth', '8', 'RGBA:-'])
            for page in range(count)]

def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else default_folder()
    failures = 0
    files = sorted(f for f in os.listdir(folder) if not f.endswith('.rgba') and not f.endswith('.jpg'))
    for name in files:
        path = os.path.join(folder, name)
        expected = []
        level = 0
        while True:
            dump = os.path.join(folder, name + ('.%d' % level if level else '') + '.rgba')
            if not os.path.exists(dump):
                break
            expected.append(open(dump, 'rb').read())
            level += 1
        readers = [('Pillow', pillow_pages)]
        if not name.endswith('.dds'):
            readers.append(('ImageMagick', magick_pages))
        tolerance = 1 if name.endswith('.dds') and 'dxt' in name else 0
        matched = False
        for reader, pages_of in readers:
            try:
                pages = pages_of(path)
            except Exception as error:
                print('--   %-14s %-11s cannot open: %s' % (name, reader, error))
                continue
            # Of a DDS chain only the first level is shown.
            count = 1 if name.endswith('.dds') else len(expected)
            ok = len(pages) >= count and all(close(pages[i], expected[i], tolerance) for i in range(count))
            print('%s %-14s %-11s %d level(s)' % ('ok  ' if ok else '--  ', name, reader, count))
            matched = matched or ok
        if not matched:
            print('FAIL %s: no reader shows its pixels' % name)
            failures += 1
    print('%d file(s), %d failure(s)' % (len(files), failures))
    sys.exit(1 if failures else 0)

main()
