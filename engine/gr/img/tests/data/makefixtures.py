#!/usr/bin/python3
# Makes the reference image files of imgfileinterop_tests.cpp: small
# synthetic images written by Pillow and ImageMagick, and for each file
# <name>.rgba, its pixels as Pillow decodes them (RGBA bytes, rows top-down;
# for a multi-page file <name>.<page>.rgba). Run by hand in this folder:
#   apt-get install python3-pil imagemagick && /usr/bin/python3 makefixtures.py
import os
import struct
import subprocess
import tempfile

from PIL import Image

def rgba_source(w, h):
    img = Image.new('RGBA', (w, h))
    img.putdata([((x * 37 + y * 11) & 255, (x * 5 + y * 71 + 13) & 255, (x * x + y * 3) & 255,
                  (x * 19 + y * 23 + 5) & 255) for y in range(h) for x in range(w)])
    return img

def palette_source(w, h):
    img = Image.new('P', (w, h))
    pal = []
    for i in range(256):
        pal += [i, 255 - i, (i * 3) & 255]
    img.putpalette(pal)
    # Runs of equal indices so that run-length writers have work.
    img.putdata([((x // 3) * 5 + y * 17) & 255 for y in range(h) for x in range(w)])
    return img

def grey_source(w, h):
    img = Image.new('L', (w, h))
    img.putdata([(x * 29 + y * 41) & 255 for y in range(h) for x in range(w)])
    return img

def dump(name, img, suffix=''):
    with open(name + suffix + '.rgba', 'wb') as f:
        f.write(img.convert('RGBA').tobytes())

def reference(name, source=None):
    img = Image.open(name)
    img.load()
    if source is not None:
        assert img.convert('RGBA').tobytes() == source.convert('RGBA').tobytes(), name
    dump(name, img)
    frames = getattr(img, 'n_frames', 1)
    for page in range(1, frames):
        img.seek(page)
        dump(name, img, '.%d' % page)

def magick(source, args, name):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, 'source.png')
        source.save(png)
        subprocess.check_call(['convert', png] + args + [name])

def main():
    rgb = rgba_source(6, 5).convert('RGB')
    rgba = rgba_source(6, 5)
    pal = palette_source(8, 5)
    grey = grey_source(8, 5)

    rgb.save('bmp24_pil.bmp')
    reference('bmp24_pil.bmp', rgb)
    pal.save('bmp8_pil.bmp')
    reference('bmp8_pil.bmp', pal)
    wide = palette_source(40, 6)
    magick(wide, ['-type', 'Palette', '-compress', 'RLE'], 'BMP3:bmp_rle8_im.bmp')
    assert struct.unpack('<I', open('bmp_rle8_im.bmp', 'rb').read()[30:34])[0] == 1
    reference('bmp_rle8_im.bmp', wide)
    magick(rgba, [], 'BMP:bmp32_im.bmp')
    reference('bmp32_im.bmp', rgba)

    rgb8 = rgba_source(8, 5).convert('RGB')
    rgb8.save('pcx_rgb_pil.pcx')
    reference('pcx_rgb_pil.pcx', rgb8)
    pal.save('pcx_p_pil.pcx')
    reference('pcx_p_pil.pcx', pal)
    grey.save('pcx_l_pil.pcx')
    reference('pcx_l_pil.pcx', grey)

    with tempfile.TemporaryDirectory() as tmp:
        pages = []
        for i, side in enumerate((8, 4, 2)):
            page = os.path.join(tmp, 'page%d.png' % i)
            rgba_source(side, side).convert('RGB').save(page)
            pages.append(page)
        subprocess.check_call(['convert'] + pages + ['dcx_im.dcx'])
    reference('dcx_im.dcx')

    magick(rgb, [], 'psd_rgb_im.psd')
    reference('psd_rgb_im.psd', rgb)
    magick(rgba, [], 'psd_rgba_im.psd')
    reference('psd_rgba_im.psd', rgba)
    magick(grey, ['-colorspace', 'Gray'], 'psd_gray_im.psd')
    reference('psd_gray_im.psd', grey)

    rgb.save('tga_rgb_pil.tga')
    reference('tga_rgb_pil.tga', rgb)
    flat = Image.new('RGBA', (9, 4), (10, 200, 30, 128))
    flat.paste(rgba_source(3, 2), (2, 1))
    flat.save('tga_rle_pil.tga', compression='tga_rle')
    reference('tga_rle_pil.tga', flat)
    pal.save('tga_p_pil.tga')
    reference('tga_p_pil.tga', pal)
    grey.save('tga_l_pil.tga')
    reference('tga_l_pil.tga', grey)

    square = rgba_source(8, 8)
    # This ImageMagick writes DXT1 and DXT5 only.
    for fourcc in ('dxt1', 'dxt5'):
        magick(square, ['-define', 'dds:compression=%s' % fourcc, '-define', 'dds:mipmaps=0'],
               'dds_%s_im.dds' % fourcc)
        reference('dds_%s_im.dds' % fourcc)
    magick(rgba, ['-define', 'dds:compression=none', '-define', 'dds:mipmaps=0'], 'dds_argb_im.dds')
    reference('dds_argb_im.dds', rgba)
    rgba.save('dds_argb_pil.dds')
    reference('dds_argb_pil.dds', rgba)

main()
