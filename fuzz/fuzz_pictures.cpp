// Fuzz target: the picture decoders as pages load them, a bitmap file's bytes (PNG or
// BMP, told apart by the PNG signature) at 96 or 192 dpi (enlarged twice) and an icon's,
// at a size taken from the input.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int enlarge = size && (data[size - 1] & 0x80) ? 2 : 1;
  if (HBITMAP bitmap = platform::gdi::CreateBitmapFromFileBytes(data, size, enlarge)) DeleteObject(bitmap);
  const int side = size ? data[size - 1] % 64 : 0;
  if (HICON icon = platform::gdi::CreateIconFromFileBytes(data, size, side, side)) DestroyIcon(icon);
  return 0;
}
