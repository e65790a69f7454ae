#!/usr/bin/python3
"""Makes the level's surface textures (content/assets/textures/*.png).

Run with Debian's Python, which has PIL:  /usr/bin/python3 tools/assets/make_textures.py
Every texture tiles seamlessly (its noise lives on a wrapped lattice) and the
output is the same on every run (fixed seeds), so regenerating changes no file
unless this script changed.
"""

import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SIZE = 256
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "assets",
                   "textures")


def noise(cells, seed, size=SIZE):
    """Smooth value noise that tiles: a random grid of cells x cells, tiled
    3 x 3, scaled up bicubically and cut from the middle."""
    rng = random.Random(seed)
    grid = Image.new("L", (cells, cells))
    grid.putdata([rng.randrange(256) for _ in range(cells * cells)])
    big = Image.new("L", (cells * 3, cells * 3))
    for i in range(3):
        for j in range(3):
            big.paste(grid, (i * cells, j * cells))
    big = big.resize((size * 3, size * 3), Image.BICUBIC)
    return big.crop((size, size, 2 * size, 2 * size))


def fbm(seed, octaves=5, base=4, size=SIZE, gain=0.55):
    """Octaves of noise added with falling weight, stretched to 0..255."""
    acc = [0.0] * (size * size)
    weight, total = 1.0, 0.0
    for o in range(octaves):
        layer = noise(base << o, seed * 31 + o, size).getdata()
        for i, v in enumerate(layer):
            acc[i] += v * weight
        total += weight
        weight *= gain
    lo, hi = min(acc), max(acc)
    img = Image.new("L", (size, size))
    img.putdata([int(255 * (v - lo) / (hi - lo + 1e-9)) for v in acc])
    return img


def ramp(gray, dark, light):
    """Colours a grey image between two RGB colours."""
    return Image.merge("RGB", [gray.point(lambda v, a=dark[c], b=light[c]: int(a + (b - a) * v / 255))
                               for c in range(3)])


def speckle(img, seed, count, dark=True, radius=1):
    rng = random.Random(seed)
    d = ImageDraw.Draw(img)
    for _ in range(count):
        x, y = rng.randrange(SIZE), rng.randrange(SIZE)
        v = rng.randrange(35, 80) if dark else rng.randrange(150, 190)
        r = rng.choice([0, radius])
        d.ellipse((x - r, y - r, x + r, y + r), fill=(v, v, v))
    return img


def cracks(img, seed, count, colour=(30, 30, 30)):
    """Thin random-walk cracks, wrapped at the edges so they tile."""
    rng = random.Random(seed)
    d = ImageDraw.Draw(img)
    for _ in range(count):
        x, y = rng.uniform(0, SIZE), rng.uniform(0, SIZE)
        a = rng.uniform(0, 2 * math.pi)
        for _ in range(rng.randrange(20, 60)):
            a += rng.uniform(-0.6, 0.6)
            nx, ny = x + 3 * math.cos(a), y + 3 * math.sin(a)
            for ox in (-SIZE, 0, SIZE):
                for oy in (-SIZE, 0, SIZE):
                    d.line((x + ox, y + oy, nx + ox, ny + oy), fill=colour, width=1)
            x, y = nx % SIZE, ny % SIZE
    return img


def multiply(img, gray, strength):
    """Darkens `img` where `gray` is dark, by up to `strength`."""
    m = gray.point(lambda v: int(255 - strength * (255 - v)))
    return ImageChops.multiply(img, Image.merge("RGB", [m, m, m]))


def concrete(seed=1, dark=(92, 90, 86), light=(170, 166, 158)):
    img = ramp(fbm(seed), dark, light)
    img = multiply(img, fbm(seed + 7, octaves=3, base=2), 0.35)  # stains
    img = speckle(img, seed, 300)  # pores; no light flecks, which read as stars in the dark
    return cracks(img, seed + 2, 3, colour=(55, 53, 50))


def tiles(seed=3, n=4, tile=(196, 200, 192), grout=(70, 68, 62)):
    img = Image.new("RGB", (SIZE, SIZE), grout)
    d = ImageDraw.Draw(img)
    rng = random.Random(seed)
    step = SIZE // n
    for i in range(n):
        for j in range(n):
            k = rng.randrange(-14, 10)
            d.rectangle((i * step + 2, j * step + 2, (i + 1) * step - 3, (j + 1) * step - 3),
                        fill=tuple(max(0, c + k) for c in tile))
    img = multiply(img, fbm(seed + 5, octaves=4, base=4), 0.45)  # grime
    for _ in range(3):  # a few cracked tiles
        x, y = rng.randrange(n) * step, rng.randrange(n) * step
        d.line((x + rng.randrange(step), y + 2, x + rng.randrange(step), y + step - 3),
               fill=(80, 78, 72), width=1)
    return speckle(img, seed, 200)


def brick(seed=4, rows=10, per_row=4):
    mortar = (88, 84, 78)
    img = Image.new("RGB", (SIZE, SIZE), mortar)
    d = ImageDraw.Draw(img)
    rng = random.Random(seed)
    h = SIZE / rows
    w = SIZE / per_row
    for r in range(rows):
        off = (w / 2) * (r % 2)
        for c in range(-1, per_row + 1):
            x0 = c * w + off
            base = (rng.randrange(110, 150), rng.randrange(45, 62), rng.randrange(32, 44))
            box = (x0 + 2, r * h + 2, x0 + w - 2, (r + 1) * h - 2)
            d.rectangle(box, fill=base)
    img = multiply(img, fbm(seed + 9, octaves=5, base=8), 0.5)
    return speckle(img, seed, 500)


def wood(seed=5, planks=4):
    grain = noise(8, seed).resize((SIZE, SIZE))
    rng = random.Random(seed)
    px = []
    g = grain.load()
    streak = noise(64, seed + 1).resize((SIZE * 4, SIZE), Image.BICUBIC).crop((0, 0, SIZE, SIZE))
    s = streak.load()
    for y in range(SIZE):
        for x in range(SIZE):
            ring = math.sin((y * 0.5 + g[x, y] * 0.04) + math.sin(x * 2 * math.pi / SIZE) * 0.8)
            v = 0.55 + 0.08 * ring + 0.35 * (s[x, y] / 255 - 0.5)
            px.append(max(0, min(255, int(v * 255))))
    gray = Image.new("L", (SIZE, SIZE))
    gray.putdata(px)
    img = ramp(gray, (62, 38, 20), (150, 100, 58))
    d = ImageDraw.Draw(img)
    step = SIZE // planks
    for p in range(planks):
        d.line((0, p * step, SIZE, p * step), fill=(35, 22, 12), width=2)
        x = rng.randrange(SIZE)
        d.line((x, p * step, x, (p + 1) * step), fill=(40, 25, 14), width=2)
    return multiply(img, fbm(seed + 3, octaves=3, base=2), 0.3)


def rust(seed=6):
    img = ramp(fbm(seed, octaves=6, base=4), (70, 30, 14), (170, 85, 40))
    pits = fbm(seed + 1, octaves=4, base=16).point(lambda v: 255 if v > 90 else int(v * 2.5))
    img = multiply(img, pits, 0.6)
    flakes = fbm(seed + 2, octaves=4, base=8).point(lambda v: 255 if v < 170 else 120)
    return multiply(img, flakes, 0.3)


def metal(seed=7, tint=(150, 152, 156)):
    streak = noise(128, seed).resize((SIZE * 8, SIZE), Image.BICUBIC).crop((0, 0, SIZE, SIZE))
    img = ramp(streak, tuple(int(c * 0.72) for c in tint), tint)
    img = multiply(img, fbm(seed + 1, octaves=3, base=2), 0.25)
    rng = random.Random(seed)
    d = ImageDraw.Draw(img)
    for _ in range(40):  # scratches
        x, y = rng.randrange(SIZE), rng.randrange(SIZE)
        a = rng.uniform(-0.4, 0.4)
        length = rng.randrange(8, 40)
        v = rng.randrange(170, 210)
        d.line((x, y, x + length * math.cos(a), y + length * math.sin(a)), fill=(v, v, v))
    return img


def elevator(seed=8):
    img = metal(seed, tint=(140, 142, 138))
    d = ImageDraw.Draw(img)
    step = SIZE // 2
    for i in range(2):
        for j in range(2):
            x0, y0 = i * step, j * step
            d.rectangle((x0, y0, x0 + step - 1, y0 + step - 1), outline=(60, 60, 58), width=2)
            for cx, cy in ((8, 8), (step - 9, 8), (8, step - 9), (step - 9, step - 9)):
                d.ellipse((x0 + cx - 3, y0 + cy - 3, x0 + cx + 3, y0 + cy + 3), fill=(185, 185, 180),
                          outline=(70, 70, 68))
    return multiply(img, fbm(seed + 4, octaves=4, base=4), 0.35)


def grime(seed=9):
    img = ramp(fbm(seed, octaves=6, base=4), (30, 32, 22), (100, 96, 70))
    drips = noise(32, seed + 1).resize((SIZE, SIZE * 6), Image.BICUBIC).crop((0, 0, SIZE, SIZE))
    return multiply(img, drips, 0.5)


def fabric(seed=10):
    img = Image.new("RGB", (SIZE, SIZE))
    px = img.load()
    for y in range(SIZE):
        for x in range(SIZE):
            weave = ((x // 2 + y // 2) % 2) * 18 + (x % 2) * 6
            px[x, y] = (110 + weave, 98 + weave, 70 + weave)
    return multiply(img, fbm(seed, octaves=4, base=4), 0.45)


def ground(seed=11):
    img = ramp(fbm(seed, octaves=6, base=4), (40, 34, 26), (112, 98, 78))
    img = speckle(img, seed, 900, dark=True, radius=1)
    img = speckle(img, seed + 1, 200, dark=False, radius=1)
    return multiply(img, fbm(seed + 2, octaves=3, base=2), 0.4)


def floor(seed=12):
    """Worn square tiles, 2 x 2 to a repeat, scuffed and stained."""
    img = tiles(seed, n=2, tile=(120, 116, 106), grout=(50, 48, 44))
    img = multiply(img, fbm(seed + 3, octaves=5, base=4), 0.5)
    return cracks(img, seed + 4, 4, colour=(60, 57, 52))


def water(seed=13):
    ripple = noise(16, seed).resize((SIZE, SIZE))
    img = ramp(ripple, (18, 34, 40), (60, 92, 100))
    return multiply(img, fbm(seed + 1, octaves=4, base=8), 0.4)


def rope(seed=14):
    img = Image.new("RGB", (SIZE, SIZE))
    px = img.load()
    for y in range(SIZE):
        for x in range(SIZE):
            t = math.sin((x + y) * 2 * math.pi / 32)
            v = 0.65 + 0.35 * t
            px[x, y] = (int(150 * v), int(124 * v), int(80 * v))
    return multiply(img, fbm(seed, octaves=4, base=8), 0.3)


def monster(seed=15):
    skin = ramp(fbm(seed, octaves=6, base=4), (80, 70, 66), (160, 146, 136))
    veins = fbm(seed + 1, octaves=5, base=8).point(lambda v: 120 if 120 < v < 132 else 255)
    img = multiply(skin, veins.filter(ImageFilter.GaussianBlur(1)), 0.6)
    return multiply(img, fbm(seed + 2, octaves=3, base=4), 0.35)


def glass(seed=16):
    smudge = fbm(seed, octaves=5, base=4).point(lambda v: 200 + v // 5)
    return Image.merge("RGB", [smudge, smudge, smudge])


TEXTURES = {
    "concrete": concrete,
    "concrete_dark": lambda: concrete(21, dark=(44, 44, 44), light=(96, 94, 90)),
    "tiles": tiles,
    "brick": brick,
    "wood": wood,
    "rust": rust,
    "metal": metal,
    "elevator": elevator,
    "grime": grime,
    "fabric": fabric,
    "ground": ground,
    "floor": floor,
    "water": water,
    "rope": rope,
    "monster": monster,
    "glass": glass,
}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name in names or sorted(TEXTURES):
        img = TEXTURES[name]()
        img.save(os.path.join(OUT, name + ".png"), optimize=True)
        print("textures/" + name + ".png")


if __name__ == "__main__":
    main(sys.argv[1:])
