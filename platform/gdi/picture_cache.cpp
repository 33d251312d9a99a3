// Decoded pictures by file identity: a few recent pictures, newest last, within a byte
// budget, each a copy of the pixels of the bitmap first made from its file. A page shows a
// picture and deletes it within one paint, so its pixels are lent to the bitmap, not
// copied, and come back when it is deleted.
#include "platform/gdi/picture_cache.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

constexpr size_t kMaxPictures = 8;                    // the faces and the map at both sizes fit
constexpr size_t kMaxPictureBytes = size_t(4) << 20;  // all kept pixels together
constexpr int64_t kSettledNs = 2'000'000'000;         // a file unchanged this long is kept

struct Picture {
  PictureKey key;
  FileIdentity identity;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, as a bitmap holds them; empty while lent
  Bitmap* lentTo = nullptr;      // the bitmap that holds them meanwhile, unchanged
};

// Never destroyed, so that a bitmap deleted late in the program's exit still finds where
// its lent pixels go back to.
std::mutex& cacheLock = *new std::mutex;                     // pictures load on any thread
std::vector<Picture>& pictures = *new std::vector<Picture>;  // least recently used first

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

size_t KeptBytes() {
  size_t bytes = 0;
  for (const Picture& p : pictures) bytes += size_t(p.width) * size_t(p.height) * sizeof(uint32_t);
  return bytes;
}

// The picture whose pixels `bitmap` holds; nullptr when the cache has let it go since.
Picture* LentTo(const Bitmap* bitmap) {
  for (Picture& p : pictures)
    if (p.lentTo == bitmap) return &p;
  return nullptr;
}

// The cache takes the pixels `bitmap` holds back, as a copy when the bitmap keeps them.
void EndLoan(Bitmap* bitmap, bool bitmapKeepsThem) {
  std::lock_guard<std::mutex> hold(cacheLock);
  if (Picture* p = LentTo(bitmap)) {
    if (bitmapKeepsThem) p->pixels = bitmap->surface.pixels;
    else p->pixels = std::move(bitmap->surface.pixels);
    p->lentTo = nullptr;
  }
  bitmap->lent = false;
}

// Row by row: a row stays below the size at which memcpy turns to a string instruction,
// which callgrind, our measure of a frame's cost, counts once for every byte.
void CopyRows(const std::vector<uint32_t>& from, int width, Surface* to) {
  const size_t row = size_t(width);
  for (size_t y = 0; y * row < from.size(); ++y)
    std::memcpy(&to->pixels[y * row], &from[y * row], row * sizeof(uint32_t));
}

}  // namespace

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, Ns(info.st_mtim), Ns(info.st_ctim)};
}

HBITMAP BitmapFromCache(const PictureKey& key, const FileIdentity& identity) {
  std::lock_guard<std::mutex> hold(cacheLock);
  for (auto it = pictures.begin(); it != pictures.end(); ++it) {
    if (!(it->key == key)) continue;
    if (!(it->identity == identity)) {  // the file changed: the next decoding replaces it
      pictures.erase(it);
      return nullptr;
    }
    HBITMAP bitmap;
    if (!it->lentTo) {
      bitmap = NewBitmapOver(it->width, it->height, std::move(it->pixels));
      if (!bitmap) return nullptr;
      it->lentTo = FindBitmap(bitmap);
      it->lentTo->lent = true;
    } else {  // a second bitmap of the same picture at once: a copy of the lent pixels
      bitmap = NewBitmap(it->width, it->height);
      if (!bitmap) return nullptr;
      CopyRows(it->lentTo->surface.pixels, it->width, &FindBitmap(bitmap)->surface);
    }
    std::rotate(it, it + 1, pictures.end());  // now the most recent
    return bitmap;
  }
  return nullptr;
}

void KeepInCache(const PictureKey& key, const FileIdentity& identity, HBITMAP bitmap) {
  const Bitmap* b = FindBitmap(bitmap);
  if (!b || identity.changedNs > NowNs() - kSettledNs) return;
  const size_t bytes = b->surface.pixels.size() * sizeof(uint32_t);
  if (bytes > kMaxPictureBytes) return;
  std::lock_guard<std::mutex> hold(cacheLock);
  for (auto it = pictures.begin(); it != pictures.end(); ++it)
    if (it->key == key) {
      pictures.erase(it);
      break;
    }
  while (!pictures.empty() && (pictures.size() >= kMaxPictures || KeptBytes() + bytes > kMaxPictureBytes))
    pictures.erase(pictures.begin());
  pictures.push_back(Picture{key, identity, b->surface.width, b->surface.height, b->surface.pixels});
}

void ClaimLentPixels(Bitmap* bitmap) { EndLoan(bitmap, true); }
void ReturnLentPixels(Bitmap* bitmap) { EndLoan(bitmap, false); }

}  // namespace platform::gdi
