// Bitmaps and icons from image files, and drawing icons through their alpha channel.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/gdi/images.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/picture_cache.h"
#include "platform/system/below_root.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Pages load their pictures at every paint, once a second for the clocks: a file past
// this size is refused by its size alone, unread. Our largest picture, the 2x world map,
// is well under a megabyte.
constexpr off_t kMaxFileBytes = 4L << 20;

// An image file opened for reading, with what fstat said of it.
struct OpenFile {
  platform::device::HostFd fd;
  struct stat info{};
};

// Opens a picture file by device path as every device file opens, never through a link out
// of the root and never waiting on a FIFO in the picture's place, with the fstat that open
// takes: false (with the last error set) unless it is there and of a sane size. Pages load
// their pictures at every paint; the picture cache goes by what this fstat says.
bool OpenImageFile(const WCHAR* devicePath, OpenFile* file) {
  // Non-blocking as the open takes it: for the regular file it must be, reads are the same.
  if (platform::device::OpenDeviceFile(devicePath, O_RDONLY | O_NONBLOCK, 0, &file->fd, &file->info)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (file->info.st_size > kMaxFileBytes) {
    SetLastError(ERROR_READ_FAULT);
    return false;
  }
  return true;
}

bool ReadOpenFile(const OpenFile& file, std::vector<uint8_t>* bytes) {
  bytes->resize(size_t(file.info.st_size));
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::read(file.fd.Get(), bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(ERROR_READ_FAULT);
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// A bitmap from a file by device path, every pixel repeated `enlarge` times each way: a
// file unchanged since it was last decoded comes from the picture cache, anything else is
// read and decoded.
HBITMAP LoadBitmapFile(const WCHAR* devicePath, int enlarge) {
  if (!devicePath) return nullptr;
  const PictureKey key{devicePath, enlarge};
  // The file's identity by a stat is enough to find it in the cache: only a file that was
  // opened and decoded is ever there, and any change to it changes its identity.
  struct stat info {};
  if (platform::device::StatDeviceFile(devicePath, &info) == 0)
    if (HBITMAP cached = BitmapFromCache(key, IdentityOf(info))) return cached;
  OpenFile file;
  if (!OpenImageFile(devicePath, &file)) return nullptr;
  const FileIdentity identity = IdentityOf(file.info);
  if (HBITMAP cached = BitmapFromCache(key, identity)) return cached;
  std::vector<uint8_t> bytes;
  if (!ReadOpenFile(file, &bytes)) return nullptr;
  HBITMAP bitmap = CreateBitmapFromFileBytes(bytes.data(), bytes.size(), enlarge);
  if (bitmap) KeepInCache(key, identity, bitmap);
  return bitmap;
}

HICON LoadIconFile(const WCHAR* devicePath, int cx, int cy) {
  OpenFile file;
  std::vector<uint8_t> bytes;
  if (!devicePath || !OpenImageFile(devicePath, &file) || !ReadOpenFile(file, &bytes)) return nullptr;
  return CreateIconFromFileBytes(bytes.data(), bytes.size(), cx, cy);
}

// Nearest-pixel scaling of an image to w x h.
Image Scaled(const Image& from, int w, int h) {
  if (w <= 0 || h <= 0 || (w == from.width && h == from.height)) return from;
  Image to;
  to.width = w;
  to.height = h;
  to.alpha = from.alpha;
  to.argb.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      to.argb[size_t(y) * size_t(w) + size_t(x)] =
          from.argb[size_t(y * int64_t(from.height) / h) * size_t(from.width) + size_t(x * int64_t(from.width) / w)];
  return to;
}

}  // namespace

namespace platform::gdi {

HBITMAP CreateBitmapFromFileBytes(const uint8_t* data, size_t size, int enlarge) {
  Image image;
  if (!(IsPng(data, size) ? DecodePng(data, size, &image) : DecodeBmp(data, size, &image))) return nullptr;
  if (enlarge > 1) image = Scaled(image, image.width * enlarge, image.height * enlarge);
  HBITMAP b = NewBitmap(image.width, image.height);
  if (!b) return nullptr;
  Surface& s = FindBitmap(b)->surface;
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = image.argb[i] & 0x00FFFFFF;
  return b;
}

HICON CreateIconFromFileBytes(const uint8_t* data, size_t size, int width, int height) {
  Image image;
  bool ok = IsPng(data, size) ? DecodePng(data, size, &image)
            : size >= 2 && data[0] == 'B' && data[1] == 'M' ? DecodeBmp(data, size, &image)
            : DecodeIco(data, size, width, height, &image);
  if (!ok) return nullptr;
  image = Scaled(image, width, height > 0 ? height : width);
  return NewIcon(image.width, image.height, std::move(image.argb));
}

HANDLE LoadImageFile(const WCHAR* devicePath, UINT type, int cx, int cy) {
  if (type == IMAGE_BITMAP) return LoadBitmapFile(devicePath, 1);
  if (type == IMAGE_ICON) return LoadIconFile(devicePath, cx, cy);
  return nullptr;
}

}  // namespace platform::gdi

namespace platform::gdi {

int DisplayScale() { return DisplayDpi() >= 192 ? 2 : 1; }

// "clock1_big.bmp" becomes "clock1_big@2x.bmp": the picture drawn for twice the resolution.
std::u16string TwiceSizePath(const WCHAR* devicePath) {
  std::u16string path = devicePath;
  const size_t dot = path.find_last_of(u'.');
  const size_t folder = path.find_last_of(u'\\');
  const size_t at = dot == std::u16string::npos || (folder != std::u16string::npos && dot < folder) ? path.size() : dot;
  return path.insert(at, u"@2x");
}

}  // namespace platform::gdi

// On a 192-dpi screen the picture drawn at twice the size, when it is installed; else the
// picture itself, enlarged pixel for pixel, so that a page's copy at twice the size shows it whole.
HBITMAP SHLoadDIBitmap(const WCHAR* devicePath) {
  if (!devicePath || DisplayScale() == 1) return LoadBitmapFile(devicePath, 1);
  if (HBITMAP b = LoadBitmapFile(TwiceSizePath(devicePath).c_str(), 1)) return b;
  return LoadBitmapFile(devicePath, DisplayScale());
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  Canvas c(dc);
  Icon* i = FindIcon(icon);
  if (!c.Ok() || !i) return FALSE;
  if (width <= 0 || (flags & DI_DEFAULTSIZE)) width = i->width;
  if (height <= 0 || (flags & DI_DEFAULTSIZE)) height = i->height;
  if (!(flags & DI_IMAGE)) return TRUE;
  bool blend = flags & DI_MASK;
  RECT box = c.ToSurface(RECT{x, y, x + width, y + height});
  c.ForEachPiece(box, [&](const RECT& p) {
    for (LONG py = p.top; py < p.bottom; ++py) {
      uint32_t* row = &c.surface()->At(0, py);
      const uint32_t* src = &i->argb[size_t((py - box.top) * int64_t(i->height) / height) * size_t(i->width)];
      for (LONG px = p.left; px < p.right; ++px) {
        uint32_t s = src[size_t((px - box.left) * int64_t(i->width) / width)];
        uint32_t a = blend ? s >> 24 : 255;
        if (a) row[px] = a == 255 ? (s & 0x00FFFFFF) : Blend(row[px], s & 0x00FFFFFF, a);
      }
    }
  });
  c.Damage(box);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DestroyIcon(HICON icon) {
  Icon* i = FindIcon(icon);
  if (!i || i->stock) return FALSE;
  Erase(reinterpret_cast<uintptr_t>(icon));
  return TRUE;
}
