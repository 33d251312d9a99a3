#!/usr/bin/python3
# Draws worldmap.bmp (240x140, 24-bit) into data/install from the Natural Earth land
# outlines of world-atlas, in the projection the day/night overlay is drawn in:
# x = 3(lon + 161)/4, y = 7(90 - lat)/9 (longitudes -161..159 are shown, the rest clipped),
# and worldmap@2x.bmp (480x280) in the same projection at twice the scale, for 192 dpi.
# Needs `npm ci` in this folder first. Run with --preview DIR for a 3x preview with a
# sample overlay.
import json
import math
import os
import subprocess
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALL = os.path.normpath(os.path.join(HERE, "..", "install"))
W, H = 240, 140
SS = A.SS

SEA = (170, 208, 236)
SEA_POLAR = (196, 222, 242)
LAND = (200, 226, 160)         # temperate and tropical land
LAND_DRY = (222, 214, 168)     # a warmer tone for the subtropical belts
LAND_ICE = (236, 240, 240)     # polar land
COAST = (112, 150, 96)


def project(lon, lat, k=1):
    return k * 3.0 * (lon + 161.0) / 4.0, k * 7.0 * (90.0 - lat) / 9.0


def land_polygons():
    out = subprocess.run(["node", os.path.join(HERE, "land_rings.mjs"), "50m"], cwd=HERE,
                         check=True, capture_output=True).stdout
    return json.loads(out)


def lat_of_row(y, k=1):
    return 90.0 - (y + 0.5) / k * 9.0 / 7.0


def land_colour(lat):
    """Green in the wet belts, tan around the tropics' edges, white near the poles."""
    a = abs(lat)
    if a >= 70:
        return LAND_ICE
    if a >= 60:
        return A.mix(LAND, LAND_ICE, (a - 60) / 10)
    if 18 <= a <= 34:
        t = 1 - abs(a - 26) / 8
        return A.mix(LAND, LAND_DRY, t * 0.8)
    return LAND


def sea_colour(lat):
    a = abs(lat)
    return A.mix(SEA, SEA_POLAR, max(0.0, (a - 60) / 30))


def unwrap(ring):
    """The ring with continuous longitudes (no jump of 360 degrees at the cut meridian);
    a ring that goes once round the globe (Antarctica) is closed along the south pole."""
    out = [list(ring[0])]
    for lon, lat in ring[1:]:
        prev = out[-1][0]
        while lon - prev > 180:
            lon -= 360
        while lon - prev < -180:
            lon += 360
        out.append([lon, lat])
    turn = out[-1][0] - out[0][0]
    if abs(turn) > 180:
        out += [[out[-1][0], -90.0], [out[0][0], -90.0], list(out[0])]
    return out


def artificial(a, b):
    """Edges of the data that are no coast: along a cut meridian or the south pole."""
    if a[1] <= -89.9 and b[1] <= -89.9:
        return True
    return abs(a[0] - b[0]) < 1e-9 and abs(abs(a[0]) % 360 - 180) < 1e-9


def render(k=1):
    """The map at k times its size (2 for 192-dpi screens); the coast keeps its weight."""
    w, h = W * k, H * k
    fill = Image.new("L", (w * SS, h * SS), 0)
    coast = Image.new("L", (w * SS, h * SS), 0)
    fd, cd = ImageDraw.Draw(fill), ImageDraw.Draw(coast)
    for poly in land_polygons():
        # a ring that lies on the pole itself encloses nothing
        rings = [unwrap(r) for r in poly if len(r) >= 4 and max(lat for _, lat in r) > -89.9]
        if not rings:
            continue
        for shift in (-360, 0, 360):
            pix = [[(x * SS, y * SS) for x, y in (project(lon + shift, lat, k) for lon, lat in r)] for r in rings]
            fd.polygon(pix[0], fill=255)
            for hole in pix[1:]:
                fd.polygon(hole, fill=0)
            for r, pr in zip(rings, pix):
                for i in range(len(r) - 1):
                    if not artificial(r[i], r[i + 1]):
                        cd.line([pr[i], pr[i + 1]], fill=255, width=int(SS * 0.9 * k))
    fill, coast = fill.reduce(SS), coast.reduce(SS)
    img = Image.new("RGB", (w, h))
    px, fp, cp = img.load(), fill.load(), coast.load()
    for y in range(h):
        lat = lat_of_row(y, k)
        sea, land = sea_colour(lat), land_colour(lat)
        for x in range(w):
            c = A.mix(sea, land, fp[x, y] / 255)
            c = A.mix(c, COAST, cp[x, y] / 255 * 0.55)
            px[x, y] = c
    return img


def check(img):
    for c in img.getdata():
        assert c != A.BLACK, "no pure black on the map: it would vanish under transparency rules"


def preview(img, out_dir):
    """The map with the tropics and polar circles and a June-solstice style hatching,
    drawn with 1-pixel black lines the way the page's overlay draws them."""
    p = img.copy()
    for row in (17, 51, 87, 121):
        for x in range(0, 240, 4):
            A.line(p, x, row, x + 2, row, A.BLACK)
    k = 0.017453277777777776
    decl = 23.44
    o = 162
    for i in range(322):
        h = i - o
        r = int(math.atan((-1 / math.tan(k * decl)) * math.cos(k * h)) / k)
        r2 = int(math.atan((-1 / math.tan(k * decl)) * math.cos(k * (h + 1))) / k)
        A.line(p, 3 * i // 4, int(7 * (90 - r) / 9), (3 * i + 3) // 4, int(7 * (90 - r2) / 9), A.BLACK)
        if h % 6 == 0:
            A.line(p, 3 * i // 4, int(7 * (90 - r) / 9), 3 * i // 4, 138, A.BLACK)
    A.zoom(img, 3).save(os.path.join(out_dir, "worldmap_3x.png"))
    A.zoom(p, 3).save(os.path.join(out_dir, "worldmap_overlay_3x.png"))
    A.zoom(p, 2).save(os.path.join(out_dir, "worldmap_overlay_2x.png"))


def main():
    img = render()
    check(img)
    A.save_bmp(img, os.path.join(INSTALL, "worldmap.bmp"))
    double = render(2)
    check(double)
    A.save_bmp(double, os.path.join(INSTALL, "worldmap@2x.bmp"))
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview(img, sys.argv[2])


if __name__ == "__main__":
    main()
