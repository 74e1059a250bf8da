#!/usr/bin/env python3
"""Draws the game UI's art for the local world's content.

    uiartdraw.py SOURCE PACK [PREVIEW.png]

SOURCE is content/uiart.txt: one art a line, {file id, width, height, test
colour, what it is}. Each art is drawn here in one style (slate panels with
bronze borders, warm gold highlights, blue focus) at its listed size and laid
out as the look that names it slices it: nine-part frames use their thirds,
image lists their cells in row order, strips are stored bottom row first.
PACK receives, per art in source order, its file id, width and height as
little-endian 32-bit words, then its texels as ARGB 8888 (B, G, R, A bytes),
row 0 at the top; QvContent turns the pack into textures. The same source
gives the same bytes: nothing random is unseeded. PREVIEW, when given, is a
sheet of every art for a person to look at.
"""

import math
import random
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter

# The palette.
INK = (12, 14, 20)
SLATE = [(24, 28, 38), (34, 40, 54), (46, 54, 72), (64, 74, 96), (88, 100, 126)]
BRONZE = (150, 112, 56)
GOLD = (198, 160, 86)
GOLD_HI = (246, 220, 150)
GOLD_LO = (96, 70, 34)
STEEL = (132, 142, 160)
STEEL_LO = (70, 76, 90)
BLUE = (62, 118, 196)
BLUE_HI = (140, 190, 246)
RED = (176, 50, 42)
GREEN = (74, 168, 86)
AMBER = (226, 172, 52)
WHITE = (240, 240, 236)
DYE_BASE = (255, 70, 70)  # hue 0, for the tints that turn it
SS = 4  # supersampling of drawn shapes


def rgba(color, alpha=255):
    return tuple(color[:3]) + (alpha,)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def blank(w, h, color=None):
    return Image.new('RGBA', (w, h), rgba(color) if color else (0, 0, 0, 0))


def vgrad(img, box, top, bottom, alpha=255):
    x0, y0, x1, y1 = box
    draw = ImageDraw.Draw(img)
    span = max(1, y1 - y0 - 1)
    for y in range(y0, y1):
        draw.line([(x0, y), (x1 - 1, y)], fill=rgba(mix(top, bottom, (y - y0) / span), alpha))


def round_corners(img, radius):
    """Clears the texels outside a rounded outline of the whole image."""
    if radius <= 0:
        return img
    w, h = img.size
    mask = Image.new('L', (w * SS, h * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius * SS, fill=255)
    mask = mask.resize((w, h), Image.BOX)
    alpha = img.getchannel('A')
    img.putalpha(Image.composite(alpha, Image.new('L', (w, h), 0), mask))
    return img


def bevel(img, box, light, dark, width=1):
    """Lines along the edges of box: light at the top and left, dark below and right."""
    x0, y0, x1, y1 = box
    draw = ImageDraw.Draw(img)
    for i in range(width):
        draw.line([(x0 + i, y1 - 1 - i), (x0 + i, y0 + i), (x1 - 1 - i, y0 + i)], fill=rgba(light))
        draw.line([(x0 + i + 1, y1 - 1 - i), (x1 - 1 - i, y1 - 1 - i), (x1 - 1 - i, y0 + i + 1)], fill=rgba(dark))


def outline(img, box, color, alpha=255):
    x0, y0, x1, y1 = box
    ImageDraw.Draw(img).rectangle([x0, y0, x1 - 1, y1 - 1], outline=rgba(color, alpha))


def shape(w, h, painter):
    """A supersampled drawing, painter(draw, s) given coordinates times s."""
    big = Image.new('RGBA', (w * SS, h * SS), (0, 0, 0, 0))
    painter(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.BOX)


def over(img, top, at=(0, 0)):
    img.alpha_composite(top, at)
    return img


# ---------------------------------------------------------------------------
# Frames: nine-part art whose corners are the outer thirds.
# ---------------------------------------------------------------------------

def frame(w, h, fill_top, fill_bottom, edge=BRONZE, light=GOLD_HI, dark=GOLD_LO, border=2, radius=3, alpha=255,
          inner=INK):
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), fill_top, fill_bottom, alpha)
    outline(img, (0, 0, w, h), INK)
    bevel(img, (1, 1, w - 1, h - 1), light, dark)
    if border > 1:
        for i in range(2, border + 1):
            outline(img, (i, i, w - i, h - i), edge)
    outline(img, (border + 1, border + 1, w - border - 1, h - border - 1), inner, 200)
    return round_corners(img, radius)


def button(w, h, state):
    fills = {
        'up': (SLATE[4], SLATE[1]),
        'down': (SLATE[0], SLATE[2]),
        'disabled': (SLATE[1], SLATE[1]),
        'default': (mix(SLATE[3], BLUE, 0.35), SLATE[1]),
        'default_down': (SLATE[0], mix(SLATE[2], BLUE, 0.35)),
    }
    top, bottom = fills[state]
    if state == 'disabled':
        img = frame(w, h, top, bottom, edge=STEEL_LO, light=STEEL, dark=INK)
    elif state in ('down', 'default_down'):
        img = frame(w, h, top, bottom, light=GOLD_LO, dark=GOLD_HI)
    elif state == 'default':
        img = frame(w, h, top, bottom, edge=GOLD, light=WHITE, dark=BRONZE)
    else:
        img = frame(w, h, top, bottom)
    if state in ('up', 'default'):
        # A soft sheen over the upper half.
        sheen = blank(w, h)
        vgrad(sheen, (4, 4, w - 4, h // 2), (255, 255, 255), (255, 255, 255), 28)
        img.alpha_composite(sheen)
    return img


def check_box(w, h, state):
    if state == 'disabled':
        return frame(w, h, SLATE[1], SLATE[1], edge=STEEL_LO, light=STEEL, dark=INK, border=1)
    if state == 'down':
        return frame(w, h, SLATE[0], SLATE[1], light=GOLD_LO, dark=GOLD_HI, border=1)
    return frame(w, h, SLATE[0], SLATE[2], border=1)


def panel(w, h, top, bottom, alpha=235, edge=BRONZE, radius=4):
    return frame(w, h, top, bottom, edge=edge, alpha=alpha, radius=radius)


def edit_box(w, h, focused):
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), INK, SLATE[0], 240)
    outline(img, (0, 0, w, h), BLUE_HI if focused else STEEL_LO)
    bevel(img, (1, 1, w - 1, h - 1), INK, SLATE[2])
    return round_corners(img, 2)


# A dialog's art reaches past its frame, 3 at the sides, 5 below and 12
# above, and only the part over the frame shows: the border lies inside.
DIALOG_MARGINS = (3, 12, 3, 5)  # left, top, right, bottom


def dialog(w, h, title_joined=False, grip=None, colored=False):
    """A dialog's whole look, or its body below a title strip: a thick
    bronze border with studs at the corners; with a background colour of
    its own the middle stays clear for it."""
    left, top, right, bottom = DIALOG_MARGINS
    if title_joined:
        top = 0
    bw, bh = w - left - right, h - top - bottom
    img = blank(bw, bh)
    if colored:
        vgrad(img, (0, 0, bw, 12), SLATE[1], SLATE[1], 245)
        vgrad(img, (0, bh - 12, bw, bh), SLATE[1], SLATE[1], 245)
        vgrad(img, (0, 0, 12, bh), SLATE[1], SLATE[1], 245)
        vgrad(img, (bw - 12, 0, bw, bh), SLATE[1], SLATE[1], 245)
    else:
        vgrad(img, (0, 0, bw, bh), SLATE[2], SLATE[0], 245)
    outline(img, (0, 0, bw, bh), INK)
    bevel(img, (1, 1, bw - 1, bh - 1), GOLD_HI, GOLD_LO)
    for i in range(3, 7):
        outline(img, (i - 1, i - 1, bw - i + 1, bh - i + 1), mix(BRONZE, GOLD, (i - 3) / 4))
    bevel(img, (6, 6, bw - 6, bh - 6), GOLD_LO, GOLD_HI)
    outline(img, (7, 7, bw - 7, bh - 7), INK, 220)
    stud = shape(12, 12, lambda d, s: (d.ellipse([1 * s, 1 * s, 11 * s - 1, 11 * s - 1], fill=rgba(GOLD_LO)),
                                      d.ellipse([2 * s, 2 * s, 10 * s - 1, 10 * s - 1], fill=rgba(GOLD)),
                                      d.ellipse([3 * s, 3 * s, 7 * s, 7 * s], fill=rgba(GOLD_HI))))
    for x, y in ((1, 1), (bw - 13, 1), (1, bh - 13), (bw - 13, bh - 13)):
        if title_joined and y == 1:
            continue
        img.alpha_composite(stud, (x, y))
    if title_joined:
        # The title strip sits on top: the body's upper edge is a plain seam.
        d = ImageDraw.Draw(img)
        d.rectangle([7, 0, bw - 8, 6], fill=rgba(mix(SLATE[2], INK, 0.3), 245))
        d.line([(7, 0), (bw - 8, 0)], fill=rgba(GOLD_LO))
    if grip:
        d = ImageDraw.Draw(img)
        for i in range(3):
            o = 10 + 4 * i
            if grip in ('both', 'height'):
                d.line([(bw - o - 8, bh - 10), (bw - 10, bh - o)], fill=rgba(GOLD_HI, 160))
            if grip == 'width':
                d.line([(bw - 10 - 4 * i, bh - 20), (bw - 10 - 4 * i, bh - 10)], fill=rgba(GOLD_HI, 160))
    out = blank(w, h)
    out.alpha_composite(round_corners(img, 5), (left, top))
    return out


def title_strip(w, h, margins=(0, 0, 0, 0)):
    """A title bar; margins (left, top, right, bottom) stay clear."""
    left, top, right, bottom = margins
    bw, bh = w - left - right, h - top - bottom
    img = blank(bw, bh)
    vgrad(img, (0, 0, bw, bh), mix(BRONZE, SLATE[3], 0.55), mix(GOLD_LO, INK, 0.4), 250)
    outline(img, (0, 0, bw, bh), INK)
    bevel(img, (1, 1, bw - 1, bh - 1), GOLD_HI, GOLD_LO)
    d = ImageDraw.Draw(img)
    d.line([(3, bh - 3), (bw - 4, bh - 3)], fill=rgba(GOLD))
    d.line([(3, 2), (bw - 4, 2)], fill=rgba(GOLD, 140))
    img = round_corners(img, 5)
    # The lower corners meet the body square.
    d = ImageDraw.Draw(img)
    d.line([(0, bh - 1), (bw - 1, bh - 1)], fill=rgba(INK))
    out = blank(w, h)
    out.alpha_composite(img, (left, top))
    return out


def tab(w, h, state):
    if state == 'page':
        return frame(w, h, SLATE[2], SLATE[1], alpha=240, radius=2)
    img = blank(w, h)
    top, bottom = ((SLATE[3], SLATE[2]) if state == 'open' else (SLATE[1], SLATE[0]))
    vgrad(img, (0, 0, w, h), top, bottom, 245)
    d = ImageDraw.Draw(img)
    d.line([(0, h - 1), (0, 0), (w - 1, 0), (w - 1, h - 1)], fill=rgba(INK))
    d.line([(1, h - 1), (1, 1), (w - 2, 1)], fill=rgba(GOLD_HI if state == 'open' else GOLD))
    d.line([(w - 2, 2), (w - 2, h - 1)], fill=rgba(GOLD_LO))
    if state != 'open':
        d.line([(0, h - 1), (w - 1, h - 1)], fill=rgba(GOLD_LO))
    img = round_corners(img, 4)
    # Only the upper corners are rounded: the tab stands on the page.
    d = ImageDraw.Draw(img)
    for x in (0, w - 1):
        d.line([(x, h - 4), (x, h - 1)], fill=rgba(INK))
    return img


def tooltip(w, h, background=False, tint=SLATE[1], edge=STEEL):
    """A tip's frame; over a background colour of its own the middle is clear."""
    img = blank(w, h)
    if not background:
        vgrad(img, (0, 0, w, h), tint, mix(tint, INK, 0.5), 228)
    outline(img, (0, 0, w, h), INK)
    outline(img, (1, 1, w - 1, h - 1), edge)
    return round_corners(img, 3)


def glow(w, h, color=(128, 128, 128), peak=(196, 182, 150)):
    """For the modulating glow: 0x80 grey leaves what lies below as it is."""
    img = blank(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5 - w / 2) / (w / 2)
            dy = (y + 0.5 - h / 2) / (h / 2)
            t = max(0.0, 1.0 - math.sqrt(dx * dx + dy * dy)) ** 1.2
            px[x, y] = rgba(mix(color, peak, t))
    return img


def highlight(w, h, color):
    img = blank(w, h)
    outline(img, (0, 0, w, h), color, 255)
    outline(img, (1, 1, w - 1, h - 1), mix(color, WHITE, 0.4), 200)
    outline(img, (2, 2, w - 2, h - 2), color, 90)
    return img


# ---------------------------------------------------------------------------
# Cells: image lists of equal cells in row order.
# ---------------------------------------------------------------------------

def cells(w, h, cell, painters):
    img = blank(w, h)
    cw, ch = cell
    per_row = w // cw
    for i, paint in enumerate(painters):
        x, y = (i % per_row) * cw, (i // per_row) * ch
        img.alpha_composite(paint(cw, ch), (x, y))
    return img


def tick(color, box_alpha=0, box=None):
    def paint(w, h):
        def draw(d, s):
            if box:
                d.rounded_rectangle([2 * s, 2 * s, (w - 2) * s, (h - 2) * s], 2 * s, fill=rgba(box[0], box_alpha),
                                    outline=rgba(box[1]), width=s)
            pts = [(0.22 * w * s, 0.52 * h * s), (0.42 * w * s, 0.74 * h * s), (0.8 * w * s, 0.26 * h * s)]
            d.line(pts, fill=rgba(INK), width=int(0.2 * w * s), joint='curve')
            d.line(pts, fill=rgba(color), width=int(0.13 * w * s), joint='curve')
        return shape(w, h, draw)
    return paint


def cross(color):
    def paint(w, h):
        def draw(d, s):
            a, b = 0.26, 0.74
            for p, q in (((a, a), (b, b)), ((a, b), (b, a))):
                line = [(p[0] * w * s, p[1] * h * s), (q[0] * w * s, q[1] * h * s)]
                d.line(line, fill=rgba(INK), width=int(0.2 * w * s))
                d.line(line, fill=rgba(color), width=int(0.12 * w * s))
        return shape(w, h, draw)
    return paint


def disc(color, rim=INK, scale=0.5, symbol=None):
    def paint(w, h):
        def draw(d, s):
            r = scale * min(w, h) / 2
            cx, cy = w / 2, h / 2
            d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=rgba(rim))
            r2 = r - max(1, r * 0.14)
            d.ellipse([(cx - r2) * s, (cy - r2) * s, (cx + r2) * s, (cy + r2) * s], fill=rgba(color))
            r3 = r2 * 0.55
            d.ellipse([(cx - r3 - r2 * 0.25) * s, (cy - r3 - r2 * 0.3) * s, (cx + r3 - r2 * 0.25) * s,
                       (cy + r3 * 0.2 - r2 * 0.3) * s], fill=rgba(mix(color, WHITE, 0.35), 120))
            if symbol:
                symbol(d, s, cx, cy, r2)
        return shape(w, h, draw)
    return paint


def bang(d, s, cx, cy, r):
    d.rounded_rectangle([(cx - r * 0.13) * s, (cy - r * 0.62) * s, (cx + r * 0.13) * s, (cy + r * 0.18) * s],
                        r * 0.1 * s, fill=rgba(WHITE))
    d.ellipse([(cx - r * 0.14) * s, (cy + r * 0.34) * s, (cx + r * 0.14) * s, (cy + r * 0.62) * s], fill=rgba(WHITE))


def query(d, s, cx, cy, r):
    d.arc([(cx - r * 0.36) * s, (cy - r * 0.64) * s, (cx + r * 0.36) * s, (cy + r * 0.08) * s], 180, 90,
          fill=rgba(WHITE), width=int(r * 0.2 * s))
    d.line([(cx * s, (cy + r * 0.06) * s), (cx * s, (cy + r * 0.26) * s)], fill=rgba(WHITE), width=int(r * 0.2 * s))
    d.ellipse([(cx - r * 0.13) * s, (cy + r * 0.38) * s, (cx + r * 0.13) * s, (cy + r * 0.64) * s], fill=rgba(WHITE))


def info(d, s, cx, cy, r):
    d.ellipse([(cx - r * 0.14) * s, (cy - r * 0.66) * s, (cx + r * 0.14) * s, (cy - r * 0.38) * s], fill=rgba(WHITE))
    d.rounded_rectangle([(cx - r * 0.13) * s, (cy - r * 0.22) * s, (cx + r * 0.13) * s, (cy + r * 0.64) * s],
                        r * 0.08 * s, fill=rgba(WHITE))


def arrow(direction, color, pressed=False, box=True):
    """A triangle pointing up, down, left or right, on a small button."""
    def paint(w, h):
        def draw(d, s):
            if box:
                d.rounded_rectangle([0, 0, w * s - 1, h * s - 1], 2 * s, fill=rgba(SLATE[0] if pressed else SLATE[2]),
                                    outline=rgba(GOLD_LO if pressed else BRONZE), width=s)
            m = 0.28
            pts = {'up': [(0.5, m), (1 - m, 1 - m - 0.06), (m, 1 - m - 0.06)],
                   'down': [(0.5, 1 - m), (1 - m, m + 0.06), (m, m + 0.06)],
                   'left': [(m, 0.5), (1 - m - 0.06, m), (1 - m - 0.06, 1 - m)],
                   'right': [(1 - m, 0.5), (m + 0.06, m), (m + 0.06, 1 - m)]}[direction]
            off = 0.04 if pressed else 0
            d.polygon([((x + off) * w * s, (y + off) * h * s) for x, y in pts], fill=rgba(color))
        return shape(w, h, draw)
    return paint


def close_x(state):
    def paint(w, h):
        base = {'normal': SLATE[2], 'hover': mix(RED, SLATE[2], 0.3), 'pressed': mix(RED, INK, 0.4)}[state]
        img = shape(w, h, lambda d, s: d.rounded_rectangle([s, s, (w - 1) * s - 1, (h - 1) * s - 1], 3 * s,
                                                           fill=rgba(base), outline=rgba(GOLD), width=s))
        return over(img, cross(WHITE)(w, h))
    return paint


def square(color, rim=INK):
    def paint(w, h):
        return shape(w, h, lambda d, s: d.rounded_rectangle([2 * s, 2 * s, (w - 2) * s, (h - 2) * s], 2 * s,
                                                            fill=rgba(color), outline=rgba(rim), width=s))
    return paint


def bag_toggle(color, state):
    """A vendor bag toggle's cell: state 0 off, 1 disabled (or pressed off),
    2 on, 3 pressed on."""
    def paint(w, h):
        img = check_box(w, h, 'disabled' if state == 1 else 'down' if state == 3 else 'up')
        fill = STEEL_LO if state == 1 else color if state >= 2 else mix(color, SLATE[1], 0.6)
        img.alpha_composite(square(fill)(w - 12, h - 12), (6, 6))
        return img
    return paint


def speaker(mark=None, color=STEEL):
    """A loudspeaker at the left of its tile, then sound waves, a cross or
    nothing at its right (mark: 'waves', 'cross' or 'slash')."""
    def paint(w, h):
        def draw(d, s):
            d.polygon([(w * 0.14 * s, h * 0.38 * s), (w * 0.3 * s, h * 0.38 * s), (w * 0.5 * s, h * 0.2 * s),
                       (w * 0.5 * s, h * 0.8 * s), (w * 0.3 * s, h * 0.62 * s), (w * 0.14 * s, h * 0.62 * s)],
                      fill=rgba(color), outline=rgba(INK), width=s)
            if mark == 'waves':
                for r in (0.14, 0.26):
                    d.arc([(0.5 - r) * w * s, (0.5 - r) * h * s, (0.5 + r) * w * s, (0.5 + r) * h * s], 300, 60,
                          fill=rgba(GREEN), width=int(0.06 * w * s))
        img = shape(w, h, draw)
        if mark in ('cross', 'slash'):
            half = blank(w, h)
            half.alpha_composite(cross(RED if mark == 'cross' else AMBER)(w // 2, h // 2), (w // 2, h // 4))
            over(img, half)
        return img
    return paint


def empty(w, h):
    return blank(w, h)


def check_mark(checked, state):
    """A check element's box with or without its tick."""
    def paint(w, h):
        fill, edge = {'normal': (SLATE[0], GOLD), 'pushed': (SLATE[2], GOLD_HI),
                      'disabled': (SLATE[1], STEEL_LO)}[state]
        img = shape(w, h, lambda d, s: d.rounded_rectangle([2 * s, 2 * s, (w - 2) * s, (h - 2) * s], 3 * s,
                                                           fill=rgba(fill), outline=rgba(edge), width=s * 2))
        if checked:
            over(img, tick(STEEL if state == 'disabled' else GOLD_HI)(w, h))
        return img
    return paint


# ---------------------------------------------------------------------------
# Pictures: cards, icons, backdrops.
# ---------------------------------------------------------------------------

def noise(img, amount, seed, alpha_keep=True):
    """Deterministic grain over the colour channels."""
    rng = random.Random(seed)
    w, h = img.size
    px = img.load()
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            n = rng.randint(-amount, amount)
            px[x, y] = (max(0, min(255, r + n)), max(0, min(255, g + n)), max(0, min(255, b + n)), a)
    return img


def landscape(w, h, sky_top, sky_bottom, hills, seed, sun=None, stretch=1.0):
    """A backdrop: a sky, a sun or moon, layered hills fading into haze;
    stretch is how much taller than wide the art is shown, so that the sun
    still shows round."""
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), sky_top, sky_bottom)
    rng = random.Random(seed)
    d = ImageDraw.Draw(img)
    if sun:
        cx, cy, r, color = sun
        halo = blank(w, h)
        hd = ImageDraw.Draw(halo)
        for i in range(6, 0, -1):
            rr = r * (1 + i * 0.35)
            hd.ellipse([cx * w - rr, cy * h - rr / stretch, cx * w + rr, cy * h + rr / stretch],
                       fill=rgba(color, 40 - 5 * i))
        hd.ellipse([cx * w - r, cy * h - r / stretch, cx * w + r, cy * h + r / stretch], fill=rgba(color))
        img.alpha_composite(halo)
    for layer, (base, color) in enumerate(hills):
        phase = [rng.uniform(0, 6.28) for _ in range(3)]
        freq = [rng.uniform(1.0, 2.2), rng.uniform(3.0, 5.5), rng.uniform(8.0, 13.0)]
        amp = [0.09, 0.04, 0.012]
        pts = [(0, h)]
        for x in range(0, w + 1, max(1, w // 256)):
            t = x / w
            y = base + sum(a * math.sin(f * t * 6.283 + p) for a, f, p in zip(amp, freq, phase))
            pts.append((x, y * h))
        pts.append((w, h))
        d.polygon(pts, fill=rgba(color))
    return noise(img, 3, seed)


def emblem(kind, color):
    """A profession's or a campaign's emblem, drawn in white on its colour."""
    def draw(d, s, w, h):
        cx, cy, r = w / 2 * s, h / 2 * s, min(w, h) * 0.36 * s
        c = rgba(WHITE, 230)
        lw = max(1, int(r * 0.12))
        if kind == 0:    # sword
            d.polygon([(cx, cy - r), (cx + r * 0.12, cy + r * 0.5), (cx - r * 0.12, cy + r * 0.5)], fill=c)
            d.rectangle([cx - r * 0.4, cy + r * 0.45, cx + r * 0.4, cy + r * 0.58], fill=c)
            d.rectangle([cx - r * 0.07, cy + r * 0.58, cx + r * 0.07, cy + r * 0.95], fill=c)
        elif kind == 1:  # bow
            d.arc([cx - r * 1.2, cy - r, cx + r * 0.4, cy + r], -70, 70, fill=c, width=lw)
            d.line([(cx + r * 0.05, cy - r * 0.94), (cx + r * 0.05, cy + r * 0.94)], fill=c, width=max(1, lw // 3))
            d.line([(cx - r * 0.8, cy), (cx + r * 0.8, cy)], fill=c, width=max(1, lw // 2))
            d.polygon([(cx + r * 0.95, cy), (cx + r * 0.7, cy - r * 0.14), (cx + r * 0.7, cy + r * 0.14)], fill=c)
        elif kind == 2:  # ankh of healing: a cross in a ring
            d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=c, width=lw)
            d.rectangle([cx - r * 0.14, cy - r * 0.65, cx + r * 0.14, cy + r * 0.65], fill=c)
            d.rectangle([cx - r * 0.65, cy - r * 0.14, cx + r * 0.65, cy + r * 0.14], fill=c)
        elif kind == 3:  # skull-like mask: a circle with two eyes
            d.ellipse([cx - r * 0.75, cy - r * 0.85, cx + r * 0.75, cy + r * 0.55], fill=c)
            d.rectangle([cx - r * 0.45, cy + r * 0.3, cx + r * 0.45, cy + r * 0.85], fill=c)
            for ex in (-0.32, 0.32):
                d.ellipse([cx + (ex - 0.18) * r, cy - r * 0.3, cx + (ex + 0.18) * r, cy + r * 0.05], fill=rgba(INK))
        elif kind == 4:  # star of the mind
            pts = []
            for i in range(10):
                a = -math.pi / 2 + i * math.pi / 5
                rr = r if i % 2 == 0 else r * 0.42
                pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
            d.polygon(pts, fill=c)
        elif kind == 5:  # flame
            d.polygon([(cx, cy - r), (cx + r * 0.6, cy + r * 0.2), (cx + r * 0.35, cy + r * 0.85),
                       (cx - r * 0.35, cy + r * 0.85), (cx - r * 0.6, cy + r * 0.2)], fill=c)
            d.polygon([(cx, cy - r * 0.2), (cx + r * 0.28, cy + r * 0.45), (cx, cy + r * 0.8),
                       (cx - r * 0.28, cy + r * 0.45)], fill=rgba(color))
        elif kind == 6:  # spirit: three rings
            for i, (dx, dy) in enumerate(((0, -0.45), (-0.45, 0.35), (0.45, 0.35))):
                d.ellipse([cx + (dx - 0.42) * r, cy + (dy - 0.42) * r, cx + (dx + 0.42) * r, cy + (dy + 0.42) * r],
                          outline=c, width=lw)
        elif kind == 7:  # dagger pair
            for sgn in (-1, 1):
                d.line([(cx - sgn * r * 0.8, cy + r * 0.8), (cx + sgn * r * 0.7, cy - r * 0.7)], fill=c, width=lw)
        elif kind == 8:  # spear and shield
            d.polygon([(cx, cy - r), (cx + r * 0.75, cy - r * 0.55), (cx + r * 0.6, cy + r * 0.4), (cx, cy + r),
                       (cx - r * 0.6, cy + r * 0.4), (cx - r * 0.75, cy - r * 0.55)], outline=c, width=lw)
            d.line([(cx, cy - r * 0.6), (cx, cy + r * 0.6)], fill=c, width=lw)
        elif kind == 9:  # scythe moon
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=c)
            d.ellipse([cx - r * 0.55, cy - r * 1.05, cx + r * 1.2, cy + r * 0.7], fill=rgba(color))
        else:            # campaign marks: a tower, a wave, a sun
            k = kind - 10
            if k == 0:
                d.rectangle([cx - r * 0.35, cy - r * 0.5, cx + r * 0.35, cy + r], fill=c)
                for i in range(3):
                    x = cx - r * 0.45 + i * r * 0.36
                    d.rectangle([x, cy - r * 0.75, x + r * 0.2, cy - r * 0.5], fill=c)
                d.rectangle([cx - r * 0.1, cy + r * 0.45, cx + r * 0.1, cy + r], fill=rgba(color))
            elif k == 1:
                for i in range(3):
                    y = cy - r * 0.5 + i * r * 0.5
                    d.arc([cx - r, y - r * 0.3, cx, y + r * 0.3], 180, 360, fill=c, width=lw)
                    d.arc([cx, y - r * 0.3, cx + r, y + r * 0.3], 0, 180, fill=c, width=lw)
            else:
                d.ellipse([cx - r * 0.45, cy - r * 0.45, cx + r * 0.45, cy + r * 0.45], fill=c)
                for i in range(8):
                    a = i * math.pi / 4
                    d.line([(cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)),
                            (cx + r * math.cos(a), cy + r * math.sin(a))], fill=c, width=lw)
    return draw


def card(w, h, color, kind, seed, scene=None, medal=True):
    """A card: a scene or a tinted field, a framed emblem, a bronze border."""
    if scene:
        img = landscape(w, h, scene[0], scene[1], scene[2], seed, scene[3])
    else:
        img = blank(w, h)
        vgrad(img, (0, 0, w, h), mix(color, WHITE, 0.15), mix(color, INK, 0.7))
        noise(img, 5, seed)
    side = min(w, h) * 3 // 4
    emblem_disc = shape(side, side, lambda d, s: (
        d.ellipse([0, 0, side * s - 1, side * s - 1], fill=rgba(GOLD_LO)),
        d.ellipse([s * 2, s * 2, (side - 2) * s - 1, (side - 2) * s - 1], fill=rgba(mix(color, INK, 0.35))),
        emblem(kind, mix(color, INK, 0.35))(d, s, side, side)))
    if medal:
        img.alpha_composite(emblem_disc, ((w - side) // 2, (h - side) // 2 - h // 12))
    d = ImageDraw.Draw(img)
    for i, c in enumerate((INK, GOLD_LO, GOLD, GOLD_HI, GOLD, BRONZE, INK)):
        d.rectangle([i, i, w - 1 - i, h - 1 - i], outline=rgba(c))
    return img


def cursor(kind):
    """32 x 32 cursors: an arrow (hot spot at the top left), a hand (8, 0)
    and four centred ones."""
    def draw(d, s):
        def poly(pts, fill, edge=INK):
            d.polygon([(x * s, y * s) for x, y in pts], fill=rgba(fill))
            d.line([(x * s, y * s) for x, y in pts + pts[:1]], fill=rgba(edge), width=s)
        if kind == 'arrow':
            poly([(0.5, 0.5), (0.5, 20), (5, 15.5), (8.5, 23), (11.5, 21.5), (8, 14.5), (14.5, 14.5)], GOLD_HI)
        elif kind == 'hand':
            poly([(6.5, 1), (10, 1), (10, 10), (19, 11), (19, 24), (9, 24), (3, 15), (6.5, 13)], GOLD_HI)
            for x in (12.5, 15.5):
                d.line([(x * s, 11.5 * s), (x * s, 16 * s)], fill=rgba(INK), width=s)
        elif kind == 'move':
            for a in range(4):
                c, sn = round(math.cos(a * math.pi / 2)), round(math.sin(a * math.pi / 2))
                tip = (16 + 13 * c, 16 + 13 * sn)
                base = (16 + 7 * c, 16 + 7 * sn)
                poly([tip, (base[0] - 5 * sn, base[1] + 5 * c), (base[0] + 5 * sn, base[1] - 5 * c)], GOLD_HI)
            d.rectangle([14 * s, 9 * s, 18 * s, 23 * s], fill=rgba(GOLD_HI))
            d.rectangle([9 * s, 14 * s, 23 * s, 18 * s], fill=rgba(GOLD_HI))
        elif kind == 'cross':
            d.rectangle([15 * s, 4 * s, 17 * s, 28 * s], fill=rgba(INK))
            d.rectangle([4 * s, 15 * s, 28 * s, 17 * s], fill=rgba(INK))
            d.rectangle([15.5 * s, 5 * s, 16.5 * s, 27 * s], fill=rgba(GOLD_HI))
            d.rectangle([5 * s, 15.5 * s, 27 * s, 16.5 * s], fill=rgba(GOLD_HI))
        elif kind == 'wait':
            d.ellipse([5 * s, 5 * s, 27 * s, 27 * s], fill=rgba(INK))
            d.ellipse([7 * s, 7 * s, 25 * s, 25 * s], fill=rgba(SLATE[3]))
            d.pieslice([7 * s, 7 * s, 25 * s, 25 * s], -90, 90, fill=rgba(GOLD_HI))
        else:  # size: a two-headed diagonal arrow
            poly([(5, 5), (13, 5), (10, 8), (24, 22), (27, 19), (27, 27), (19, 27), (22, 24), (8, 10), (5, 13)],
                 GOLD_HI)
    return shape(32, 32, draw)


def strip(w, h, outer_height, inner_height, upside_down=True, alpha=235):
    """A bar along the bottom: its outer end (x = 0) rises to outer_height,
    its inner end (the column that stretches) stands at inner_height."""
    img = blank(w, h)
    px_top = []
    for x in range(w):
        t = min(1.0, x / (w * 0.9))
        ease = 0.5 - 0.5 * math.cos(math.pi * t)
        px_top.append(h - (outer_height + (inner_height - outer_height) * ease))
    d = ImageDraw.Draw(img)
    for x in range(w):
        top = int(px_top[x])
        for y in range(top, h):
            t = (y - top) / max(1, h - top)
            d.point((x, y), fill=rgba(mix(SLATE[2], INK, t), alpha))
        d.point((x, top), fill=rgba(GOLD_HI))
        d.point((x, top + 1), fill=rgba(GOLD))
        d.point((x, top + 2), fill=rgba(GOLD_LO))
        if top + 6 < h:
            d.point((x, top + 6), fill=rgba(BRONZE, 160))
    return img.transpose(Image.FLIP_TOP_BOTTOM) if upside_down else img


def banner(w, h):
    """A band stretched across a page's foot: a gilt edge over a dark fill."""
    img = blank(w, h)
    top = h // 6
    vgrad(img, (0, top, w, h), SLATE[2], INK, 235)
    d = ImageDraw.Draw(img)
    for dy, c in enumerate((GOLD_HI, GOLD, GOLD_LO)):
        d.line([(0, top + dy), (w - 1, top + dy)], fill=rgba(c))
    d.line([(0, top + 6), (w - 1, top + 6)], fill=rgba(BRONZE, 140))
    return img


def progress_fill(w, h, color):
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), mix(color, WHITE, 0.45), mix(color, INK, 0.35))
    ImageDraw.Draw(img).line([(0, 0), (w - 1, 0)], fill=rgba(mix(color, WHITE, 0.7)))
    return img


def progress_frame(w, h):
    """A bar's sunken frame; the middle stays clear for the bar below."""
    img = blank(w, h)
    outline(img, (0, 0, w, h), INK)
    bevel(img, (1, 1, w - 1, h - 1), GOLD_LO, GOLD_HI)
    outline(img, (2, 2, w - 2, h - 2), BRONZE)
    outline(img, (3, 3, w - 3, h - 3), INK, 160)
    return round_corners(img, 3)


def plate(w, h):
    """The carousel's plate: brushed bronze whose rim sits where the plate's
    mesh maps its edge (a tenth in from each side) around a dark recess."""
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), mix(BRONZE, GOLD_HI, 0.3), mix(BRONZE, INK, 0.5))
    noise(img, 6, 164307)
    m = w // 10
    d = ImageDraw.Draw(img)
    for i, c in enumerate((GOLD_HI, GOLD, BRONZE, GOLD_LO)):
        d.rectangle([m + i, m + i, w - 1 - m - i, h - 1 - m - i], outline=rgba(c))
    vgrad(img, (m + 4 + w // 32, m + 4 + h // 32, w - m - 4 - w // 32, h - m - 4 - h // 32), SLATE[1], INK)
    return img


def glow_band(w, h):
    """A border band in two halves, both added to what lies below: the upper
    half sparkles that run along the ring, the lower half the steady glow;
    within each half the first row is the band's outer edge."""
    img = blank(w, h)
    px = img.load()
    half = h // 2
    for y in range(h):
        t = (y % half + 0.5) / half
        across = math.sin(math.pi * t) ** 2
        for x in range(w):
            if y < half:
                along = max(math.exp(-((x - c) / (w / 14)) ** 2) for c in (w * 0.2, w * 0.7, w * 1.2, w * -0.3))
                k = across * along
            else:
                k = across * 0.7
            px[x, y] = rgba(mix(INK, GOLD_HI, k), int(255 * k))
    return img


def ring(w, h, color):
    img = shape(w, h, lambda d, s: (
        d.ellipse([2 * s, 2 * s, (w - 2) * s, (h - 2) * s], outline=rgba(color), width=3 * s),
        d.ellipse([6 * s, 6 * s, (w - 6) * s, (h - 6) * s], outline=rgba(color, 110), width=s)))
    return img.filter(ImageFilter.GaussianBlur(0.6)) if w >= 32 else img


def logo(w, h, seed):
    """The login page's title art: a shield with a gilt star between two
    swept wings, over a ribbon."""
    def draw(d, s):
        cx, cy = w / 2, h * 0.45
        side = h * 0.36
        for k in range(5):
            # Feathers: leaves fanning upwards from the shield's sides,
            # drawn on the right and mirrored on the left.
            a = math.radians(8 + 13 * k)
            length = side * (2.1 - 0.25 * k)
            width = side * 0.2
            rx, ry = cx + side * 0.45, cy - side * 0.05 + k * side * 0.06
            tx, ty = rx + length * math.cos(a), ry - length * math.sin(a)
            nx, ny = -math.sin(a), -math.cos(a)
            leaf = [(rx, ry), (rx + (tx - rx) * 0.45 + nx * width, ry + (ty - ry) * 0.45 + ny * width), (tx, ty),
                    (rx + (tx - rx) * 0.6 - nx * width * 0.5, ry + (ty - ry) * 0.6 - ny * width * 0.5)]
            for pts in (leaf, [(2 * cx - x, y) for x, y in leaf]):
                d.polygon([(x * s, y * s) for x, y in pts], fill=rgba(mix(GOLD, GOLD_LO, k / 5)), outline=rgba(INK),
                          width=s)
        ribbon = [(cx - side * 1.9, cy + side * 0.55), (cx + side * 1.9, cy + side * 0.55),
                  (cx + side * 1.7, cy + side * 0.8), (cx + side * 1.9, cy + side * 1.05),
                  (cx - side * 1.9, cy + side * 1.05), (cx - side * 1.7, cy + side * 0.8)]
        d.polygon([(x * s, y * s) for x, y in ribbon], fill=rgba(mix(RED, INK, 0.35)), outline=rgba(GOLD), width=2 * s)
        shield = [(cx - side * 0.7, cy - side), (cx + side * 0.7, cy - side), (cx + side * 0.7, cy + side * 0.1),
                  (cx, cy + side * 0.95), (cx - side * 0.7, cy + side * 0.1)]
        d.polygon([(x * s, y * s) for x, y in shield], fill=rgba(GOLD_LO))
        inner = [(cx + (x - cx) * 0.84, cy - side * 0.06 + (y - cy) * 0.84) for x, y in shield]
        d.polygon([(x * s, y * s) for x, y in inner], fill=rgba(SLATE[2]))
        d.line([(x * s, y * s) for x, y in inner + inner[:1]], fill=rgba(GOLD_HI), width=2 * s)
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = side * (0.42 if i % 2 == 0 else 0.17)
            pts.append(((cx + rr * math.cos(a)) * s, (cy - side * 0.2 + rr * math.sin(a)) * s))
        d.polygon(pts, fill=rgba(GOLD_HI), outline=rgba(GOLD_LO))
    return shape(w, h, draw)


def pack(arts, out):
    with open(out, 'wb') as f:
        for file_id, img in arts:
            w, h = img.size
            f.write(struct.pack('<III', file_id, w, h))
            r, g, b, a = img.split()
            f.write(Image.merge('RGBA', (b, g, r, a)).tobytes())


def preview(arts, out):
    cols, cell = 10, 136
    rows = (len(arts) + cols - 1) // cols
    sheet = Image.new('RGBA', (cols * cell, rows * cell), (80, 80, 80, 255))
    for i, (_, img) in enumerate(arts):
        thumb = img.copy()
        thumb.thumbnail((cell - 8, cell - 8), Image.NEAREST)
        sheet.alpha_composite(thumb, ((i % cols) * cell + 4, (i // cols) * cell + 4))
    sheet.save(out)


def region(sky_top, sky_bottom, hills, sun, stretch=1.0):
    return lambda w, h, i: landscape(w, h, sky_top, sky_bottom, hills, seed=i, sun=sun, stretch=stretch)


# The hills of each backdrop: {base height as a share, colour}, far to near.
MEADOW = [(0.55, (70, 96, 110)), (0.66, (52, 84, 70)), (0.78, (38, 64, 44)), (0.9, (24, 40, 28))]
DUSK = [(0.58, (96, 70, 96)), (0.7, (70, 48, 66)), (0.82, (46, 32, 46)), (0.92, (26, 18, 28))]
FROST = [(0.52, (150, 170, 196)), (0.64, (112, 132, 160)), (0.78, (76, 92, 120)), (0.9, (44, 54, 74))]
SAND = [(0.6, (170, 130, 84)), (0.72, (140, 100, 62)), (0.84, (104, 72, 44)), (0.94, (70, 48, 30))]

PROFESSION_COLORS = [(150, 60, 50), (70, 130, 60), (60, 90, 170), (90, 70, 110), (140, 60, 150), (190, 90, 40),
                     (70, 140, 140), (110, 110, 60), (160, 130, 60), (100, 100, 110)]

MARKS_4 = [disc(STEEL), tick(GREEN), disc(AMBER, symbol=bang), cross(RED)]

# Each art by file id: f(width, height, index in the source) -> RGBA image.
# ---------------------------------------------------------------------------
# The compass: flag buttons and icons, the rings, the carried-flag cursors.
# ---------------------------------------------------------------------------

FLAG_COLORS = [GOLD_HI, BLUE_HI, GREEN, RED]


def pennant(color, edge=INK):
    """A flag on a pole, its tip at the top left (the cursors' hot spot)."""
    def paint(w, h):
        def draw(d, s):
            d.line([(0.12 * w * s, 0.06 * h * s), (0.12 * w * s, 0.94 * h * s)], fill=rgba(edge), width=max(1, w // 10) * s)
            d.polygon([(0.16 * w * s, 0.08 * h * s), (0.9 * w * s, 0.3 * h * s), (0.16 * w * s, 0.52 * h * s)],
                      fill=rgba(color), outline=rgba(edge))
        return shape(w, h, draw)
    return paint


def compass_button(state, flag):
    """State 0 plain, 1 hovered, 2 placed, 3 hovered placed, 4 selected, 5 unavailable."""
    back = [SLATE[2], SLATE[4], BRONZE, GOLD, BLUE, SLATE[0]][state]
    color = STEEL_LO if state == 5 else FLAG_COLORS[flag]
    def paint(w, h):
        img = disc(back, scale=0.9)(w, h)
        img.alpha_composite(pennant(color)(w // 2, h // 2), (w // 4, h // 4))
        return img
    return paint


def compass_clear(state):
    """0 some flag placed, 1 hovered, 2 nothing placed."""
    return lambda w, h: over(disc([SLATE[2], SLATE[4], SLATE[0]][state], scale=0.9)(w, h),
                             cross(STEEL_LO if state == 2 else RED)(w, h))


def annulus(color, inner, outer=1.0, alpha=255):
    def paint(w, h):
        return shape(w, h, lambda d, s: (
            d.ellipse([(1 - outer) * w / 2 * s, (1 - outer) * h / 2 * s, (1 + outer) * w / 2 * s,
                       (1 + outer) * h / 2 * s], fill=rgba(color, alpha)),
            d.ellipse([(1 - inner) * w / 2 * s, (1 - inner) * h / 2 * s, (1 + inner) * w / 2 * s,
                       (1 + inner) * h / 2 * s], fill=(0, 0, 0, 0))))
    return paint


def shade_annulus(color, inner, outer):
    """The compass ring's shading layer, which the ring's blend doubles:
    mid grey leaves the radar under it as it is, the annulus lights it."""
    def paint(w, h):
        return over(Image.new('RGBA', (w, h), (128, 128, 128, 255)), annulus(color, inner, outer)(w, h))
    return paint


def dashed_annulus(color, inner, dashes):
    """An annulus cut into dashes of equal length and gap."""
    ring = annulus(color, inner)

    def paint(w, h):
        img = ring(w, h)
        d = ImageDraw.Draw(img)
        step = 360 / dashes
        for k in range(dashes):
            d.pieslice([0, 0, w - 1, h - 1], k * step + step / 2, (k + 1) * step, fill=(0, 0, 0, 0))
        return img
    return paint


def north_mark(w, h):
    return shape(w, h, lambda d, s: d.polygon([(0.5 * w * s, 0.08 * h * s), (0.44 * w * s, 0.2 * h * s),
                                                (0.56 * w * s, 0.2 * h * s)], fill=rgba(RED)))


DRAW = {
    # Highlight frames (nine-part, grown 2 around their rect).
    122679: lambda w, h, i: highlight(w, h, GOLD),
    122681: lambda w, h, i: highlight(w, h, BLUE_HI),
    122683: lambda w, h, i: highlight(w, h, GOLD_HI),
    164426: lambda w, h, i: banner(w, h),
    205455: lambda w, h, i: strip(w, h, 150, 96),
    164437: lambda w, h, i: panel(w, h, SLATE[2], SLATE[0]),
    164307: lambda w, h, i: plate(w, h),
    164398: lambda w, h, i: figure(w, h, (60, 80, 120), False),
    200570: lambda w, h, i: strip(w, h, 200, 132),
    164400: region((46, 70, 112), (168, 168, 150), MEADOW, (0.72, 0.28, 14, (250, 236, 190))),
    164404: region((30, 24, 52), (150, 92, 90), DUSK, (0.3, 0.36, 12, (250, 196, 130))),
    293931: region((80, 110, 150), (210, 220, 230), FROST, (0.66, 0.24, 10, (255, 255, 240))),
    # Normal; hovered, checked or pushed; disabled.
    151338: lambda w, h, i: cells(w, h, (32, 16), [lambda cw, ch: button(cw, ch, 'up'),
                                                   lambda cw, ch: button(cw, ch, 'default'),
                                                   lambda cw, ch: button(cw, ch, 'disabled')]),
    192402: lambda w, h, i: disc(GOLD, scale=0.8)(w, h),
    134699: lambda w, h, i: cells(w, h, (21, 21), [check_mark(False, 'normal'), check_mark(False, 'pushed'),
                                                   check_mark(True, 'normal'), check_mark(True, 'pushed'),
                                                   check_mark(True, 'disabled'), check_mark(False, 'disabled')]),
    134700: lambda w, h, i: glow(w, h),
    116978: lambda w, h, i: cells(w, h, (32, 32), [bag_toggle(c, k) for c in (GOLD, GREEN, BLUE, RED, WHITE)
                                                   for k in range(4)]),
    134702: lambda w, h, i: button(w, h, 'default'),
    195338: lambda w, h, i: button(w, h, 'default_down'),
    134703: lambda w, h, i: button(w, h, 'disabled'),
    134704: lambda w, h, i: button(w, h, 'down'),
    134705: lambda w, h, i: button(w, h, 'up'),
    134707: lambda w, h, i: check_box(w, h, 'disabled'),
    134708: lambda w, h, i: check_box(w, h, 'down'),
    134709: lambda w, h, i: check_box(w, h, 'up'),
    134713: lambda w, h, i: over(frame(w, h, SLATE[3], SLATE[1]), arrow('down', GOLD_HI, box=False)(32, 32),
                                 (w - 36, 0)),
    134715: lambda w, h, i: over(frame(w, h, SLATE[1], SLATE[3], light=GOLD_LO, dark=GOLD_HI),
                                 arrow('up', GOLD_HI, box=False)(32, 32), (w - 36, 0)),
    300838: lambda w, h, i: over(frame(w, h, SLATE[1], SLATE[1], edge=STEEL_LO, light=STEEL, dark=INK),
                                 arrow('down', STEEL, box=False)(32, 32), (w - 36, 0)),
    134714: lambda w, h, i: panel(w, h, SLATE[1], SLATE[0], alpha=250, radius=2),
    134696: lambda w, h, i: panel(w, h, SLATE[3], SLATE[2]),
    134697: lambda w, h, i: panel(w, h, SLATE[1], INK),
    134698: lambda w, h, i: panel(w, h, SLATE[2], SLATE[1]),
    144524: lambda w, h, i: frame(w, h, (0, 0, 0), (0, 0, 0), alpha=0),
    156340: lambda w, h, i: frame(w, h, (10, 12, 16), (20, 24, 30), edge=GOLD_LO, light=GOLD_LO, dark=STEEL, alpha=80),
    191395: lambda w, h, i: tooltip(w, h, False, SLATE[1], SLATE[2]),
    # The scroll bar draws image 0 at its top (the lesser end), image 1 at
    # its bottom, 2 and 3 pressed.
    134723: lambda w, h, i: cells(w, h, (16, 16), [arrow('up', GOLD_HI), arrow('down', GOLD_HI),
                                                   arrow('up', GOLD, True), arrow('down', GOLD, True)]),
    134724: lambda w, h, i: cells(w, h, (16, 16), [arrow('left', GOLD_HI), arrow('right', GOLD_HI),
                                                   arrow('left', GOLD, True), arrow('right', GOLD, True)]),
    134725: lambda w, h, i: frame(w, h, SLATE[4], SLATE[2], border=1, radius=2),
    134726: lambda w, h, i: frame(w, h, SLATE[4], SLATE[2], border=1, radius=2),
    134727: lambda w, h, i: edit_box(w, h, False),
    134728: lambda w, h, i: edit_box(w, h, False),
    134729: lambda w, h, i: slider_track(w, h, GOLD),
    205451: lambda w, h, i: slider_track(w, h, STEEL_LO),
    134730: lambda w, h, i: disc(GOLD, rim=GOLD_LO, scale=0.7)(w, h),
    205452: lambda w, h, i: disc(STEEL, rim=STEEL_LO, scale=0.7)(w, h),
    134720: lambda w, h, i: tab(w, h, 'page'),
    134721: lambda w, h, i: tab(w, h, 'open'),
    134722: lambda w, h, i: tab(w, h, 'closed'),
    157942: lambda w, h, i: cells(w, h, (32, 32), MARKS_4),
    193142: lambda w, h, i: cells(w, h, (16, 16), [arrow('right', GOLD, box=False), arrow('right', GOLD_HI, box=False),
                                                   arrow('down', GOLD, box=False), arrow('down', GOLD_HI, box=False)]),
    164469: lambda w, h, i: title_strip(w, h),
    134716: lambda w, h, i: edit_box(w, h, False),
    134717: lambda w, h, i: edit_box(w, h, True),
    142998: lambda w, h, i: panel(w, h, SLATE[1], SLATE[0], alpha=250, radius=2),
    8959: lambda w, h, i: cells(w, h, (17, 17), [ime_mark(k) for k in range(24)]),
    108147: lambda w, h, i: cells(w, h, (13, 13), [disc(GOLD, scale=0.6), disc(STEEL, scale=0.6)]),
    134710: lambda w, h, i: dialog(w, h),
    134711: lambda w, h, i: dialog(w, h, True, grip='both'),
    134712: lambda w, h, i: dialog(w, h, True),
    134731: lambda w, h, i: title_strip(w, h, DIALOG_MARGINS[:3] + (0,)),
    134733: lambda w, h, i: cells(w, h, (16, 16), [close_x('normal'), close_x('hover'), close_x('pressed')]),
    134732: lambda w, h, i: title_strip(w, h),
    158484: lambda w, h, i: dialog(w, h, True, colored=True),
    293020: lambda w, h, i: dialog(w, h, True, grip='height'),
    293021: lambda w, h, i: dialog(w, h, True, grip='width'),
    143005: lambda w, h, i: tooltip(w, h),
    284000: lambda w, h, i: tooltip(w, h, True),
    151817: lambda w, h, i: tooltip(w, h, False, mix(SLATE[2], BLUE, 0.2), GOLD),
    151818: lambda w, h, i: cells(w, h, (16, 16), [close_x('normal'), close_x('pressed')]),
    151819: lambda w, h, i: tooltip(w, h, False, mix(SLATE[1], RED, 0.3), AMBER),
    151820: lambda w, h, i: cells(w, h, (16, 16), [close_x('hover'), close_x('pressed')]),
    344369: lambda w, h, i: tooltip(w, h, False, mix(SLATE[1], GREEN, 0.25), GOLD),
    294789: lambda w, h, i: groove(w, h),
    329728: lambda w, h, i: line(w, h, GOLD_HI),
    143760: lambda w, h, i: line(w, h, BRONZE),
    164397: lambda w, h, i: glow_band(w, h),
    205420: lambda w, h, i: progress_fill(w, h, BLUE),
    205424: lambda w, h, i: progress_frame(w, h),
    # Shown at 1024 x 768.
    134761: region((40, 60, 100), (190, 170, 140), MEADOW, (0.7, 0.3, 40, (250, 236, 190)), stretch=1.5),
    296100: lambda w, h, i: card(w, h, (110, 60, 130), 4, i),
    296101: lambda w, h, i: card(w, h, (60, 120, 110), 6, i),
    164429: lambda w, h, i: card(w, h, (80, 110, 70), 10, i, scene=((50, 80, 120), (170, 170, 150), MEADOW, None)),
    164431: lambda w, h, i: card(w, h, (60, 90, 120), 11, i, scene=((30, 60, 90), (120, 160, 180), FROST, None)),
    205456: lambda w, h, i: card(w, h, (150, 110, 60), 12, i, scene=((90, 70, 60), (220, 180, 120), SAND, None)),
    164455: lambda w, h, i: card(w, h, PROFESSION_COLORS[0], 0, i),
    164451: lambda w, h, i: card(w, h, PROFESSION_COLORS[1], 1, i),
    164447: lambda w, h, i: card(w, h, PROFESSION_COLORS[2], 2, i),
    164449: lambda w, h, i: card(w, h, PROFESSION_COLORS[3], 3, i),
    164445: lambda w, h, i: card(w, h, PROFESSION_COLORS[4], 4, i),
    164443: lambda w, h, i: card(w, h, PROFESSION_COLORS[5], 5, i),
    164441: lambda w, h, i: card(w, h, PROFESSION_COLORS[6], 6, i),
    164453: lambda w, h, i: card(w, h, PROFESSION_COLORS[7], 7, i),
    205464: lambda w, h, i: card(w, h, PROFESSION_COLORS[8], 8, i),
    205462: lambda w, h, i: card(w, h, PROFESSION_COLORS[9], 9, i),
    164467: lambda w, h, i: figure(w, h, (120, 80, 60), False),
    164465: lambda w, h, i: figure(w, h, (60, 80, 120), True),
    # Drawn opaque: cell 2 is a step's mark, cell 1 the mark of a done one
    # laid over it.
    144533: lambda w, h, i: cells(w, h, (32, 32), [token(disc(STEEL_LO, scale=0.6)),
                                                   token(disc(SLATE[3], rim=GOLD, scale=0.8), tick(GOLD_HI)),
                                                   token(disc(SLATE[3], rim=GOLD, scale=0.8)),
                                                   token(disc(STEEL_LO, scale=0.6))]),
    164424: lambda w, h, i: round_corners(progress_fill(w, h, GOLD), 6),
    8957: lambda w, h, i: cursor('arrow'),
    134682: lambda w, h, i: cursor('hand'),
    134688: lambda w, h, i: cursor('move'),
    134690: lambda w, h, i: cursor('size'),
    134692: lambda w, h, i: cursor('wait'),
    134694: lambda w, h, i: cursor('cross'),
    # Drawn opaque.
    144535: lambda w, h, i: cells(w, h, (64, 64), [token(disc(RED, scale=0.8, symbol=bang)),
                                                   token(disc(BLUE, scale=0.8, symbol=query)),
                                                   token(disc(GOLD_LO, scale=0.8, symbol=info))]),
    143762: lambda w, h, i: cells(w, h, (21, 21), [title_button('close', True), title_button('close', False),
                                                   title_button('restore', True), title_button('restore', False),
                                                   title_button('min', True), title_button('min', False)]),
    164309: lambda w, h, i: logo(w, h, i),
    199311: lambda w, h, i: logo(w, h, i),
    134737: lambda w, h, i: logo(w, h, i),
    106033: lambda w, h, i: cells(w, h, (85, 128), [rating(GREEN), rating(AMBER), rating(RED)]),
    191398: lambda w, h, i: backdrop_panel(w, h, SLATE[1], i),
    191400: lambda w, h, i: backdrop_panel(w, h, mix(SLATE[1], BRONZE, 0.15), i),
    277147: lambda w, h, i: cells(w, h, (16, 16), [disc(GREEN, scale=0.7), disc(AMBER, scale=0.7),
                                                   disc(RED, scale=0.7)]),
    153578: lambda w, h, i: cells(w, h, (64, 64), [speaker('cross'), speaker('waves', GOLD_HI), speaker(),
                                                   speaker('slash')]),
    8976: lambda w, h, i: arrow('down', GREEN)(w, h),
    205453: lambda w, h, i: band(w, h),
    31522: lambda w, h, i: cells(w, h, (10, 16), [arrow('left', STEEL, box=False), arrow('right', GOLD_HI, box=False)]),
    205419: lambda w, h, i: progress_fill(w, h, RED),
    205421: lambda w, h, i: progress_fill(w, h, GREEN),
    205422: lambda w, h, i: progress_fill(w, h, AMBER),
    205423: lambda w, h, i: flash(w, h, WHITE),
    205425: lambda w, h, i: flash(w, h, GOLD_HI),
    198581: lambda w, h, i: progress_fill(w, h, RED),
    198582: lambda w, h, i: progress_fill(w, h, GOLD_HI),
    198583: lambda w, h, i: progress_frame(w, h),
    205426: lambda w, h, i: progress_fill(w, h, (192, 48, 48)),
    205427: lambda w, h, i: progress_fill(w, h, (48, 80, 192)),
    205428: lambda w, h, i: progress_fill(w, h, (48, 160, 64)),
    205429: lambda w, h, i: progress_fill(w, h, (192, 160, 48)),
    205430: lambda w, h, i: progress_fill(w, h, (144, 48, 192)),
    205431: lambda w, h, i: progress_fill(w, h, (48, 176, 176)),
    205432: lambda w, h, i: progress_fill(w, h, (192, 96, 48)),
    205433: lambda w, h, i: progress_fill(w, h, (128, 128, 128)),
    205434: lambda w, h, i: progress_fill(w, h, (96, 128, 192)),
    205436: lambda w, h, i: progress_fill(w, h, (192, 128, 144)),
    205435: lambda w, h, i: progress_fill(w, h, (240, 240, 240)),
    205437: lambda w, h, i: progress_frame(w, h),
    205438: lambda w, h, i: progress_frame(w, h),
    205439: lambda w, h, i: highlight(w, h, GOLD_HI),
    205440: lambda w, h, i: highlight(w, h, BLUE_HI),
    205441: lambda w, h, i: highlight(w, h, (230, 120, 210)),
    164471: lambda w, h, i: card(w, h, (60, 90, 120), 8, i, scene=((50, 80, 120), (170, 170, 150), MEADOW, None)),
    164473: lambda w, h, i: card(w, h, (130, 50, 50), 0, i, scene=((30, 24, 52), (150, 92, 90), DUSK, None)),
    164435: lambda w, h, i: swatch_frame(GOLD)(w, h),
    164439: lambda w, h, i: title_strip(w, h),
    164459: lambda w, h, i: disc(GOLD, rim=GOLD_LO, scale=0.8)(w, h),
    164461: lambda w, h, i: slider_track(w, h, GOLD),
    164463: lambda w, h, i: arrow('down', GOLD_HI, box=False)(w, h),
    175120: lambda w, h, i: token(mouse_help)(w, h),  # drawn opaque
    # The swatch's frame, a spare cell, the lifted frame and the picture
    # that each colour tints. A tint turns hues and scales saturation, and
    # grey has neither: the picture is red, hue 0, from which a dye's hue
    # turns it to the dye's own colour.
    175123: lambda w, h, i: cells(w, h, (32, 32), [swatch_frame(BRONZE), empty, swatch_frame(GOLD_HI),
                                                   square(DYE_BASE)]),
    205458: lambda w, h, i: card(w, h, (80, 110, 70), 10, i, scene=((50, 80, 120), (170, 170, 150), MEADOW, None)),
    164433: lambda w, h, i: card(w, h, (60, 90, 120), 11, i, scene=((30, 60, 90), (120, 160, 180), FROST, None)),
    205460: lambda w, h, i: card(w, h, (150, 110, 60), 12, i, scene=((90, 70, 60), (220, 180, 120), SAND, None)),
    122641: lambda w, h, i: cells(w, h, (32, 32), [disc(mix(STEEL, INK, k / 8), scale=0.5) for k in range(8)]),
    192400: lambda w, h, i: banner(w, h),
    192406: lambda w, h, i: dialog(w, h),
    282827: lambda w, h, i: frame(w, h, SLATE[0], SLATE[1], border=1, radius=1),
    104946: lambda w, h, i: cells(w, h, (56, 56), [highlight_cell(GOLD_HI), highlight_cell(BLUE_HI),
                                                   highlight_cell(GREEN), highlight_cell(RED), highlight_cell(STEEL)]),
    108152: lambda w, h, i: cells(w, h, (52, 64), [slot(SLATE[1]), slot(SLATE[2]), slot(mix(SLATE[1], BLUE, 0.2)),
                                                   slot(mix(SLATE[1], RED, 0.2))]),
    108154: lambda w, h, i: cells(w, h, (52, 64), [highlight_cell(GOLD_HI), highlight_cell(BLUE_HI),
                                                   highlight_cell(GREEN), highlight_cell(RED)]),
    143031: lambda w, h, i: cells(w, h, (24, 24), [key_cap(k) for k in range(25)]),
    107278: lambda w, h, i: cells(w, h, (20, 20), [digit(k) for k in range(10)] + [empty, disc(AMBER, scale=0.6)]),
    337391: lambda w, h, i: disc(RED, scale=0.9, symbol=bang)(w, h),
    197730: lambda w, h, i: over(slot(SLATE[2])(w, h), disc(STEEL, scale=0.6, symbol=query)(w, h)),
    257172: lambda w, h, i: ring(w, h, STEEL),
    122685: lambda w, h, i: over(slot(SLATE[2])(w, h), disc(STEEL_LO, scale=0.6, symbol=query)(w, h)),
    164483: region((46, 70, 112), (168, 168, 150), MEADOW, (0.3, 0.3, 10, (250, 236, 190))),
    # The pictures of the maps the local world's outpost offers.
    301001: region((60, 100, 150), (200, 210, 190), MEADOW, (0.7, 0.3, 10, (255, 250, 220))),
    301002: region((30, 24, 52), (150, 92, 90), DUSK, (0.5, 0.25, 12, (250, 196, 130))),
    301003: region((120, 90, 60), (230, 200, 150), SAND, (0.2, 0.3, 14, (255, 240, 200))),
    107270: lambda w, h, i: folds(w, h),
    143772: lambda w, h, i: cells(w, h, (64, 64), [fill_frame(k / 15) for k in range(16)]),
    143774: lambda w, h, i: cells(w, h, (64, 64), [spark_frame(k / 16) for k in range(16)]),
    143032: lambda w, h, i: cells(w, h, (24, 24), [key_cap(k) for k in range(22)]),
    # The in-game store: background, top bar, button looks (normal, under
    # the mouse, latched), selection and hover frames, section header, icon,
    # a banner per kind and the banner's caption.
    200556: lambda w, h, i: panel(w, h, SLATE[1], SLATE[0]),
    200563: lambda w, h, i: banner(w, h),
    **{200610 + k: (lambda w, h, i: cells(w, h, (128, 32), [lambda cw, ch: button(cw, ch, 'up'),
                                                             lambda cw, ch: button(cw, ch, 'default'),
                                                             lambda cw, ch: button(cw, ch, 'down')]))
       for k in range(5)},
    200615: lambda w, h, i: highlight(w, h, GOLD),
    200616: lambda w, h, i: highlight(w, h, BLUE_HI),
    200617: lambda w, h, i: highlight(w, h, GOLD_HI),
    200618: lambda w, h, i: panel(w, h, SLATE[3], SLATE[1]),
    200619: lambda w, h, i: disc(GOLD, scale=0.8)(w, h),
    200550: lambda w, h, i: panel(w, h, SLATE[2], BLUE),
    296977: lambda w, h, i: panel(w, h, BRONZE, SLATE[0]),
    **{200620 + k: (lambda w, h, i, k=k: panel(w, h, mix(SLATE[3], BLUE, k / 42), mix(SLATE[0], BRONZE, k / 63)))
       for k in range(22)},
    200642: lambda w, h, i: cells(w, h, (128, 32), [lambda cw, ch: button(cw, ch, 'up'),
                                                     lambda cw, ch: button(cw, ch, 'default')]),
    # The store's account and phone pages.
    200643: lambda w, h, i: cells(w, h, (32, 32), MARKS_4),
    200561: lambda w, h, i: over(panel(w, h, mix(SLATE[3], BLUE, 0.5), SLATE[0]), disc(GOLD, symbol=query)(h, h),
                                 ((w - h) // 2, 0)),
    200644: lambda w, h, i: over(panel(w, h, SLATE[3], BRONZE), disc(GREEN, symbol=info)(w, h)),
    200645: lambda w, h, i: over(panel(w, h, SLATE[3], BLUE), disc(BLUE_HI, symbol=info)(w, h)),
    200646: lambda w, h, i: disc(GOLD, scale=0.8)(w, h),
    200647: lambda w, h, i: disc(BLUE_HI, scale=0.8)(w, h),
    200648: lambda w, h, i: panel(w, h, mix(SLATE[3], GOLD, 0.3), SLATE[1]),
    200649: lambda w, h, i: panel(w, h, RED, SLATE[0]),
    200650: lambda w, h, i: over(panel(w, h, SLATE[2], SLATE[0]), disc(AMBER, symbol=bang)(w, h)),
    200651: lambda w, h, i: cells(w, h, (83, 60), [lambda cw, ch, c=c: over(panel(cw, ch, SLATE[3], SLATE[1]),
                                                                            disc(c, scale=0.6)(ch, ch),
                                                                            ((cw - ch) // 2, 0))
                                                   for c in (GOLD, GREEN, BLUE_HI, AMBER, RED, STEEL)]),
    # The compass.
    256681: lambda w, h, i: cells(w, h, (64, 64), [compass_button(k // 4, k % 4) for k in range(24)] +
                                  [compass_clear(k) for k in range(3)]),
    256682: lambda w, h, i: cells(w, h, (32, 32), [pennant(FLAG_COLORS[k % 4], INK if k < 4 else WHITE)
                                                   for k in range(8)]),
    256680: lambda w, h, i: annulus(BRONZE, 0.62, 0.98)(w, h),
    143015: lambda w, h, i: north_mark(w, h),
    143016: lambda w, h, i: annulus(GOLD_LO, 0.8)(w, h),
    143017: lambda w, h, i: shade_annulus(GOLD, 0.78, 0.84)(w, h),
    111831: lambda w, h, i: annulus(WHITE, 0.7)(w, h),
    # Agents' dots (a disc, then the second shape) and the party's strokes,
    # the selected agent's ring, the active quest's arrow.
    50465: lambda w, h, i: cells(w, h, (w // 2, h // 2), [disc(WHITE, scale=0.8), square(WHITE)]),
    50466: lambda w, h, i: annulus(WHITE, 0.72, 0.92)(w, h),
    111829: lambda w, h, i: arrow('up', GOLD, box=False)(w, h),
    9153: lambda w, h, i: noise(panel(w, h, SLATE[2], SLATE[1], alpha=255), 12, i),
    **{265536 + 2 * k: (lambda w, h, i, k=k: pennant(FLAG_COLORS[k])(w, h)) for k in range(4)},
    89820: lambda w, h, i: cross(RED)(w, h),
    # The battle guide's icons: a battle, a match, a tournament sign-up, a cup.
    283989: lambda w, h, i: cells(w, h, (64, 64), [square(RED), disc(STEEL), square(AMBER), disc(GOLD, scale=0.8)]),
    # The observer's game icons: events, arenas and battles by colour and form.
    158156: lambda w, h, i: cells(w, h, (24, 24), [(disc if k % 2 else square)((RED, STEEL, AMBER, GOLD, GREEN, BLUE)[k % 6])
                                                   for k in range(31)]),
    # The template list's icons: a folder, the way up, a template.
    283991: lambda w, h, i: cells(w, h, (16, 16), [square(AMBER), arrow('up', GOLD_HI), square(STEEL)]),
    # The party search's request icons: they asked, we asked, both.
    265576: lambda w, h, i: cells(w, h, (32, 16), [arrow('left', GREEN), arrow('right', AMBER), disc(GOLD)]),
    # Party modes off, current, locked, then on, current, locked.
    293027: lambda w, h, i: cells(w, h, (22, 22), [disc(STEEL), disc(GOLD), disc(STEEL_LO),
                                                   square(STEEL), square(GOLD), square(STEEL_LO)]),
    # The invite button from its seventh cell: normal, pushed, disabled.
    301079: lambda w, h, i: cells(w, h, (22, 22), [square(SLATE[3])] * 6 + [square(GREEN), square(GOLD),
                                                                             square(STEEL_LO)]),
    152636: lambda w, h, i: highlight(w, h, GOLD_HI),
    # The hero commander's behaviour buttons, by mode (fight, guard, avoid)
    # unselected then selected; its target button: none, set, disabled,
    # carrying a bundle.
    265563: lambda w, h, i: cells(w, h, (32, 32), [disc(c, rim=r, scale=0.8)
                                                   for c in (RED, BLUE, GREEN) for r in (INK, GOLD_HI)]),
    265564: lambda w, h, i: cells(w, h, (32, 32), [disc(STEEL, scale=0.8), disc(RED, rim=GOLD_HI, scale=0.8, symbol=bang),
                                                   disc(STEEL_LO, scale=0.8), disc(AMBER, scale=0.8)]),
    # The pet commander's behaviour buttons, as the hero's but square.
    283999: lambda w, h, i: cells(w, h, (32, 32), [square(c, rim=r)
                                                   for c in (RED, BLUE, GREEN) for r in (INK, GOLD_HI)]),
    # The observe buttons' rims: normal, checked, pushed, hovered; then the
    # further-choice button released and pushed.
    158269: lambda w, h, i: cells(w, h, (32, 32), [lambda cw, ch: highlight(cw, ch, STEEL),
                                                   lambda cw, ch: highlight(cw, ch, GOLD_HI),
                                                   lambda cw, ch: highlight(cw, ch, STEEL_LO),
                                                   lambda cw, ch: highlight(cw, ch, GOLD),
                                                   arrow('down', GOLD), arrow('down', GOLD_HI, pressed=True)]),
    # The template menu's backgrounds released and pressed, then its icons
    # in pairs (plain, lit): unused, load, save, manage, code.
    265577: lambda w, h, i: cells(w, h, (24, 24), [square(SLATE[3]), square(STEEL_LO)]),
    265579: lambda w, h, i: cells(w, h, (24, 24), [square(STEEL_LO), square(STEEL), arrow('up', GOLD), arrow('up', GOLD_HI),
                                                   square(AMBER), square(GOLD_HI), disc(STEEL), disc(GOLD),
                                                   disc(AMBER, scale=0.8), disc(GOLD_HI, scale=0.8)]),
    # The tournament listing modes: matches pressed and released, list pressed
    # and released; the mode button's backgrounds; the bracket of a pair.
    293024: lambda w, h, i: cells(w, h, (24, 24), [disc(GOLD), disc(STEEL), square(GOLD), square(STEEL)]),
    293022: lambda w, h, i: cells(w, h, (24, 24), [square(SLATE[3]), square(STEEL_LO), square(SLATE[2])]),
    # The party's assist button: an arrow to the entry's side, bright for the
    # latest caller.
    93156: lambda w, h, i: cells(w, h, (32, 16), [arrow('left', STEEL), arrow('right', STEEL), arrow('left', GOLD_HI),
                                                  arrow('right', GOLD_HI)]),
    294240: lambda w, h, i: shape(w, h, lambda d, s: d.line([(20 * s, 6 * s), (30 * s, 6 * s), (30 * s, 58 * s),
                                                             (20 * s, 58 * s)], fill=rgba(GOLD), width=3 * s)),
}


def folds(w, h):
    """Cloth folds as light and shade, grey where the cloth lies flat."""
    img = blank(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            k = 0.5 + 0.3 * math.sin(x / w * 6 * math.pi + y / h * 1.5) * (0.6 + 0.4 * y / h)
            px[x, y] = rgba(mix(INK, WHITE, k), 110)
    return img


def fill_frame(t):
    """A tile's edge lighting up clockwise as adrenaline fills: t from 0 to 1."""
    def paint(w, h):
        return shape(w, h, lambda d, s: d.arc([3 * s, 3 * s, (w - 3) * s, (h - 3) * s], -90, -90 + 360 * max(t, 0.01),
                                               fill=rgba(AMBER), width=4 * s))
    return paint


def spark_frame(t):
    """One frame of a burst of light running round a tile."""
    def paint(w, h):
        a = 2 * math.pi * t
        cx, cy = w / 2 + w * 0.36 * math.cos(a), h / 2 + h * 0.36 * math.sin(a)
        return shape(w, h, lambda d, s: (
            d.ellipse([(cx - 7) * s, (cy - 7) * s, (cx + 7) * s, (cy + 7) * s], fill=rgba(GOLD_HI, 120)),
            d.ellipse([(cx - 3) * s, (cy - 3) * s, (cx + 3) * s, (cy + 3) * s], fill=rgba(WHITE))))
    return paint


SEGMENTS = {0: 'abcdef', 1: 'bc', 2: 'abdeg', 3: 'abcdg', 4: 'bcfg', 5: 'acdfg', 6: 'acdefg', 7: 'abc', 8: 'abcdefg',
            9: 'abcdfg'}


def digit(k):
    """A digit of seven segments, light on a dark shadow."""
    def paint(w, h):
        def draw(d, s):
            x0, x1, y0, y1, ym = 0.3 * w, 0.7 * w, 0.15 * h, 0.85 * h, 0.5 * h
            bars = {'a': ((x0, y0), (x1, y0)), 'b': ((x1, y0), (x1, ym)), 'c': ((x1, ym), (x1, y1)),
                    'd': ((x0, y1), (x1, y1)), 'e': ((x0, ym), (x0, y1)), 'f': ((x0, y0), (x0, ym)),
                    'g': ((x0, ym), (x1, ym))}
            for width, color in ((0.2, INK), (0.11, WHITE)):
                for seg in SEGMENTS[k]:
                    (ax, ay), (bx, by) = bars[seg]
                    d.line([(ax * s, ay * s), (bx * s, by * s)], fill=rgba(color), width=int(width * w * s))
        return shape(w, h, draw)
    return paint


def key_cap(k):
    return lambda w, h: over(square(SLATE[3])(w, h), digit(k % 10)(w, h))


def slot(color):
    return lambda w, h: frame(w, h, color, mix(color, INK, 0.5), border=1, radius=2)


def slider_track(w, h, color):
    img = blank(w, h)
    y0, y1 = h // 2 - 3, h // 2 + 3
    vgrad(img, (1, y0, w - 1, y1), INK, SLATE[1])
    d = ImageDraw.Draw(img)
    d.rectangle([0, y0 - 1, w - 1, y1], outline=rgba(color))
    return img


def groove(w, h):
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    y = h // 2
    d.line([(0, y - 1), (w - 1, y - 1)], fill=rgba(INK))
    d.line([(0, y), (w - 1, y)], fill=rgba(BRONZE))
    d.line([(0, y + 1), (w - 1, y + 1)], fill=rgba(GOLD_HI, 140))
    return img


def line(w, h, color):
    """A separator's first row, stretched along it: tapered at both ends."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    for x in range(w):
        d.point((x, 0), fill=rgba(color, int(255 * min(1.0, (min(x, w - 1 - x) + 1) / (w / 4)))))
    return img


def flash(w, h, color):
    img = blank(w, h)
    outline(img, (0, 0, w, h), color, 230)
    outline(img, (1, 1, w - 1, h - 1), color, 140)
    outline(img, (2, 2, w - 2, h - 2), color, 60)
    return img


def band(w, h):
    """The loading screen's top band: dark, fading out downwards, a gold seam."""
    img = blank(w, h)
    for y in range(h):
        a = int(235 * (1 - y / h) ** 0.7)
        ImageDraw.Draw(img).line([(0, y), (w - 1, y)], fill=rgba(mix(SLATE[1], INK, y / h), a))
    ImageDraw.Draw(img).line([(0, h - 3), (w - 1, h - 3)], fill=rgba(GOLD, 120))
    return img


def ime_mark(k):
    colors = [BLUE, GREEN, AMBER, RED, STEEL, GOLD]
    return lambda w, h: square(colors[k % len(colors)])(w, h)


def title_button(kind, pushed):
    def paint(w, h):
        img = shape(w, h, lambda d, s: d.rounded_rectangle(
            [s, s, (w - 1) * s - 1, (h - 1) * s - 1], 3 * s, fill=rgba(SLATE[0] if pushed else SLATE[2]),
            outline=rgba(GOLD), width=s))
        d = ImageDraw.Draw(img)
        c = rgba(GOLD_HI)
        if kind == 'close':
            over(img, cross(WHITE)(w, h))
        elif kind == 'restore':
            d.rectangle([6, 8, 13, 14], outline=c)
            d.rectangle([8, 6, 15, 12], outline=c)
        else:
            d.rectangle([6, 13, 14, 14], fill=c)
        return img
    return paint


def rating(color):
    def paint(w, h):
        img = tooltip(w, h)
        over(img, disc(color, scale=0.7)(w, w), (0, (h - w) // 2))
        return img
    return paint


def token(*painters):
    """An opaque tile for the art drawn without blending: a slate plate with
    a bronze rim, the painters' shapes on it."""
    def paint(w, h):
        img = blank(w, h, SLATE[1])
        vgrad(img, (0, 0, w, h), SLATE[2], SLATE[0])
        outline(img, (0, 0, w, h), GOLD_LO)
        outline(img, (1, 1, w - 1, h - 1), INK)
        for painter in painters:
            over(img, painter(w, h))
        return img
    return paint


def swatch_frame(color):
    """A rounded frame, clear inside."""
    return lambda w, h: shape(w, h, lambda d, s: (
        d.rounded_rectangle([s, s, (w - 1) * s - 1, (h - 1) * s - 1], 3 * s, outline=rgba(INK), width=3 * s),
        d.rounded_rectangle([s * 1.5, s * 1.5, (w - 1.5) * s - 1, (h - 1.5) * s - 1], 3 * s, outline=rgba(color),
                            width=2 * s)))


def highlight_cell(color):
    return lambda w, h: highlight(w, h, color)


def backdrop_panel(w, h, tint, seed):
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), mix(tint, WHITE, 0.06), mix(tint, INK, 0.6), 240)
    noise(img, 4, seed)
    d = ImageDraw.Draw(img)
    for i in range(0, w, 32):
        d.line([(i, 0), (i, h - 1)], fill=rgba(WHITE, 6))
    return img


def figure(w, h, color, second):
    """A silhouette on a card: head, shoulders and a robe or a tunic."""
    img = card(w, h, color, 12, 7 if second else 3, scene=((40, 50, 70), (110, 110, 120), MEADOW, None), medal=False)
    body = rgba(INK, 225)
    wide = 0.3 if second else 0.24  # half the shoulders' width

    def draw(d, s):
        d.ellipse([w * 0.4 * s, h * 0.16 * s, w * 0.6 * s, h * 0.16 * s + w * 0.2 * s], fill=body)
        top = h * 0.16 * s + w * 0.24 * s
        d.rounded_rectangle([w * (0.5 - wide) * s, top, w * (0.5 + wide) * s, top + h * 0.22 * s], w * 0.12 * s,
                            fill=body)
        hem = (0.36 if second else 0.3)
        d.polygon([(w * (0.5 - wide) * s, top + h * 0.1 * s), (w * (0.5 + wide) * s, top + h * 0.1 * s),
                   (w * (0.5 + hem) * s, h * 0.9 * s), (w * (0.5 - hem) * s, h * 0.9 * s)], fill=body)
    return over(img, shape(w, h, draw))


def mouse_help(w, h):
    """The camera help: a mouse with its right button lit."""
    return shape(w, h, lambda d, s: (
        d.rounded_rectangle([w * 0.15 * s, h * 0.2 * s, w * 0.85 * s, h * 0.85 * s], w * 0.3 * s,
                            fill=rgba(SLATE[3]), outline=rgba(GOLD), width=2 * s),
        d.line([(w * 0.5 * s, h * 0.2 * s), (w * 0.5 * s, h * 0.45 * s)], fill=rgba(GOLD), width=2 * s),
        d.line([(w * 0.15 * s, h * 0.45 * s), (w * 0.85 * s, h * 0.45 * s)], fill=rgba(GOLD), width=2 * s),
        d.pieslice([w * 0.5 * s, h * 0.2 * s, w * 0.85 * s, h * 0.6 * s], 270, 360, fill=rgba(GOLD_HI))))


# The world map's location image lists: a hue per list, cells in row order,
# the highlighted cell lighter, so that captures tell lists and images apart.
LOCATION_LIST_ARTS = {79517: 1, 175153: 14, 329775: 45, **{975000 + n: n for n in range(58)}}
LOCATION_LIST_CELLS = {1: 16, 2: 16, 3: 64, 11: 64, 21: 64, 25: 64, 26: 64, 34: 64, 45: 64}


def location_list(w, h, index):
    hue = index * 360 / 58
    cell = LOCATION_LIST_CELLS.get(index, 32)
    count = (w // cell) * (h // cell)

    def tone(k):
        light = 0.45 + 0.4 * k / max(1, count - 1)
        c = [max(0.0, min(1.0, abs((hue / 60 + o) % 6 - 3) - 1)) for o in (0, 4, 2)]
        return tuple(int(255 * (light * v + (1 - light) * 0.15)) for v in c)
    return cells(w, h, (cell, cell), [disc(tone(k), scale=0.9) for k in range(count)])


DRAW.update({art: (lambda w, h, i, n=n: location_list(w, h, n)) for art, n in LOCATION_LIST_ARTS.items()
             if art not in (975001, 975014, 975045, 975046)})
DRAW.update({
    36880: lambda w, h, i: cursor('hand'),      # travel to a location
    52793: lambda w, h, i: cursor('cross'),     # the overview: a click zooms in
    52795: lambda w, h, i: cursor('move'),      # the detail view: a click zooms out
    89821: lambda w, h, i: cursor('move'),      # dragging the map
    23867: lambda w, h, i: arrow('up', GOLD_HI, box=False)(w, h),  # the player's arrow
    175175: lambda w, h, i: frame(w, h, SLATE[2], SLATE[1]),       # the holder's cape frame
})


# The bar over a character: four bands of 32 rows, each read 2 texels in from
# every side; two texture layers multiply, and the name colour tints both.
# Bands 0 and 1 frame the whole bar (unmarked, marked), band 2 is the filled
# part with its left cap and, at its right end, the cap that ends the fill;
# band 3 the empty rest.
def overhead_bar(w, h):
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    x0, x1, band = 2, w - 2, h // 4
    for style in (0, 1):
        y0, y1 = style * band + 2, style * band + band - 2
        d.rectangle([x0, y0, x1 - 1, y1 - 1], fill=rgba(WHITE))
        outline(img, (x0, y0, x1, y1), INK)
        outline(img, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), INK if style == 0 else WHITE)
        if style == 1:
            outline(img, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), INK)
    y0, y1 = 2 * band + 2, 2 * band + band - 2
    vgrad(img, (x0, y0, x1, y1), WHITE, (150, 150, 150))
    d.line([(x0, y0 + 3), (x1 - 1, y0 + 3)], fill=rgba((255, 255, 255)))
    d.rectangle([x1 - 3, y0, x1 - 1, y1 - 1], fill=rgba((255, 255, 255)))
    y0, y1 = 3 * band + 2, 3 * band + band - 2
    vgrad(img, (x0, y0, x1, y1), (40, 40, 40), (70, 70, 70), 200)
    return img


def pointer(w, h):
    """The pointer over the selected character: a white arrow pointing down
    with a dark rim, tinted by the name colour."""
    def draw(d, s):
        pts = [(0.5, 0.9), (0.9, 0.2), (0.1, 0.2)]
        d.polygon([(x * w * s, y * h * s) for x, y in pts], fill=rgba(INK))
        pts = [(0.5, 0.78), (0.78, 0.27), (0.22, 0.27)]
        d.polygon([(x * w * s, y * h * s) for x, y in pts], fill=rgba(WHITE))
    return shape(w, h, draw)


DRAW.update({
    95099: lambda w, h, i: overhead_bar(w, h),
    104587: lambda w, h, i: pointer(w, h),
})


# The doll's ring: light bands that wave across the width (the first layer),
# and a soft glow brightest at mid height (the second); both grey, so that
# the window's tint decides the colour.
def ring_bands(w, h):
    img = blank(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            wave = 0.5 + 0.5 * math.sin(2 * math.pi * (y / h * 3 + 0.5 * math.sin(2 * math.pi * x / w)))
            v = int(round(90 + 150 * wave))
            px[x, y] = (v, v, v, 255)
    return img


def ring_glow(w, h):
    img = blank(w, h)
    px = img.load()
    for y in range(h):
        t = 1 - abs(2 * y / (h - 1) - 1)
        v = int(round(70 + 185 * t * t))
        for x in range(w):
            px[x, y] = (v, v, v, 255)
    return img


def shadow_blob(w, h):
    """The round shadow under a character: black, densest at the centre, gone at the rim."""
    img = blank(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5 - w / 2) / (w / 2)
            dy = (y + 0.5 - h / 2) / (h / 2)
            t = max(0.0, 1.0 - math.sqrt(dx * dx + dy * dy))
            px[x, y] = (0, 0, 0, int(round(200 * t ** 1.5)))
    return img


def footprints(w, h):
    """Soles in four columns; the upper row dark, the lower light."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    cw, ch = w // 4, h // 2
    for row, alpha in ((0, 200), (1, 110)):
        for col in range(4):
            x0, y0 = col * cw, row * ch
            d.ellipse((x0 + cw // 5, y0 + ch // 10, x0 + cw - cw // 5, y0 + ch - ch // 10), fill=(48, 32, 16, alpha))
    return img


DRAW.update({
    9087: lambda w, h, i: shadow_blob(w, h),
    9089: lambda w, h, i: annulus(WHITE, 0.78)(w, h),
    9091: lambda w, h, i: dashed_annulus(WHITE, 0.78, 12)(w, h),
    87548: lambda w, h, i: footprints(w, h),
    191423: lambda w, h, i: footprints(w, h),
    122669: lambda w, h, i: ring_bands(w, h),
    122670: lambda w, h, i: ring_glow(w, h),
    122693: lambda w, h, i: cursor('move'),
    # A hollow frame around the hair style pickers' selected doll.
    257163: lambda w, h, i: frame(w, h, GOLD_HI, BRONZE, alpha=0),
})


def read_source(path):
    arts = []
    with open(path, encoding='utf-8') as f:
        for number, text in enumerate(f, 1):
            text = text.strip()
            if not text or text.startswith('#'):
                continue
            fields = text.split()
            arts.append((number, int(fields[0]), int(fields[1]), int(fields[2])))
    return arts


# The profession buttons: each profession's icon and its pushed variant (the
# sheet's own order), the last pair for no profession; the check mark; the
# highlight.
def profession_icon(k):
    color = PROFESSION_COLORS[k // 2] if k < 20 else SLATE[3]
    color = mix(color, SLATE[0], 0.4) if k % 2 else color
    return lambda w, h: over(square(color)(w, h), digit(k % 10)(w, h))


DRAW.update({
    152638: lambda w, h, i: cells(w, h, (32, 32), [profession_icon(k) for k in range(22)]),
    152641: lambda w, h, i: tick(GREEN)(w, h),
    152639: lambda w, h, i: highlight(w, h, GOLD_HI),
})


# The unlock-item page's item-type buttons: an icon and its pushed variant
# for each type, in the profession icons' look with the crafter's hues.
def item_type_icon(k):
    color = mix(PROFESSION_COLORS[(k // 2) % len(PROFESSION_COLORS)], GOLD_HI, 0.3)
    color = mix(color, SLATE[0], 0.4) if k % 2 else color
    return lambda w, h: over(square(color)(w, h), digit(k % 10)(w, h))


DRAW.update({
    152635: lambda w, h, i: cells(w, h, (32, 32), [item_type_icon(k) for k in range(24)]),
})


# The crafter page: each element's icon a hue of its own with its number's
# last digit; the skill point icon.
def element_icon(k):
    color = mix(PROFESSION_COLORS[k % len(PROFESSION_COLORS)], GOLD_HI, (k // len(PROFESSION_COLORS)) * 0.2)
    return lambda w, h: over(square(color)(w, h), digit(k % 10)(w, h))


DRAW.update({
    152634: lambda w, h, i: cells(w, h, (16, 16), [element_icon(k) for k in range(41)]),
    329774: lambda w, h, i: over(square(GOLD)(w, h), digit(1)(w, h)),
})


# The account storage: a tab icon per pane, the element slot's plain
# background and its element icons (the crafter page's look); the salvage
# window's choice icons and the guild services' icons (one sheet: 11 and 14
# cells) in the same look.
DRAW.update({
    277149: lambda w, h, i: cells(w, h, (32, 32), [profession_icon(2 * (k % 10)) for k in range(18)]),
    199313: lambda w, h, i: square(SLATE[2])(w, h),
    143027: lambda w, h, i: cells(w, h, (16, 16), [element_icon(k) for k in range(38)]),
    175137: lambda w, h, i: cells(w, h, (64, 64), [element_icon(k + 20) for k in range(14)]),
})


# The item slots' backgrounds: laid out on a grid of 260 x 256 (five cells of
# 52 x 64 a row) and scaled into the file, as the slots' image list reads
# them; cell 13, the selected one, in gold.
def slot_backgrounds(w, h, color):
    tones = [GOLD_LO if k == 13 else mix(color, SLATE[3], (k % 5) / 8) for k in range(20)]
    return cells(260, 256, (52, 64), [slot(tone) for tone in tones]).resize((w, h), Image.LANCZOS)


DRAW.update({
    157728: lambda w, h, i: slot_backgrounds(w, h, SLATE[1]),
    157726: lambda w, h, i: slot_backgrounds(w, h, mix(SLATE[1], RED, 0.3)),
})


# An item without a picture of its own: a query disc, and the mask that
# lets a dye tint the disc.
DRAW.update({
    54560: lambda w, h, i: disc(STEEL, scale=0.8, symbol=query)(w, h),
    54561: lambda w, h, i: disc(WHITE, rim=WHITE, scale=0.8)(w, h),
})


# The attribute buttons: lower, then raise, each normal, hovered, pushed and
# disabled; and the factions' icons.
DRAW.update({
    109042: lambda w, h, i: cells(w, h, (32, 32), [arrow(d, c, pressed=p) for d in ('down', 'up')
                                                   for c, p in ((STEEL, False), (GOLD_HI, False), (GOLD, True),
                                                                (STEEL_LO, False))]),
    191406: lambda w, h, i: disc(RED, scale=0.8)(w, h),
    191408: lambda w, h, i: disc(BLUE, scale=0.8)(w, h),
    191412: lambda w, h, i: disc(GOLD, scale=0.8)(w, h),
    369945: lambda w, h, i: disc(GREEN, scale=0.8)(w, h),
})


# The deck builder's toggle: a tab pointing at what a click shows, lit while
# hovered; checked while the descriptions are shown.
DRAW.update({
    277152: lambda w, h, i: cells(w, h, (64, 16), [arrow(d, c, pressed=d == 'down')
                                                   for d in ('up', 'down') for c in (STEEL, GOLD_HI)]),
})


# The NPC dialogue's option icons, large and small: a hue per option kind,
# each dim (unfocused) then lit (focused).
NPC_OPTION_HUES = [GOLD, BLUE, GREEN, RED, AMBER, STEEL, WHITE]


def npc_option_icons(w, h, cell, count):
    return cells(w, h, cell, [disc(mix(NPC_OPTION_HUES[k // 2 % len(NPC_OPTION_HUES)], SLATE[1], 0.45 if k % 2 == 0 else 0),
                                   rim=INK if k % 2 == 0 else GOLD_HI, scale=0.8) for k in range(count)])


DRAW.update({
    144536: lambda w, h, i: npc_option_icons(w, h, (32, 32), 26),
    144537: lambda w, h, i: npc_option_icons(w, h, (16, 16), 22),
})


def fading_band(w, h, color):
    """A band of colour, solid at its left end and fading out to the right."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    for x in range(w):
        d.line([(x, 0), (x, h - 1)], fill=rgba(color, int(200 * (1 - x / w))))
    return img


# The store's promotion page: a landscape banner with a gilt strip under it,
# the backdrop, the picture, the bullets and the highlight behind two texts;
# and the icon of the skill packs' skills.
DRAW.update({
    341300: region((46, 70, 112), (168, 168, 150), MEADOW, (0.7, 0.35, 14, (250, 236, 190))),
    296979: lambda w, h, i: panel(w, h, GOLD, BRONZE, alpha=255, radius=0),
    327189: lambda w, h, i: backdrop_panel(w, h, SLATE[2], i),
    327193: lambda w, h, i: disc(BLUE_HI, rim=GOLD, scale=0.9)(w, h),
    327191: lambda w, h, i: disc(GOLD, scale=0.6)(w, h),
    200548: lambda w, h, i: fading_band(w, h, BRONZE),
    398000: lambda w, h, i: panel(w, h, mix(BLUE, WHITE, 0.25), SLATE[1], alpha=255, radius=0),
})


# The score boxes' icons: 18 light discs of 52 x 52, nine a row, tinted by
# the team of the box; each its own shade so a capture tells them apart.
# The feat board's medals: gold, silver and bronze for the first three rows,
# and the tooltip's large ones, a fourth in steel for the other ranks.
MEDALS = (GOLD, (200, 204, 212), (176, 112, 64), STEEL)
DRAW.update({
    332780: lambda w, h, i: cells(w, h, (52, 52), [disc(mix(WHITE, STEEL, k / 24), scale=0.84,
                                                        symbol=(bang, query, info)[k % 3])
                                                   for k in range(18)]),
    193161: lambda w, h, i: cells(w, h, (32, 32), [disc(c, scale=0.9) for c in MEDALS[:3]]),
    193163: lambda w, h, i: cells(w, h, (64, 96), [disc(c, scale=0.9) for c in MEDALS]),
})
# The tabard designer: the emblem cell's frame, highlight and background;
# the arrow buttons, a doubled triangle for the large steps and a plus for
# the zoom; white guild emblems for the tint.
def emblem_cell_layout(w, h):
    frame_cell = blank(64, 64)
    outline(frame_cell, (0, 0, 64, 64), BRONZE)
    outline(frame_cell, (1, 1, 63, 63), GOLD_LO)
    return cells(w, h, (64, 64), [lambda cw, ch: frame_cell, lambda cw, ch: highlight(cw, ch, GOLD_HI),
                                  lambda cw, ch: panel(cw, ch, SLATE[2], SLATE[0])])


def doubled(direction, color, pressed):
    def paint(w, h):
        img = arrow(direction, color, pressed)(w, h)
        shift = 4 if direction == 'right' else -4
        return over(img, arrow(direction, color, pressed, box=False)(w, h), (shift, 0))
    return paint


def zoom(pressed):
    def paint(w, h):
        return shape(w, h, lambda d, s: (d.rounded_rectangle([0, 0, w * s - 1, h * s - 1], 2 * s,
                                                             fill=rgba(SLATE[0] if pressed else SLATE[2]),
                                                             outline=rgba(BRONZE), width=s),
                                         d.rectangle([w * s * 0.25, h * s * 0.45, w * s * 0.75, h * s * 0.55],
                                                     fill=rgba(GOLD_HI)),
                                         d.rectangle([w * s * 0.45, h * s * 0.25, w * s * 0.55, h * s * 0.75],
                                                     fill=rgba(GOLD_HI))))
    return paint


DRAW.update({
    61201: lambda w, h, i: emblem_cell_layout(w, h),
    111776: lambda w, h, i: cells(w, h, (21, 21), [doubled('left', GOLD_HI, False), doubled('left', GOLD, True),
                                                   arrow('left', GOLD_HI), arrow('left', GOLD, True),
                                                   arrow('right', GOLD_HI), arrow('right', GOLD, True),
                                                   doubled('right', GOLD_HI, False), doubled('right', GOLD, True),
                                                   zoom(False), zoom(True)]),
})
DRAW.update({file_id: (lambda k: lambda w, h, i: shape(w, h, lambda d, s: emblem(k, WHITE)(d, s, w, h)))(k)
             for k, file_id in enumerate(range(610000, 610004))})

# The book window: parchment pages, the spine, slot frames, the stamp of a
# missing page, the letter, the page-curl shades, the corner, the close and
# contents buttons, the page markers, the scroll bar parts, the book cursor
# and the synthetic books' page pictures and illustrations.
PARCHMENT = (236, 222, 186)
PARCHMENT_LO = (214, 194, 150)


def book_page(w, h, i):
    return panel(w, h, PARCHMENT, PARCHMENT_LO, alpha=255, edge=BRONZE, radius=0)


def book_buttons(color):
    return lambda w, h, i: cells(w, h, (64, 36), [lambda cw, ch, t=t: frame(cw, ch, mix(color, WHITE, t), color)
                                                   for t in (0.1, 0.35, 0.0)])


DRAW.update({
    332762: book_page,
    329763: lambda w, h, i: panel(w, h, (122, 74, 42), (84, 50, 28), alpha=255, radius=0),
    335309: lambda w, h, i: frame(w, h, PARCHMENT_LO, PARCHMENT, alpha=120),
    329742: book_page,
    329744: book_page,
    329765: lambda w, h, i: disc(RED, rim=GOLD_LO, scale=0.9)(w, h),
    329746: book_page,
    329768: lambda w, h, i: panel(w, h, WHITE, PARCHMENT, alpha=255, radius=0),
    332766: lambda w, h, i: fading_band(w, h, INK),
    332768: lambda w, h, i: fading_band(w, h, GOLD_LO),
    332770: lambda w, h, i: panel(w, h, PARCHMENT, GOLD, alpha=255, radius=0),
    329767: book_buttons(RED),
    332772: book_buttons(BLUE),
    329741: lambda w, h, i: cells(w, h, (32, 32), [square(c) for c in (GREEN, GOLD, STEEL) * 5]),
    329770: lambda w, h, i: cells(w, h, (16, 16), [arrow(d, GOLD_HI, p) for d, p in
                                                   (('up', False), ('down', False), ('up', True), ('down', True))]),
    329771: lambda w, h, i: panel(w, h, PARCHMENT_LO, PARCHMENT_LO, alpha=255, radius=0),
    329772: lambda w, h, i: frame(w, h, GOLD, BRONZE, border=1, radius=2),
    332773: book_page,
    332775: lambda w, h, i: frame(w, h, PARCHMENT_LO, PARCHMENT, alpha=160),
    9075: lambda w, h, i: cursor('hand'),
    134684: lambda w, h, i: cursor('arrow'),
    **{393216 + n: region(sky, (168, 168, 150), MEADOW, None) for n, sky in
       enumerate([(46, 70, 112), (96, 70, 96), (150, 170, 196), (170, 130, 84)])},
    394240: region((46, 70, 112), (168, 168, 150), DUSK, None),
    394241: region((64, 74, 96), (168, 168, 150), FROST, None),
})

# The map pictures of the first world: parchment with a coast, the
# satellite layer the same land in green with a grid, the detailed chunks
# around the local map land and water with a finer one; the chunks' soft
# edge, the clouds' overlay, the trail's dot and the followed agent's ring.
# The inventory's trash, its own-character backdrop and the visibility
# toggles; the skill tiles' class atlas and its empty cell.
SEA = (92, 124, 150)


def map_tile(land, water, seed, grid=4):
    """An opaque map picture: land on water and, with a grid, its lines laid
    over them (a picture the map lets show through would show the game
    behind the map). The parchment has none: magnified under the detailed
    view, each line of its texels would be a band along a chunk's edge."""
    def paint(w, h, i):
        img = blank(w, h)
        vgrad(img, (0, 0, w, h), water, mix(water, INK, 0.2), 255)
        rng = random.Random(seed + i)
        d = ImageDraw.Draw(img)
        for _ in range(3):
            cx, cy, r = rng.randint(0, w), rng.randint(0, h), rng.randint(w // 5, w // 2)
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=rgba(land))
        if grid:
            lines = blank(w, h)
            ld = ImageDraw.Draw(lines)
            for k in range(0, w, w // grid):
                ld.line([(k, 0), (k, h - 1)], fill=rgba(GOLD_LO, 70))
                ld.line([(0, k), (w - 1, k)], fill=rgba(GOLD_LO, 70))
            img.alpha_composite(lines)
        return noise(img, 5, seed + i)
    return paint


# The map's overlay takes its own colour away from the picture under it:
# a paper grain, nearly black, so the map keeps its hues.
def paper_grain(w, h, i):
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), (10, 12, 16), (18, 20, 26))
    return noise(img, 6, 7216)


# The world map's clouds: soft white puffs, seen through; the second
# layer takes its colour away from the map like the overlay.
def clouds(w, h, i):
    img = blank(w, h)
    rng = random.Random(7888 + i)
    d = ImageDraw.Draw(img)
    for _ in range(6):
        cx, cy, r = rng.randint(0, w), rng.randint(0, h), rng.randint(w // 10, w // 5)
        for k in range(4, 0, -1):
            d.ellipse([cx - r * k // 3, cy - r * k // 4, cx + r * k // 3, cy + r * k // 4],
                      fill=(255, 255, 255, 24 * (5 - k)))
    return img


def soft_edge(w, h, i):
    """The chunks' edge: read at (c, c) for a corner's explored share c, so
    its alpha rises along the diagonal from none at the top left (nothing
    explored) to whole at the bottom right (all of it), softly."""
    img = blank(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            t = (x + y) / (w + h - 2)
            px[x, y] = (255, 255, 255, int(round(255 * t * t * (3 - 2 * t))))
    return img


DRAW.update({
    **{701001 + n: map_tile(PARCHMENT, mix(PARCHMENT_LO, SEA, 0.5), 7100, grid=0) for n in range(32)},
    **{702001 + n: map_tile((96, 130, 72), SEA, 7200) for n in range(8)},
    **{700001 + 16 * y + x: map_tile((150, 186, 118), (128, 166, 196), 7000) for y in range(3) for x in range(3)},
    52024: soft_edge,
    72168: paper_grain,
    72304: paper_grain,
    78880: clouds,
    78881: clouds,
    66630: lambda w, h, i: disc(RED, rim=GOLD_LO, scale=0.6)(w, h),
    191421: lambda w, h, i: disc(BLUE, rim=GOLD_HI, scale=0.9)(w, h),
    122676: lambda w, h, i: over(square(STEEL_LO)(w, h), digit(0)(w, h)),
    134757: lambda w, h, i: backdrop_panel(w, h, SLATE[2], 134757),
    157730: lambda w, h, i: cells(w, h, (24, 24), [square(c) for c in (GREEN, STEEL, GOLD, RED) * 2]),
    157732: lambda w, h, i: cells(w, h, (24, 24), [square(SLATE[2]), square(SLATE[4])]),
    265556: lambda w, h, i: cells(w, h, (56, 56), [square(mix(c, SLATE[1], 0.3)) for c in
                                                   (GREEN, BLUE, RED, GOLD, STEEL, AMBER) * 3]),
    265559: lambda w, h, i: square(SLATE[1])(w, h),
})


def drop_button(state):
    """The 32 x 16 drop-down button: a small frame with its arrow at the right."""
    fills = {'normal': (SLATE[3], SLATE[1]), 'hovered': (SLATE[4], SLATE[2]), 'pushed': (SLATE[1], SLATE[3]),
             'disabled': (SLATE[1], SLATE[1])}
    def paint(w, h):
        top, bottom = fills[state]
        edge = STEEL_LO if state == 'disabled' else BRONZE
        light, dark = (GOLD_LO, GOLD_HI) if state == 'pushed' else (GOLD_HI, GOLD_LO)
        color = STEEL if state == 'disabled' else GOLD_HI
        return over(frame(w, h, top, bottom, edge=edge, light=light, dark=dark, border=1, radius=2),
                    arrow('down', color, pressed=state == 'pushed', box=False)(h, h), (w - h - 1, 0))
    return paint


DRAW.update({976000 + n: (lambda k: lambda w, h, i: drop_button(k)(w, h))(k)
             for n, k in enumerate(('normal', 'hovered', 'pushed', 'disabled'))})


def tab_bar(w, h):
    """The store's category bar: a band that darkens downward under a gold rule."""
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), mix(SLATE[2], BLUE, 0.2), SLATE[0], 230)
    d = ImageDraw.Draw(img)
    d.line([(0, 0), (w - 1, 0)], fill=rgba(GOLD))
    d.line([(0, 1), (w - 1, 1)], fill=rgba(GOLD_LO))
    d.line([(0, h - 1), (w - 1, h - 1)], fill=rgba(INK))
    return img


DRAW[976010] = lambda w, h, i: tab_bar(w, h)


def taper(img, ends):
    """Fades the image out over its first and last `ends` columns."""
    w, h = img.size
    px = img.load()
    for x in list(range(ends)) + list(range(w - ends, w)):
        t = (min(x, w - 1 - x) + 0.5) / ends
        for y in range(h):
            r, g, b, a = px[x, y]
            px[x, y] = (r, g, b, int(a * t))
    return img


def decor_plate(w, h):
    """The decorative frame's divider, and the plate behind a header row:
    gold-edged slate whose edge rows keep their size as it stretches."""
    img = blank(w, h)
    vgrad(img, (0, 0, w, h), SLATE[2], SLATE[0], 230)
    d = ImageDraw.Draw(img)
    for y, color in ((0, INK), (1, GOLD_HI), (2, GOLD_LO), (h - 3, GOLD_LO), (h - 2, GOLD), (h - 1, INK)):
        d.line([(0, y), (w - 1, y)], fill=rgba(color))
    return taper(img, w // 4)


def decor_rule(w, h):
    """Two thin ruled lines, as across a page."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    for y, color in ((h // 4, BRONZE), (h - 1 - h // 4, GOLD_LO)):
        d.line([(0, y), (w - 1, y)], fill=rgba(color))
    return taper(img, w // 4)


def decor_gap(w, h):
    """A faint line across the gap between two lists."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    d.line([(0, h // 2 - 1), (w - 1, h // 2 - 1)], fill=rgba(STEEL, 150))
    d.line([(0, h // 2), (w - 1, h // 2)], fill=rgba(INK, 150))
    return taper(img, w // 4)


DRAW.update({976020: lambda w, h, i: decor_plate(w, h), 976021: lambda w, h, i: decor_rule(w, h),
             976022: lambda w, h, i: groove(w, h), 976023: lambda w, h, i: decor_gap(w, h)})


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit('usage: uiartdraw.py SOURCE PACK [PREVIEW.png]')
    drawn, seen = [], set()
    for number, file_id, w, h in read_source(argv[1]):
        if file_id in seen:
            sys.exit(f'{argv[1]}:{number}: art {file_id} listed twice')
        if file_id not in DRAW:
            sys.exit(f'{argv[1]}:{number}: art {file_id} has no drawing')
        seen.add(file_id)
        img = DRAW[file_id](w, h, file_id)
        if img.size != (w, h) or img.mode != 'RGBA':
            sys.exit(f'{argv[1]}:{number}: art {file_id} drawn as {img.size} {img.mode}')
        drawn.append((file_id, img))
    pack(drawn, argv[2])
    if len(argv) == 4:
        preview(drawn, argv[3])


if __name__ == '__main__':
    main(sys.argv)
