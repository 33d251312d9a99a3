#!/usr/bin/python3
# Draws the desktop icons: the program's emblem (the art of icon 101, from make_logo.py)
# at every hicolor size from 16 to 256 pixels, into
# data/desktop/icons/hicolor/NxN/apps/tarvo-wendaro.png. 16 and 32 are the resource
# icons themselves; the larger sizes draw the emblem afresh, its strokes scaled from
# the 32-pixel icon's. Needs `npm ci` here, as make_logo.py does.
# Run with --preview DIR for a sheet of all sizes.
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_logo as L  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.normpath(os.path.join(HERE, "..", "desktop", "icons", "hicolor"))
SIZES = (16, 24, 32, 48, 64, 128, 256)
NAME = "tarvo-wendaro.png"


def emblem_at(size, land):
    """The emblem at `size` pixels, drawn as the resource icons are."""
    if size == 16:
        # At 16 pixels drawn hands blur into the globe: the icon's hands are set pixels.
        return L.crisp_hands(L.emblem((16, 16), 8.0, 8.0, 7.8, land, L.ICON16))
    k = size / 32
    detail = {key: value * k for key, value in L.ICON32.items()}
    c = size / 2
    return L.emblem((size, size), c, c, 15.6 * k, land, detail)


def main():
    land = L.land_raster()
    icons = {}
    for size in SIZES:
        icons[size] = emblem_at(size, land)
        folder = os.path.join(ICONS, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icons[size].save(os.path.join(folder, NAME), optimize=False)
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        width = sum(SIZES) + 8 * (len(SIZES) + 1)
        sheet = Image.new("RGB", (width, 256 + 16), (236, 240, 246))
        x = 8
        for size in SIZES:
            sheet.paste(icons[size], (x, 8 + 256 - size), icons[size])
            x += size + 8
        sheet.save(os.path.join(sys.argv[2], "desktop_icons.png"))


if __name__ == "__main__":
    main()
