// BMP and ICO decoding, checked against the file's real size at every step.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/images.h"

namespace platform::gdi {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// One channel of a bit-field mask: its shift and width, for scaling to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!(m & 1)) { m >>= 1; ++shift; }
    while (m & 1) { m >>= 1; ++bits; }
  }
  uint32_t Take(uint32_t v) const {
    if (!bits) return 0;
    uint32_t c = (v & mask) >> shift;
    return bits >= 8 ? c >> (bits - 8) : (c * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
  }
};

// The parsed DIB header and where its parts lie in the buffer.
struct Dib {
  int width = 0;
  int height = 0;            // colour rows
  bool topDown = false;
  int bpp = 0;
  uint32_t compression = kBiRgb;
  Channel r, g, b, a;
  size_t paletteAt = 0;
  int paletteCount = 0;
  int paletteEntry = 4;      // bytes per palette entry: 3 for the oldest header
  size_t bitsAt = 0;         // 0: straight after the palette
};

bool ParseHeader(const uint8_t* data, size_t size, size_t at, bool icon, Dib* d) {
  if (at + 4 > size) return false;
  uint32_t headerSize = U32(data + at);
  if (headerSize < 12 || headerSize > size - at) return false;
  int64_t w, h;
  if (headerSize == 12) {
    w = U16(data + at + 4);
    h = int16_t(U16(data + at + 6));
    d->bpp = int(U16(data + at + 10));
    d->paletteEntry = 3;
  } else {
    if (headerSize < 40) return false;
    w = int32_t(U32(data + at + 4));
    h = int32_t(U32(data + at + 8));
    d->bpp = int(U16(data + at + 14));
    d->compression = U32(data + at + 16);
    d->paletteCount = int(std::min<uint32_t>(U32(data + at + 32), 256));
  }
  if (icon) h /= 2;
  d->topDown = h < 0;
  if (h < 0) h = -h;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) return false;
  d->width = int(w);
  d->height = int(h);
  switch (d->bpp) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  size_t after = at + headerSize;
  if (d->compression == kBiBitfields) {
    if (d->bpp != 16 && d->bpp != 32) return false;
    size_t masksAt = headerSize >= 52 ? at + 40 : after;
    if (masksAt + 12 > size) return false;
    d->r = Channel(U32(data + masksAt));
    d->g = Channel(U32(data + masksAt + 4));
    d->b = Channel(U32(data + masksAt + 8));
    if (headerSize >= 56) d->a = Channel(U32(data + at + 52));
    if (headerSize < 52) after += 12;
  } else if (d->compression == kBiRgb) {
    if (d->bpp == 16) { d->r = Channel(0x7C00); d->g = Channel(0x03E0); d->b = Channel(0x001F); }
    if (d->bpp == 32) { d->r = Channel(0xFF0000); d->g = Channel(0xFF00); d->b = Channel(0xFF); d->a = Channel(0xFF000000u); }
  } else {
    return false;  // run-length and embedded formats are not used by our pictures
  }
  if (d->bpp <= 8 && d->paletteCount == 0) d->paletteCount = 1 << d->bpp;
  if (d->bpp > 8) d->paletteCount = 0;
  d->paletteAt = after;
  if (d->paletteAt + size_t(d->paletteCount) * size_t(d->paletteEntry) > size) return false;
  return true;
}

size_t Stride(int width, int bpp) { return ((size_t(width) * size_t(bpp) + 31) / 32) * 4; }

// Decodes the colour rows; the caller has checked that they lie inside the buffer.
void DecodeRows(const uint8_t* data, const Dib& d, const uint8_t* bits, Image* out) {
  out->width = d.width;
  out->height = d.height;
  out->argb.assign(size_t(d.width) * size_t(d.height), 0xFF000000u);
  size_t stride = Stride(d.width, d.bpp);
  const uint8_t* palette = data + d.paletteAt;
  bool anyAlpha = false;
  for (int row = 0; row < d.height; ++row) {
    const uint8_t* src = bits + size_t(d.topDown ? row : d.height - 1 - row) * stride;
    uint32_t* dst = &out->argb[size_t(row) * size_t(d.width)];
    if (d.bpp == 24) {  // the installed pictures: worth a loop of its own
      for (int x = 0; x < d.width; ++x, src += 3) dst[x] = 0xFF000000u | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
      continue;
    }
    for (int x = 0; x < d.width; ++x) {
      uint32_t px;
      if (d.bpp <= 8) {
        int perByte = 8 / d.bpp;
        int shift = 8 - d.bpp * (x % perByte + 1);
        int index = (src[x / perByte] >> shift) & ((1 << d.bpp) - 1);
        px = 0xFF000000u;
        if (index < d.paletteCount) {
          const uint8_t* e = palette + size_t(index) * size_t(d.paletteEntry);
          px |= uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
      } else if (d.bpp == 24) {
        const uint8_t* p = src + size_t(x) * 3;
        px = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        uint32_t v = d.bpp == 16 ? U16(src + size_t(x) * 2) : U32(src + size_t(x) * 4);
        uint32_t alpha = d.a.Take(v);
        anyAlpha |= alpha != 0;
        px = alpha << 24 | d.r.Take(v) << 16 | d.g.Take(v) << 8 | d.b.Take(v);
      }
      dst[x] = px;
    }
  }
  // A 32-bit picture whose alpha bytes are all zero carries no transparency at all.
  if (d.bpp == 24) out->alpha = false;  // rows are opaque already
  if (d.bpp == 16 || d.bpp == 32) {
    out->alpha = anyAlpha;
    if (!anyAlpha) for (uint32_t& p : out->argb) p |= 0xFF000000u;
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image* out) {
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  Dib d;
  if (!ParseHeader(data, size, 14, false, &d)) return false;
  uint64_t bitsAt = U32(data + 10);
  uint64_t need = uint64_t(Stride(d.width, d.bpp)) * uint64_t(d.height);
  if (bitsAt < 14 || bitsAt > size || need > size - bitsAt) return false;
  DecodeRows(data, d, data + bitsAt, out);
  out->alpha = false;  // bitmaps from files are opaque
  return true;
}

bool DecodeIconDib(const uint8_t* data, size_t size, Image* out) {
  Dib d;
  if (!ParseHeader(data, size, 0, true, &d)) return false;
  uint64_t bitsAt = d.paletteAt + uint64_t(d.paletteCount) * uint64_t(d.paletteEntry);
  uint64_t colour = uint64_t(Stride(d.width, d.bpp)) * uint64_t(d.height);
  uint64_t mask = uint64_t(Stride(d.width, 1)) * uint64_t(d.height);
  if (bitsAt > size || colour > size - bitsAt) return false;
  DecodeRows(data, d, data + bitsAt, out);
  if (out->alpha) return true;
  // No alpha channel: the 1-bit mask after the colour rows marks transparent pixels.
  out->alpha = true;
  if (mask > size - bitsAt - colour) return true;  // no mask: opaque
  const uint8_t* m = data + bitsAt + colour;
  size_t stride = Stride(d.width, 1);
  for (int row = 0; row < d.height; ++row) {
    const uint8_t* src = m + size_t(d.topDown ? row : d.height - 1 - row) * stride;
    for (int x = 0; x < d.width; ++x)
      if ((src[x / 8] >> (7 - x % 8)) & 1) out->argb[size_t(row) * size_t(d.width) + size_t(x)] = 0;
  }
  return true;
}

bool DecodeIco(const uint8_t* data, size_t size, int width, int height, Image* out) {
  if (!data || size < 6 || U16(data) != 0 || U16(data + 2) != 1) return false;
  size_t count = U16(data + 4);
  if (count == 0 || 6 + count * 16 > size) return false;
  size_t best = count;
  int64_t bestScore = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    int bpp = int(U16(e + 6));
    // Nearest size first, more colours second; with no size asked, the largest.
    int64_t off = width > 0 ? std::abs(w - width) + std::abs(h - (height > 0 ? height : width)) : 1024 - w;
    int64_t score = off * 64 - bpp;
    if (best == count || score < bestScore) { best = i; bestScore = score; }
  }
  const uint8_t* e = data + 6 + best * 16;
  uint32_t length = U32(e + 8), at = U32(e + 12);
  if (at > size || length > size - at) return false;
  if (IsPng(data + at, length)) return DecodePng(data + at, length, out);
  return DecodeIconDib(data + at, length, out);
}

}  // namespace platform::gdi
