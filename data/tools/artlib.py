# Shared drawing helpers for the installation pictures: supersampled shapes, the
# clock-hand preview that mirrors the program's own hand drawing, and file output.
import math
from PIL import Image, ImageDraw

SS = 8  # supersampling factor: shapes are drawn this many times larger, then box-reduced

BLACK = (0, 0, 0)   # the transparent colour when the pages copy a picture
WHITE = (255, 255, 255)
NEAR_BLACK = (16, 16, 16)


def mix(a, b, t):
    """Colour a moved the fraction t of the way towards b."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def disk_mask(size, cx, cy, r, ss=SS):
    """Coverage (L) of a disk of radius r around the continuous point (cx, cy)."""
    w, h = size
    m = Image.new("L", (w * ss, h * ss), 0)
    ImageDraw.Draw(m).ellipse(((cx - r) * ss, (cy - r) * ss, (cx + r) * ss - 1, (cy + r) * ss - 1), fill=255)
    return m.reduce(ss)


class Canvas:
    """An RGB picture drawn at SS times its size; coordinates are in final pixels."""

    def __init__(self, size, fill):
        self.size = size
        self.img = Image.new("RGB", (size[0] * SS, size[1] * SS), fill)
        self.draw = ImageDraw.Draw(self.img)

    def disk(self, cx, cy, r, fill):
        self.draw.ellipse(((cx - r) * SS, (cy - r) * SS, (cx + r) * SS - 1, (cy + r) * SS - 1), fill=fill)

    def paste_disk(self, cx, cy, r, picture):
        """Lays a full-size (supersampled) picture over the disk only."""
        m = Image.new("L", self.img.size, 0)
        ImageDraw.Draw(m).ellipse(((cx - r) * SS, (cy - r) * SS, (cx + r) * SS - 1, (cy + r) * SS - 1), fill=255)
        self.img.paste(picture, (0, 0), m)

    def polygon(self, points, fill):
        self.draw.polygon([(x * SS, y * SS) for x, y in points], fill=fill)

    def radial_bar(self, cx, cy, angle_deg, r_in, r_out, width, fill):
        """A bar along the ray at angle_deg (clockwise from twelve) between two radii."""
        a = math.radians(angle_deg)
        ux, uy = math.sin(a), -math.cos(a)     # outward unit vector (screen y down)
        px, py = -uy, ux                       # across the bar
        hw = width / 2
        pts = [(cx + ux * r_in + px * hw, cy + uy * r_in + py * hw),
               (cx + ux * r_out + px * hw, cy + uy * r_out + py * hw),
               (cx + ux * r_out - px * hw, cy + uy * r_out - py * hw),
               (cx + ux * r_in - px * hw, cy + uy * r_in - py * hw)]
        self.polygon(pts, fill)

    def result(self):
        return self.img.reduce(SS)


def gradient_disk_picture(size, cx, cy, r, inner, outer):
    """Supersampled picture of a radial gradient: inner colour at the centre, outer at r."""
    w, h = size
    g = Image.radial_gradient("L")          # 256 x 256, 0 at the middle, 255 at radius 128
    d = int(round(r * SS * 2))
    g = g.resize((d, d), Image.BILINEAR)
    full = Image.new("L", (w * SS, h * SS), 255)
    full.paste(g, (int(round((cx - r) * SS)), int(round((cy - r) * SS))))
    full = full.point(lambda v: min(255, v))
    a = Image.new("RGB", full.size, inner)
    b = Image.new("RGB", full.size, outer)
    return Image.composite(b, a, full)


def vertical_gradient_picture(size, top, bottom, y0, y1):
    """Supersampled picture that runs from colour top at row y0 to bottom at row y1."""
    w, h = size
    rows = Image.new("L", (1, h * SS))
    for y in range(h * SS):
        t = (y / SS - y0) / max(1e-9, (y1 - y0))
        rows.putpixel((0, y), int(max(0, min(255, round(t * 255)))))
    rows = rows.resize((w * SS, h * SS))
    return Image.composite(Image.new("RGB", rows.size, bottom), Image.new("RGB", rows.size, top), rows)


def cut_out(content, alpha, background=WHITE, floor=20):
    """The dial over transparent black: pixels the dial covers less than floor/255 become
    pure black, the rest are blended towards the page background they will stand on,
    and no covered pixel may be pure black itself."""
    w, h = content.size
    out = Image.new("RGB", (w, h), BLACK)
    src, al, dst = content.load(), alpha.load(), out.load()
    for y in range(h):
        for x in range(w):
            a = al[x, y]
            if a < floor:
                continue
            c = mix(background, src[x, y], a / 255)
            if c == BLACK:
                c = NEAR_BLACK
            dst[x, y] = c
    return out


# --- the program's clock hands, for previews -------------------------------------

BIG_HANDS = [[(0, -8), (5, 0), (0, 27), (-5, 0), (0, -8)],
             [(0, -10), (4, 0), (0, 37), (-4, 0), (0, -10)],
             [(0, 0), (0, 0), (0, 0), (0, 0), (0, 40)]]
SMALL_HANDS = [[(0, -5), (3, 0), (0, 13), (-3, 0), (0, -5)],
               [(0, -4), (3, 0), (0, 18), (-3, 0), (0, -4)],
               [(0, 0), (0, 0), (0, 0), (0, 0), (0, 20)]]


def rotate(points, angle):
    """Same rotation and truncation as the program, y up in, y down out."""
    t = angle * 0.01745327777777778
    c, s = math.cos(t), math.sin(t)
    return [(int(x * c + y * s), -int(y * c - x * s)) for x, y in points]


def line(img, x0, y0, x1, y1, colour):
    """Bresenham line that leaves the end point unpainted, as the platform's polyline does."""
    px = img.load()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while (x0, y0) != (x1, y1):
        if 0 <= x0 < img.width and 0 <= y0 < img.height:
            px[x0, y0] = colour
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def draw_hands(img, table, h, m, s, cx, cy):
    angles = [(30 * h % 360) + m // 2, 6 * m, 6 * s]
    for hand, angle in zip(table, angles):
        pts = [(x + cx, y + cy) for x, y in rotate(hand, angle)]
        for a, b in zip(pts, pts[1:]):
            line(img, a[0], a[1], b[0], b[1], BLACK)


def transparent_copy(dst, src, x, y):
    """Copies src onto dst at (x, y) with black as the transparent colour."""
    m = Image.new("L", src.size, 0)
    sp, mp = src.load(), m.load()
    for yy in range(src.height):
        for xx in range(src.width):
            if sp[xx, yy] != BLACK:
                mp[xx, yy] = 255
    dst.paste(src, (x, y), m)


def zoom(img, k):
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


def save_bmp(img, path):
    """24-bit bottom-up BMP, the format the program loads."""
    img.convert("RGB").save(path, format="BMP")
