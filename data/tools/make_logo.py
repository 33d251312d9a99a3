#!/usr/bin/python3
# Draws the program's emblem, a globe set in a clock bezel with hands at ten past ten:
# the About box's logo (data/resources/logo123.bmp, 54x48 on white, and logo123@2x.bmp,
# 108x96, for 192-dpi screens) and the program icon (data/resources/icon101_16.png,
# icon101_32.png and icon101_64.png, with alpha). The continents
# come from the same Natural Earth outlines as the world map (`npm ci` here first).
# Run with --preview DIR for enlarged previews.
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
import make_worldmap as M  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "resources"))
SS = A.SS

OCEAN = (64, 132, 206)
LAND = (116, 184, 92)
BEZEL_TOP = (246, 214, 120)
BEZEL_BOTTOM = (178, 126, 38)
BEZEL_EDGE = (120, 80, 20)
TICK = (92, 58, 12)
HAND = (18, 30, 70)
HALO = (255, 255, 255)
PIN = (206, 36, 40)

VIEW_LON, VIEW_LAT = 12.0, 28.0     # Europe and Africa face the viewer
LIGHT = (-0.45, -0.55, 0.70)        # from the upper left, towards the viewer

MASK_W, MASK_H = 1440, 720          # land raster, a quarter degree per cell


def land_raster():
    m = Image.new("L", (MASK_W, MASK_H), 0)
    d = ImageDraw.Draw(m)
    for poly in M.land_polygons():
        rings = [M.unwrap(r) for r in poly if len(r) >= 4 and max(lat for _, lat in r) > -89.9]
        if not rings:
            continue
        for shift in (-360, 0, 360):
            pix = [[((lon + shift + 180) * 4, (90 - lat) * 4) for lon, lat in r] for r in rings]
            d.polygon(pix[0], fill=255)
            for hole in pix[1:]:
                d.polygon(hole, fill=0)
    return m


def globe(size, cx, cy, r, land):
    """Supersampled RGBA orthographic globe of radius r around (cx, cy)."""
    w, h = size[0] * SS, size[1] * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px, lp = img.load(), land.load()
    lam0, phi0 = math.radians(VIEW_LON), math.radians(VIEW_LAT)
    ln = math.sqrt(sum(v * v for v in LIGHT))
    light = [v / ln for v in LIGHT]
    R = r * SS
    for y in range(h):
        for x in range(w):
            u = ((x + 0.5) - cx * SS) / R
            v = ((y + 0.5) - cy * SS) / R
            rho2 = u * u + v * v
            if rho2 > 1:
                continue
            z = math.sqrt(1 - rho2)
            # inverse orthographic projection (v grows downwards)
            c = math.asin(min(1.0, math.sqrt(rho2)))
            yy = -v
            if rho2 == 0:
                phi, lam = phi0, lam0
            else:
                rho = math.sqrt(rho2)
                phi = math.asin(math.cos(c) * math.sin(phi0) + yy * math.sin(c) * math.cos(phi0) / rho)
                lam = lam0 + math.atan2(u * math.sin(c),
                                        rho * math.cos(c) * math.cos(phi0) - yy * math.sin(c) * math.sin(phi0))
            lon = (math.degrees(lam) + 180) % 360 - 180
            lat = math.degrees(phi)
            mx = min(MASK_W - 1, int((lon + 180) * 4))
            my = min(MASK_H - 1, int((90 - lat) * 4))
            base = LAND if lp[mx, my] >= 128 else OCEAN
            if abs(lat) > 68 and base is LAND:
                base = (232, 240, 240)
            shade = max(0.0, u * light[0] + v * light[1] + z * light[2])
            k = 0.55 + 0.55 * shade
            spec = max(0.0, shade - 0.93) / 0.07 * 0.35
            col = tuple(int(max(0, min(255, base[i] * k + 255 * spec))) for i in range(3))
            px[x, y] = col + (255,)
    return img


def hand_polygon(cx, cy, angle, length, tail, width):
    a = math.radians(angle)
    ux, uy = math.sin(a), -math.cos(a)
    qx, qy = -uy, ux
    return [(cx - ux * tail, cy - uy * tail),
            (cx + qx * width / 2, cy + qy * width / 2),
            (cx + ux * length, cy + uy * length),
            (cx - qx * width / 2, cy - qy * width / 2)]


def hands_over(big, d, mask, cx, cy, r_globe, detail):
    """Hands at ten past ten, with a light halo so that they stand out on land and sea."""
    hands = [hand_polygon(cx, cy, 305, r_globe * 0.58, r_globe * 0.12, detail["hour_w"]),
             hand_polygon(cx, cy, 60, r_globe * 0.90, r_globe * 0.12, detail["min_w"])]
    halo = Image.new("L", big.size, 0)
    hd = ImageDraw.Draw(halo)
    for poly in hands:
        pts = [(x * SS, y * SS) for x, y in poly]
        hd.polygon(pts, fill=255)
        hd.line(pts + [pts[0]], fill=255, width=int(detail["halo"] * 2 * SS), joint="curve")
    inside = Image.composite(halo, Image.new("L", big.size, 0), mask)
    big.paste(Image.new("RGBA", big.size, HALO + (230,)), (0, 0), inside)
    for poly in hands:
        d.polygon([(x * SS, y * SS) for x, y in poly], fill=HAND + (255,))
    pr = detail["pin"]
    d.ellipse(((cx - pr) * SS, (cy - pr) * SS, (cx + pr) * SS - 1, (cy + pr) * SS - 1), fill=PIN + (255,))


def emblem(size, cx, cy, r_out, land, detail):
    """The whole emblem as RGBA at the final size, with coverage as alpha."""
    w, h = size
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    ring_w = detail["ring"]
    r_globe = r_out - ring_w
    # bezel: a metal ring lit from above
    bezel = A.vertical_gradient_picture(size, BEZEL_TOP, BEZEL_BOTTOM, cy - r_out, cy + r_out).convert("RGBA")
    mask = Image.new("L", big.size, 0)
    md = ImageDraw.Draw(mask)
    md.ellipse(((cx - r_out) * SS, (cy - r_out) * SS, (cx + r_out) * SS - 1, (cy + r_out) * SS - 1), fill=255)
    big.paste(bezel, (0, 0), mask)
    d = ImageDraw.Draw(big)
    e = detail["edge"]
    if e:
        d.ellipse(((cx - r_out) * SS, (cy - r_out) * SS, (cx + r_out) * SS - 1, (cy + r_out) * SS - 1),
                  outline=BEZEL_EDGE + (255,), width=int(e * SS))
    if detail["ticks"]:
        for hour in range(12):
            a = math.radians(hour * 30)
            ux, uy = math.sin(a), -math.cos(a)
            r0, r1 = r_globe + ring_w * 0.2, r_out - ring_w * 0.25
            wdt = detail["ticks"] * (1.5 if hour % 3 == 0 else 1.0)
            d.line([((cx + ux * r0) * SS, (cy + uy * r0) * SS), ((cx + ux * r1) * SS, (cy + uy * r1) * SS)],
                   fill=TICK + (255,), width=int(wdt * SS))
    g = globe(size, cx, cy, r_globe, land)
    big.alpha_composite(g)
    if detail["hour_w"]:
        hands_over(big, d, mask, cx, cy, r_globe, detail)
    return big.reduce(SS)


# At 16 pixels a drawn hand blurs into the globe, so the small icon's hands are set
# pixel by pixel: dark hands with a light rim, the hub on the four middle pixels.
HANDS16 = {"h": [(6, 7), (6, 6), (5, 6), (4, 5)], "m": [(9, 6), (10, 6), (11, 5), (12, 4), (13, 4)]}
PIN16 = [(7, 7), (8, 7), (7, 8), (8, 8)]


def crisp_hands(icon):
    px = icon.load()
    marked = set(HANDS16["h"] + HANDS16["m"] + PIN16)
    for x, y in marked:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            q = (x + dx, y + dy)
            if q not in marked:
                r, g, b, a = px[q]
                lr, lg, lb = A.mix((r, g, b), HALO, 0.55)
                px[q] = (lr, lg, lb, a)
    for q in HANDS16["h"] + HANDS16["m"]:
        px[q] = HAND + (255,)
    for q in PIN16:
        px[q] = HAND + (255,)
    px[8, 7] = PIN + (255,)
    return icon


def on_white(rgba):
    out = Image.new("RGB", rgba.size, A.WHITE)
    out.paste(rgba, (0, 0), rgba)
    return out


LOGO = dict(ring=3.2, edge=0.7, ticks=1.0, hour_w=3.6, min_w=3.0, halo=0.7, pin=1.7)
ICON32 = dict(ring=2.6, edge=0.6, ticks=0.9, hour_w=3.2, min_w=2.6, halo=0.6, pin=1.5)
ICON16 = dict(ring=1.5, edge=0.0, ticks=0, hour_w=0.0, min_w=0.0, halo=0.0, pin=0.0)


def twice(detail):
    """The same emblem's line widths at twice the size."""
    return {key: value * 2 for key, value in detail.items()}


def main():
    land = land_raster()
    logo = on_white(emblem((54, 48), 27.0, 24.0, 23.0, land, LOGO))
    logo2x = on_white(emblem((108, 96), 54.0, 48.0, 46.0, land, twice(LOGO)))
    icon64 = emblem((64, 64), 32.0, 32.0, 31.2, land, twice(ICON32))
    icon32 = emblem((32, 32), 16.0, 16.0, 15.6, land, ICON32)
    icon16 = crisp_hands(emblem((16, 16), 8.0, 8.0, 7.8, land, ICON16))
    os.makedirs(RESOURCES, exist_ok=True)
    A.save_bmp(logo, os.path.join(RESOURCES, "logo123.bmp"))
    A.save_bmp(logo2x, os.path.join(RESOURCES, "logo123@2x.bmp"))
    icon64.save(os.path.join(RESOURCES, "icon101_64.png"), optimize=False)
    icon32.save(os.path.join(RESOURCES, "icon101_32.png"), optimize=False)
    icon16.save(os.path.join(RESOURCES, "icon101_16.png"), optimize=False)
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        out = sys.argv[2]
        A.zoom(logo, 6).save(os.path.join(out, "logo_6x.png"))
        sheet = Image.new("RGB", (160, 60), (236, 240, 246))
        sheet.paste(logo, (2, 6))
        sheet.paste(icon32, (64, 14), icon32)
        sheet.paste(icon16, (104, 22), icon16)
        dark = Image.new("RGB", (40, 40), (40, 48, 60))
        dark.paste(icon32, (4, 4), icon32)
        sheet.paste(dark, (120, 10))
        sheet.save(os.path.join(out, "emblems_1x.png"))
        A.zoom(sheet, 4).save(os.path.join(out, "emblems_4x.png"))
        A.zoom(on_white(icon32), 10).save(os.path.join(out, "icon32_10x.png"))
        A.zoom(on_white(icon16), 16).save(os.path.join(out, "icon16_16x.png"))


if __name__ == "__main__":
    main()
