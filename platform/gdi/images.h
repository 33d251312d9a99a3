// Inside the drawing layer: decoded images and the file decoders that make them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

namespace platform::gdi {

constexpr int kMaxImageSide = 8192;            // larger pictures are refused as malformed
constexpr int64_t kMaxImagePixels = 16 << 20;  // and so are ones with more pixels than this

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, straight alpha, rows top to bottom
  bool alpha = false;          // the file carried transparency
};

// BMP files ("BM" header): 1, 4, 8, 16, 24 and 32 bits, uncompressed or with bit fields,
// bottom-up or top-down. False for anything malformed, truncated or too large.
bool DecodeBmp(const uint8_t* data, size_t size, Image* out);
// A device-independent bitmap without its file header, as icon files hold them: the
// height counts the colour rows and the transparency mask that follows them.
bool DecodeIconDib(const uint8_t* data, size_t size, Image* out);
// ICO files: the entry nearest to width x height (0: the largest).
bool DecodeIco(const uint8_t* data, size_t size, int width, int height, Image* out);
bool DecodePng(const uint8_t* data, size_t size, Image* out);
bool IsPng(const uint8_t* data, size_t size);

}  // namespace platform::gdi
