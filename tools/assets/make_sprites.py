#!/usr/bin/python3
"""Makes the UI's sprites (content/assets/sprites/*.png) and their Sprite
assets (content/assets/sprites/*.yaml).

Run with Debian's Python, which has PIL:  /usr/bin/python3 tools/assets/make_sprites.py
Each icon is drawn at four times its size and scaled down for smooth edges.
Icons are drawn in their own colours; an Image's colour still tints them.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "assets", "sprites")
S = 4  # supersampling

BLUE = (70, 130, 255)
RED = (255, 70, 60)
BONE = (236, 230, 216)
DARK = (10, 10, 14, 170)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.img = Image.new("RGBA", (size * S, size * S), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def p(self, *xy):  # points in 0..1 of the icon
        return [v * self.size * S for v in xy]

    def done(self):
        return self.img.resize((self.size, self.size), Image.LANCZOS)


def ring_button(c, colour, fill=DARK):
    c.d.ellipse(c.p(0.04, 0.04, 0.96, 0.96), fill=fill)
    c.d.ellipse(c.p(0.04, 0.04, 0.96, 0.96), outline=colour + (255,), width=int(0.05 * c.size * S))


def palm(c, colour, cx=0.5, cy=0.54, k=1.0):
    """An open hand, palm forward."""
    col = colour + (255,)
    w = 0.085 * k
    fingers = [(-0.17, 0.24), (-0.06, 0.30), (0.05, 0.29), (0.15, 0.22)]
    for dx, h in fingers:
        x = cx + dx * k
        c.d.rounded_rectangle(c.p(x - w / 2, cy - h * k - 0.02, x + w / 2, cy + 0.02),
                              radius=w / 2 * c.size * S, fill=col)
    c.d.rounded_rectangle(c.p(cx - 0.22 * k, cy - 0.06 * k, cx + 0.2 * k, cy + 0.2 * k),
                          radius=0.09 * k * c.size * S, fill=col)
    # the thumb, tilted out to the side
    thumb = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
    td = ImageDraw.Draw(thumb)
    td.rounded_rectangle(c.p(cx + 0.12 * k, cy - 0.04 * k, cx + 0.12 * k + w, cy + 0.17 * k),
                         radius=w / 2 * c.size * S, fill=col)
    # PIL turns counter-clockwise on screen: the tip leans out to the right.
    thumb = thumb.rotate(-42, center=tuple(c.p(cx + 0.16 * k, cy + 0.17 * k)), resample=Image.BICUBIC)
    c.img.alpha_composite(thumb)


def hand_button(colour):
    c = Canvas(256)
    ring_button(c, colour)
    palm(c, tuple(min(255, int(v * 0.5 + 128)) for v in colour), k=0.95)
    return c.done()


def release():
    c = Canvas(256)
    ring_button(c, BONE)
    palm(c, BONE, k=0.8, cy=0.58)
    # lines flying off the fingertips: letting go
    for a in (-60, -30, 0, 30, 60):
        r = math.radians(a - 90)
        x0, y0 = 0.5 + 0.30 * math.cos(r), 0.36 + 0.30 * math.sin(r)
        x1, y1 = 0.5 + 0.40 * math.cos(r), 0.36 + 0.40 * math.sin(r)
        c.d.line(c.p(x0, y0, x1, y1), fill=BONE + (255,), width=int(0.035 * c.size * S))
    return c.done()


def chevron(c, cx, cy, up, size=0.2, colour=BONE):
    dy = -size if up else size
    c.d.line(c.p(cx - size, cy - dy / 2, cx, cy + dy / 2, cx + size, cy - dy / 2),
             fill=colour + (255,), width=int(0.07 * c.size * S), joint="curve")


def jump():
    c = Canvas(256)
    ring_button(c, BONE)
    chevron(c, 0.5, 0.40, True)
    chevron(c, 0.5, 0.60, True)
    return c.done()


def crouch():
    c = Canvas(256)
    ring_button(c, BONE)
    chevron(c, 0.5, 0.42, False)
    c.d.rounded_rectangle(c.p(0.28, 0.64, 0.72, 0.70), radius=0.03 * c.size * S,
                          fill=BONE + (255,))
    return c.done()


def interact():
    c = Canvas(256)
    ring_button(c, (230, 190, 80))
    palm(c, (240, 210, 120), k=0.85, cy=0.58)
    return c.done()


def pause():
    c = Canvas(256)
    ring_button(c, BONE)
    for x in (0.37, 0.55):
        c.d.rounded_rectangle(c.p(x, 0.3, x + 0.08, 0.7), radius=0.02 * c.size * S,
                              fill=BONE + (255,))
    return c.done()


def lock():
    c = Canvas(256)
    gold = (214, 178, 70, 255)
    shade = (120, 92, 30, 255)
    c.d.arc(c.p(0.3, 0.12, 0.7, 0.56), 180, 360, fill=gold, width=int(0.08 * c.size * S))
    c.d.line(c.p(0.34, 0.34, 0.34, 0.46), fill=gold, width=int(0.08 * c.size * S))
    c.d.line(c.p(0.66, 0.34, 0.66, 0.46), fill=gold, width=int(0.08 * c.size * S))
    c.d.rounded_rectangle(c.p(0.2, 0.44, 0.8, 0.9), radius=0.07 * c.size * S, fill=gold)
    c.d.rounded_rectangle(c.p(0.2, 0.44, 0.8, 0.9), radius=0.07 * c.size * S, outline=shade,
                          width=int(0.02 * c.size * S))
    c.d.ellipse(c.p(0.44, 0.56, 0.56, 0.68), fill=(40, 30, 10, 255))
    c.d.polygon(c.p(0.47, 0.64, 0.53, 0.64, 0.55, 0.8, 0.45, 0.8), fill=(40, 30, 10, 255))
    return c.done()


def chapter_frame():
    """A worn steel frame around a dark, slightly see-through inside."""
    w, h = 320, 200
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w * S - 1, h * S - 1), fill=(18, 18, 22, 235))
    for i in range(h * S):  # a faint vertical gradient
        a = int(40 * i / (h * S))
        d.line((0, i, w * S, i), fill=(30 + a // 3, 28 + a // 3, 30 + a // 4, 235))
    b = 6 * S
    d.rectangle((0, 0, w * S - 1, h * S - 1), outline=(120, 112, 100, 255), width=b)
    d.rectangle((b, b, w * S - 1 - b, h * S - 1 - b), outline=(50, 46, 42, 255), width=S * 2)
    for x, y in ((4, 4), (w - 10, 4), (4, h - 10), (w - 10, h - 10)):
        d.ellipse((x * S, y * S, (x + 6) * S, (y + 6) * S), fill=(170, 160, 140, 255))
    return img.resize((w, h), Image.LANCZOS)


def panel():
    """A rounded dark panel for buttons and boxes."""
    w, h = 256, 128
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w * S - 1, h * S - 1), radius=18 * S, fill=(255, 255, 255, 255))
    d.rounded_rectangle((3 * S, 3 * S, w * S - 1 - 3 * S, h * S - 1 - 3 * S), radius=15 * S,
                        outline=(200, 200, 200, 255), width=2 * S)
    return img.resize((w, h), Image.LANCZOS)


def aim():
    c = Canvas(64)
    c.d.ellipse(c.p(0.2, 0.2, 0.8, 0.8), outline=(255, 255, 255, 150), width=int(0.06 * 64 * S))
    c.d.ellipse(c.p(0.43, 0.43, 0.57, 0.57), fill=(255, 255, 255, 230))
    return c.done()


SPRITES = {
    "hand_blue": lambda: hand_button(BLUE),
    "hand_red": lambda: hand_button(RED),
    "release": release,
    "jump": jump,
    "crouch": crouch,
    "interact": interact,
    "pause": pause,
    "lock": lock,
    "chapter_frame": chapter_frame,
    "panel": panel,
    "aim": aim,
}


def main(out, names):
    os.makedirs(out, exist_ok=True)
    for name in names or sorted(SPRITES):
        SPRITES[name]().save(os.path.join(out, name + ".png"), optimize=True)
        with open(os.path.join(out, name + ".yaml"), "w") as f:
            f.write("type: Sprite\nfields: {texture: sprites/%s.png}\n" % name)
        print("sprites/" + name)


if __name__ == "__main__":
    args = sys.argv[1:]
    out = OUT
    if args[:1] == ["--out"]:
        out, args = args[1], args[2:]
    main(out, args)
