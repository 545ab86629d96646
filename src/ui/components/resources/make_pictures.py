#!/usr/bin/env python3
"""Writes the pictures of the module's window: the five toolbar pictures as
Windows bitmaps and the application icon "PIJL" as an icon file.

All pictures are drawn here from simple shapes, so this script is their
source. The files it writes are kept in the repository next to it, so a
build needs no Python; run it again after changing a picture:

    python3 make_pictures.py            (writes into this script's folder)
    python3 make_pictures.py <folder>

The toolbar shows each picture with the colour of its bottom-left pixel
drawn transparent, so every picture has its background colour there.
"""

import math
import os
import struct
import sys

# The 16 colours of the standard Windows palette, in index order.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


class Canvas:
    """A grid of colours (RGB tuples), row 0 at the top. A shape covers the
    pixels whose centres lie inside it."""

    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def cover(self, inside, colour):
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = colour

    def rect(self, left, top, right, bottom, colour):
        """Inclusive pixel bounds."""
        self.cover(lambda x, y: left <= x - 0.5 <= right and top <= y - 0.5 <= bottom, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.cover(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            n = len(points)
            for i in range(n):
                (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
                if (y1 > y) != (y2 > y):
                    if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                        result = not result
            return result
        self.cover(inside, colour)

    def line(self, x1, y1, x2, y2, thickness, colour):
        def inside(x, y):
            dx, dy = x2 - x1, y2 - y1
            length2 = dx * dx + dy * dy
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
            px, py = x1 + t * dx, y1 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (thickness / 2.0) ** 2
        self.cover(inside, colour)

    def arc(self, cx, cy, r_inner, r_outer, start_deg, end_deg, colour):
        """A ring from start to end angle, counter-clockwise, 0 degrees to the
        right, y upwards as on paper."""
        def inside(x, y):
            r = math.hypot(x - cx, y - cy)
            if not r_inner <= r <= r_outer:
                return False
            angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
            span = (end_deg - start_deg) % 360
            return (angle - start_deg) % 360 <= span
        self.cover(inside, colour)

    def colours(self):
        seen = []
        for row in self.pixels:
            for c in row:
                if c not in seen:
                    seen.append(c)
        return seen


def bitmap_info(width, height, bits, colours_used, image_size):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size, 2835, 2835,
                       colours_used, 0)


def rows_bottom_up(canvas):
    return list(reversed(canvas.pixels))


def write_bmp_8(canvas, path, palette_size):
    """8 bits per pixel with a palette of palette_size entries (16 or 256)."""
    used = canvas.colours()
    if palette_size == 16:
        palette = list(VGA16)
        for c in used:
            if c not in palette:
                raise ValueError('%s: colour %s is not one of the 16' % (path, c))
    else:
        palette = used + [(0, 0, 0)] * (palette_size - len(used))
        if len(palette) > palette_size:
            raise ValueError('%s: too many colours' % path)
    stride = (canvas.width + 3) // 4 * 4
    pixels = bytearray()
    for row in rows_bottom_up(canvas):
        line = bytes(palette.index(c) for c in row)
        pixels += line + b'\0' * (stride - len(line))
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(header + bitmap_info(canvas.width, canvas.height, 8, palette_size, len(pixels))
                + table + pixels)


def write_bmp_24(canvas, path):
    stride = (canvas.width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in rows_bottom_up(canvas):
        line = b''.join(struct.pack('<BBB', b, g, r) for (r, g, b) in row)
        pixels += line + b'\0' * (stride - len(line))
    offset = 14 + 40
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(header + bitmap_info(canvas.width, canvas.height, 24, 0, len(pixels)) + pixels)


def write_ico_4(canvas, path):
    """One 16-colour image, fully opaque: 22 + 40 + 64 + 128 + 64 bytes."""
    assert canvas.width == 16 and canvas.height == 16
    xor = bytearray()
    for row in rows_bottom_up(canvas):
        indexes = [VGA16.index(c) for c in row]
        for i in range(0, 16, 2):
            xor.append(indexes[i] << 4 | indexes[i + 1])
    mask = bytes(4 * 16)  # 16 rows of 16 bits, padded to 32: all opaque
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in VGA16)
    image = (struct.pack('<IiiHHIIiiII', 40, 16, 32, 1, 4, 0, len(xor) + len(mask), 0, 0, 0, 0)
             + table + bytes(xor) + mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 16, 16, 16, 0, 1, 4,
                                                           len(image), 22)
    data = directory + image
    assert len(data) == 318, len(data)
    with open(path, 'wb') as f:
        f.write(data)


MAGENTA = (255, 0, 255)


def euro():
    """A blue euro sign on white, 44 x 32."""
    white, blue = (255, 255, 255), (0, 0, 200)
    c = Canvas(44, 32, white)
    c.arc(24, 16, 8.5, 12.5, 45, 315, blue)
    c.rect(8, 11, 25, 12, blue)
    c.rect(8, 18, 25, 19, blue)
    return c


def prullenbak():
    """A grey waste bin with a blue recycling arrow, 32 x 32."""
    grey, dark, light, blue = (150, 150, 150), (90, 90, 90), (200, 200, 200), (0, 70, 220)
    c = Canvas(32, 32, MAGENTA)
    c.polygon([(6, 9), (26, 9), (24, 30), (8, 30)], grey)
    for x in (10, 16, 22):
        c.line(x, 11, x - (x - 16) * 0.1, 28, 1.2, light)
    c.rect(4, 5, 27, 8, dark)
    c.rect(13, 2, 18, 4, dark)
    c.arc(16, 19.5, 3.5, 5.8, 100, 350, blue)
    c.polygon([(18.5, 10.5), (23.5, 15), (17.5, 17)], blue)
    return c


def rekenmachine():
    """A pocket calculator with a cyan body and a yellow display, 32 x 32, in
    the 16 standard colours."""
    black, cyan, yellow, white, grey, teal = (VGA16[0], VGA16[14], VGA16[11], VGA16[15], VGA16[8],
                                              VGA16[6])
    c = Canvas(32, 32, MAGENTA)
    c.rect(6, 1, 25, 30, teal)
    c.rect(7, 2, 24, 29, cyan)
    c.rect(9, 4, 22, 10, black)
    c.rect(10, 5, 21, 9, yellow)
    c.rect(17, 6, 20, 8, black)
    for row in range(4):
        for col in range(4):
            left, top = 9 + col * 4, 13 + row * 4
            c.rect(left, top, left + 2, top + 2, white if (row, col) != (3, 3) else grey)
    return c


def gezicht(hair, long_hair, eyes, lips):
    skin, dark = (245, 205, 165), (60, 40, 30)
    c = Canvas(32, 32, MAGENTA)
    if long_hair:
        c.ellipse(16, 16, 13, 15, hair)
        c.rect(4, 16, 27, 31, hair)
    c.rect(9, 27, 22, 31, skin)  # neck
    c.ellipse(6.5, 17, 2, 3, skin)
    c.ellipse(25.5, 17, 2, 3, skin)
    c.ellipse(16, 17, 9, 11.5, skin)
    if long_hair:
        c.ellipse(16, 8, 10, 5.5, hair)
        c.polygon([(6, 8), (11, 8), (7, 20)], hair)
        c.polygon([(21, 8), (26, 8), (25, 20)], hair)
    else:
        c.ellipse(16, 8.5, 9.5, 5, hair)
        c.rect(6, 8, 8, 13, hair)
        c.rect(24, 8, 26, 13, hair)
    c.rect(11, 15, 13, 16, eyes)
    c.rect(19, 15, 21, 16, eyes)
    c.line(16, 17, 15, 21, 1.2, (200, 150, 120))
    c.line(13, 24, 19, 24, 1.5 if long_hair else 1.0, lips)
    if not long_hair:
        c.rect(8, 29, 23, 31, (40, 70, 160))  # shirt collar
    c.pixels[31][0] = MAGENTA
    return c


def man():
    """A man's face with short dark hair, 32 x 32."""
    return gezicht(hair=(70, 45, 20), long_hair=False, eyes=(40, 40, 40), lips=(150, 60, 50))


def vrouw():
    """A woman's face with long blond hair, 32 x 32."""
    return gezicht(hair=(250, 215, 70), long_hair=True, eyes=(30, 90, 200), lips=(210, 30, 50))


def pijl():
    """The application icon: a yellow triangle pointing right on black."""
    c = Canvas(16, 16, VGA16[0])
    c.polygon([(3, 1.5), (3, 14.5), (14, 8)], VGA16[11])
    return c


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_bmp_8(euro(), os.path.join(folder, 'euro.bmp'), 256)
    write_bmp_24(prullenbak(), os.path.join(folder, 'prullenbak.bmp'))
    write_bmp_8(rekenmachine(), os.path.join(folder, 'rekenmachine.bmp'), 16)
    write_bmp_8(man(), os.path.join(folder, 'man.bmp'), 256)
    write_bmp_8(vrouw(), os.path.join(folder, 'vrouw.bmp'), 256)
    write_ico_4(pijl(), os.path.join(folder, 'pijl.ico'))


if __name__ == '__main__':
    main()
