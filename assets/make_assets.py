#!/usr/bin/env python3
"""Draws the program icon and the main window's picture from scratch.

Writes quorvel.ico (16, 32 and 48 pixels in 16 colours, and 256 pixels as a PNG, which is how
Windows takes its largest images), quorvel-16.png and quorvel-32.png (the same
images, which the running program and the desktop icon theme use), quorvel-64.png,
quorvel-128.png and quorvel.svg (the same drawing, for software centres and large icon sizes)
and picture.bmp (227x121, 256-colour palette).
Only the standard library is used; run it again to rebuild the files.
"""
import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The classic 16-colour palette.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GREY, YELLOW, BLUE, WHITE = 0, 4, 7, 8, 11, 12, 15


def icon_pixels(size):
    """A rounded navy tile with a yellow Q whose tail runs off like a road. None is transparent."""
    scale = size / 32.0
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            cx, cy = (x + 0.5) / scale, (y + 0.5) / scale
            corner = 6.0
            dx = max(corner - cx, 0.0, cx - (32 - corner))
            dy = max(corner - cy, 0.0, cy - (32 - corner))
            if dx * dx + dy * dy > corner * corner:
                row.append(None)
                continue
            r = math.hypot(cx - 15.0, cy - 14.5)
            on_tail = abs((cx - 15.0) - (cy - 14.5)) < 2.2 and 17.0 < cx < 28.0 and cy < 28.5
            if 7.0 <= r <= 11.0 or on_tail:
                row.append(YELLOW)
            elif 6.0 <= r < 7.0 or 11.0 < r <= 12.0:
                row.append(GREY)
            elif cx < 2.0 or cy < 2.0:
                row.append(BLUE)
            else:
                row.append(NAVY)
        pixels.append(row)
    return pixels


def svg_icon():
    """The icon's drawing as shapes, on the same 32-unit grid as icon_pixels, in the same order:
    the navy tile with its blue top and left edges, the grey-edged ring, the road-like tail."""
    def colour(index):
        return "#%02x%02x%02x" % PALETTE16[index]
    # The tail: within 2.2 of the diagonal through the ring's centre, from x 17 to 28, above 28.5.
    tail = "17,14.3 28,25.3 28,28.5 26.8,28.5 17,18.7"
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 32 32">
  <clipPath id="tile"><rect width="32" height="32" rx="6"/></clipPath>
  <g clip-path="url(#tile)">
    <rect width="32" height="32" fill="{colour(NAVY)}"/>
    <rect width="32" height="2" fill="{colour(BLUE)}"/>
    <rect width="2" height="32" fill="{colour(BLUE)}"/>
    <circle cx="15" cy="14.5" r="9" fill="none" stroke="{colour(GREY)}" stroke-width="6"/>
    <circle cx="15" cy="14.5" r="9" fill="none" stroke="{colour(YELLOW)}" stroke-width="4"/>
    <polygon points="{tail}" fill="{colour(YELLOW)}"/>
  </g>
</svg>
"""


def ico_image(pixels):
    """One 4-bit image of an .ico: header, palette, colour rows and the transparency mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    colour_rows = b""
    mask_rows = b""
    for row in reversed(pixels):  # bottom-up
        nibbles = [0 if p is None else p for p in row]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colour_rows += line + b"\0" * (-len(line) % 4)
        bits = 0
        mask = b""
        for i, p in enumerate(row):
            bits = (bits << 1) | (1 if p is None else 0)
            if i % 8 == 7:
                mask += bytes((bits,))
                bits = 0
        mask_rows += mask + b"\0" * (-len(mask) % 4)
    return header + palette + colour_rows + mask_rows


def write_ico(path, images):
    """Images of up to 48 pixels as 4-bit bitmaps; larger ones as 32-bit PNGs, whose size the
    directory gives as 0."""
    entries = b""
    data = b""
    offset = 6 + 16 * len(images)
    for pixels in images:
        size = len(pixels)
        if size > 48:
            image = png_bytes(pixels)
            entry = (0, 0, 0, 0, 1, 32)
        else:
            image = ico_image(pixels)
            entry = (size, size, 16, 0, 1, 4)
        entries += struct.pack("<BBBBHHII", *entry, len(image), offset + len(data))
        data += image
    path.write_bytes(struct.pack("<HHH", 0, 1, len(images)) + entries + data)


def png_bytes(pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    size = len(pixels)
    raw = b""
    for row in pixels:
        raw += b"\0" + b"".join(
            bytes((0, 0, 0, 0)) if p is None else bytes(PALETTE16[p] + (255,)) for p in row)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    return png


def write_png(path, pixels):
    path.write_bytes(png_bytes(pixels))


def picture_palette():
    """Sky blues, hill greens, road greys and a few marking colours: 256 entries."""
    colours = []
    for i in range(96):  # sky, light at the horizon
        t = i / 95
        colours.append((int(40 + 170 * t), int(90 + 140 * t), int(190 + 60 * t)))
    for i in range(80):  # hills
        t = i / 79
        colours.append((int(20 + 80 * t), int(90 + 110 * t), int(30 + 50 * t)))
    for i in range(64):  # road
        t = i / 63
        colours.append((int(50 + 110 * t),) * 3)
    colours += [(255, 255, 255), (250, 210, 40), (230, 90, 30), (20, 20, 30)]
    colours += [(0, 0, 0)] * (256 - len(colours))
    return colours


def picture_pixels(width, height):
    horizon = 52
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            if y < horizon:
                hill = horizon - 10 - 8 * math.sin(x / 23.0) - 4 * math.sin(x / 7.0 + 1)
                if y > hill:
                    row.append(96 + min(79, int((y - hill) * 4)))
                else:
                    row.append(min(95, int(y * 95 / horizon)))
                continue
            depth = (y - horizon) / (height - horizon)  # 0 far, 1 near
            centre = width / 2 + 40 * math.sin(depth * 2.6) * (1 - depth)
            half = 6 + depth * 80
            offset = abs(x - centre)
            if offset < half:
                dash = int(14 / (depth + 0.15) + y * 0.9) % 10 < 5
                if offset < 1 + depth * 2.5 and dash:
                    row.append(241)  # yellow centre line
                elif half - offset < 1 + depth * 3:
                    row.append(240)  # white edge
                else:
                    row.append(176 + int(depth * 40 + (x * 7 + y * 3) % 5))
            else:
                row.append(96 + int(20 + depth * 59) - (x + y) % 3)
        pixels.append(row)
    # A little car, for scale.
    for y in range(96, 106):
        for x in range(118, 134):
            pixels[y][x] = 242 if y < 103 else 243
    return pixels


def write_bmp8(path, pixels, palette):
    height, width = len(pixels), len(pixels[0])
    stride = (width + 3) & ~3
    rows = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(pixels))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 3780, 3780, 256, 0)
    path.write_bytes(header + info + table + rows)


def main():
    big, small = icon_pixels(32), icon_pixels(16)
    write_ico(HERE / "quorvel.ico", [small, big, icon_pixels(48), icon_pixels(256)])
    write_png(HERE / "quorvel-32.png", big)
    write_png(HERE / "quorvel-16.png", small)
    for size in (64, 128):
        write_png(HERE / f"quorvel-{size}.png", icon_pixels(size))
    (HERE / "quorvel.svg").write_text(svg_icon())
    write_bmp8(HERE / "picture.bmp", picture_pixels(227, 121), picture_palette())


if __name__ == "__main__":
    main()
