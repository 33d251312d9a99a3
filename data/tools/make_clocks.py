#!/usr/bin/python3
# Draws the three clock-face sets (big 100x100 and small 70x70 BMPs) into data/install,
# and each again at twice the size for 192-dpi screens (clock1_big@2x.bmp, ...).
# Outside each dial the picture is pure black, which the pages copy as transparent;
# inside the dial no pixel is pure black. Run with --preview DIR for 2x previews with
# the program's hands at 10:08:30.
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALL = os.path.normpath(os.path.join(HERE, "..", "install"))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Dial geometry in continuous pixel coordinates. The big dial's middle is the picture's
# middle column 50 and the row boundary 49|50, because the pages put the hands' centre
# on (50, 49) or (50, 50); the small dial centre sits between the hand centres the pages
# use, (24..25, 24..25).
BIG = dict(size=(100, 100), cx=50.5, cy=50.0, r_out=47.5, r_face=43.3)
SMALL = dict(size=(70, 70), cx=25.0, cy=25.0, r_out=23.6, r_face=20.9)

THEMES = {
    1: dict(name="Pink",
            face_in=(255, 242, 246), face_out=(250, 214, 228),
            bezel_top=(244, 160, 192), bezel_bottom=(196, 78, 128),
            rim=(150, 44, 92), tick=(112, 24, 64), dot=(222, 150, 182), numeral=(140, 30, 80)),
    2: dict(name="Gray",
            face_in=(252, 252, 252), face_out=(222, 224, 228),
            bezel_top=(196, 200, 206), bezel_bottom=(104, 108, 118),
            rim=(78, 82, 90), tick=(44, 46, 52), dot=(168, 170, 178), numeral=(52, 54, 62)),
    3: dict(name="Red",
            face_in=(255, 251, 246), face_out=(248, 230, 222),
            bezel_top=(236, 70, 62), bezel_bottom=(158, 16, 24),
            rim=(120, 10, 18), tick=(150, 18, 26), dot=(232, 166, 160), numeral=(178, 20, 30)),
}


def scaled(geo, k):
    """The geometry of a picture drawn k times larger."""
    return {key: (tuple(v * k for v in val) if key == "size" else val * k) for key, val in geo.items()}


def dial(geo, th, big, k=1):
    """One face; k is the picture's scale (2 for 192-dpi screens), lengths are given at 1x."""
    g = scaled(geo, k)
    size, cx, cy = g["size"], g["cx"], g["cy"]
    r_out, r_face = g["r_out"], g["r_face"]
    c = A.Canvas(size, th["bezel_bottom"])
    # bezel: lit from above, darker below
    c.paste_disk(cx, cy, r_out + 1 * k, A.vertical_gradient_picture(size, th["bezel_top"], th["bezel_bottom"],
                                                                    cy - r_out, cy + r_out))
    # a fine dark line where the bezel meets the face gives the dial a crisp inner edge
    c.disk(cx, cy, r_face + (0.9 if big else 0.75) * k, th["rim"])
    c.paste_disk(cx, cy, r_face, A.gradient_disk_picture(size, cx, cy, r_face, th["face_in"], th["face_out"]))
    if big:
        for minute in range(60):
            if minute % 5:
                a = math.radians(minute * 6)
                c.disk(cx + math.sin(a) * 40.6 * k, cy - math.cos(a) * 40.6 * k, 0.75 * k, th["dot"])
        for hour in range(12):
            if hour % 3:
                c.radial_bar(cx, cy, hour * 30, 35.5 * k, 41.8 * k, 2.3 * k, th["tick"])
        c.disk(cx, cy, 2.6 * k, th["tick"])
    else:
        for hour in range(12):
            if hour % 3:
                c.radial_bar(cx, cy, hour * 30, 16.6 * k, 20.0 * k, 1.5 * k, th["tick"])
            else:
                c.radial_bar(cx, cy, hour * 30, 15.4 * k, 20.2 * k, 2.0 * k, th["tick"])
        c.disk(cx, cy, 1.6 * k, th["tick"])
    img = c.result()
    if big:
        numerals(img, g, th, k)
    alpha = A.disk_mask(size, cx, cy, r_out)
    return A.cut_out(img, alpha)


def numerals(img, geo, th, k):
    """12, 3, 6 and 9 drawn at the final size so that the font's hinting keeps them sharp."""
    font = ImageFont.truetype(FONT, 11 * k)
    d = ImageDraw.Draw(img)
    cx, cy = geo["cx"], geo["cy"]
    rad = 35.6 * k
    for text, hour in (("12", 0), ("3", 3), ("6", 6), ("9", 9)):
        a = math.radians(hour * 30)
        x, y = cx + math.sin(a) * rad, cy - math.cos(a) * rad
        l, t, r, b = d.textbbox((0, 0), text, font=font)
        tx = round(x - (l + r) / 2)
        ty = round(y - (t + b) / 2)
        d.text((tx, ty), text, font=font, fill=th["numeral"])


def check(img, geo, k=1):
    """Inside the dial nothing is pure black; outside everything is."""
    px = img.load()
    g = scaled(geo, k)
    cx, cy, r = g["cx"], g["cy"], g["r_out"]
    for y in range(img.height):
        for x in range(img.width):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d < r - 1.5 * k:
                assert px[x, y] != A.BLACK, ("black inside the dial", x, y)
            if d > r + 1 * k:
                assert px[x, y] == A.BLACK, ("colour outside the dial", x, y)


def preview(faces, out_dir):
    """Each face set as the Clocks page shows it (portrait), at 2x, and a big-hands sheet."""
    sheet = Image.new("RGB", (3 * 240 + 40, 200), A.WHITE)
    for i, n in enumerate(sorted(faces)):
        big, small = faces[n]
        page = Image.new("RGB", (240, 200), A.WHITE)
        A.transparent_copy(page, big, 15, 15)
        A.draw_hands(page, A.BIG_HANDS, 10, 8, 30, 65, 64)
        A.transparent_copy(page, small, 5, 127)
        A.draw_hands(page, A.SMALL_HANDS, 10, 8, 30, 29, 151)
        A.transparent_copy(page, small, 119, 127)
        A.draw_hands(page, A.SMALL_HANDS, 3, 47, 12, 142, 151)
        sheet.paste(page, (i * 260, 0))
        A.zoom(page, 2).save(os.path.join(out_dir, "clock%d_page2x.png" % n))
    sheet.save(os.path.join(out_dir, "clocks_1x.png"))
    A.zoom(sheet, 2).save(os.path.join(out_dir, "clocks_2x.png"))


def main():
    faces = {}
    for n, th in THEMES.items():
        for k, suffix in ((1, ""), (2, "@2x")):
            big = dial(BIG, th, True, k)
            small = dial(SMALL, th, False, k)
            check(big, BIG, k)
            check(small, SMALL, k)
            A.save_bmp(big, os.path.join(INSTALL, "clock%d_big%s.bmp" % (n, suffix)))
            A.save_bmp(small, os.path.join(INSTALL, "clock%d_small%s.bmp" % (n, suffix)))
            if k == 1:
                faces[n] = (big, small)
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview(faces, sys.argv[2])


if __name__ == "__main__":
    main()
