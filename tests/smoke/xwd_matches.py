#!/usr/bin/python3
"""Whether a window dump (xwd, 32-bit TrueColor) shows one of the given PNG screens,
each scaled up by ZOOM: prints the matching PNG and exits 0, or exits 1.
Usage: xwd_matches.py DUMP.xwd ZOOM SCREEN.png..."""
import struct
import sys

from PIL import Image


def read_xwd(path):
    data = open(path, 'rb').read()
    header = struct.unpack('>25I', data[:100])
    header_size, depth, width, height = header[0], header[3], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32 or depth < 24:
        sys.exit(f'xwd_matches: {path}: {bits_per_pixel}-bit pixels, depth {depth}; want 32-bit TrueColor')
    start = header_size + colours * 12
    order = '<' if byte_order == 0 else '>'
    image = Image.new('RGB', (width, height))
    pixels = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        for v in struct.unpack(f'{order}{width}I', row):
            pixels.append(((v >> 16) & 255, (v >> 8) & 255, v & 255))
    image.putdata(pixels)
    return image


def main():
    shown = read_xwd(sys.argv[1])
    zoom = int(sys.argv[2])
    for path in sys.argv[3:]:
        screen = Image.open(path).convert('RGB')
        expected = screen.resize((screen.width * zoom, screen.height * zoom), Image.NEAREST)
        if expected.size == shown.size and expected.tobytes() == shown.tobytes():
            print(path)
            return 0
    return 1


sys.exit(main())
