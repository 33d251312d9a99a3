// PNG decoding and encoding through libpng's simplified interface.
#include <png.h>

#include <algorithm>

#include "platform/gdi/images.h"

namespace platform::gdi {

// Decoding runs from signature check to libpng header read to size limits, and only then allocates
// and reads pixels, so the Image is filled on success alone. Encoding goes the other way, packing
// a clipped part of a Surface into RGB bytes for libpng to write to a file.
bool IsPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data && size >= 8 && std::equal(kSignature, kSignature + 8, data);
}

bool DecodePng(const uint8_t* data, size_t size, Image* out) {
  if (!IsPng(data, size)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // The limits are checked on the header alone, before memory is taken. The product is formed in
  // 64 bits because two 32-bit sides could wrap.
  if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
      image.height > kMaxImageSide || int64_t(image.width) * image.height > kMaxImagePixels) {
    png_image_free(&image);
    return false;
  }
  // Must be read before format is overwritten below, which sets the alpha flag for every picture.
  bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
  // Blue, green, red, alpha bytes are 0xAARRGGBB words on this little-endian host.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), png_int_32(image.width * 4), nullptr)) {
    png_image_free(&image);
    return false;
  }
  out->width = int(image.width);
  out->height = int(image.height);
  out->argb = std::move(pixels);
  out->alpha = alpha;
  return true;
}

bool WritePng(const Surface& surface, RECT part, const char* hostPath) {
  // Clipping first keeps every At() below inside the surface; a part wholly outside becomes empty
  // and fails.
  part = RectIntersect(part, RECT{0, 0, surface.width, surface.height});
  if (!hostPath || RectEmpty(part)) return false;
  int w = part.right - part.left, h = part.bottom - part.top;
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  uint8_t* p = rgb.data();
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) {
      uint32_t v = surface.At(x, y);
      *p++ = uint8_t(v >> 16);
      *p++ = uint8_t(v >> 8);
      *p++ = uint8_t(v);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGB;
  // Rows are packed without padding, so the stride is w * 3: 30 bytes for 10 pixels.
  bool ok = png_image_write_to_file(&image, hostPath, 0, rgb.data(), png_int_32(w * 3), nullptr);
  png_image_free(&image);
  return ok;
}

bool WritePng(const Surface& surface, const char* hostPath) {
  return WritePng(surface, RECT{0, 0, surface.width, surface.height}, hostPath);
}

}  // namespace platform::gdi
