// Inside the drawing layer: the object table and the records behind each kind of handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

enum class Kind : uint8_t { None, Dc, Bitmap, Pen, Brush, Font, Icon };

struct Object {
  Kind kind = Kind::None;
  bool stock = false;     // shared: never deleted, not counted
  int selections = 0;     // DCs this object is selected into (a bitmap: at most one)
  virtual ~Object() = default;
};

struct Bitmap : Object {
  Surface surface;
  // The pixels are the picture cache's, lent while the bitmap only shows them: the first
  // drawing into it, or a way to its pixels, gives the cache a copy of its own first.
  bool lent = false;
};

// Lent pixels (picture_cache.cpp): before a bitmap's pixels may be written, the cache gets a
// copy of its own; a deleted bitmap gives them back (or keeps them, when the cache let that
// picture go).
void ClaimLentPixels(Bitmap* bitmap);
void ReturnLentPixels(Bitmap* bitmap);
inline void OwnPixels(Bitmap* bitmap) {
  if (bitmap && bitmap->lent) ClaimLentPixels(bitmap);
}

struct Pen : Object {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Brush : Object {
  bool hollow = false;
  COLORREF color = 0;
};

struct Font : Object {
  LOGFONT logical{};
  int em = 0;        // em size in pixels; 0 = follow the display's dialog font
};

struct Icon : Object {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // width * height, 0xAARRGGBB, straight alpha
};

// An object selected into a DC: its handle and its record, which cannot go while it is
// selected (DeleteObject refuses), so drawing calls need not look the handle up.
struct Selected {
  HGDIOBJ handle = nullptr;
  Object* record = nullptr;
};

struct Dc : Object {
  Surface* target = nullptr;   // what drawing lands on
  bool window = false;         // made by CreateSurfaceDC
  POINT origin{0, 0};          // logical (0, 0) in surface coordinates (window origin)
  POINT viewport{0, 0};        // added to origin by SetViewportOrgEx
  Region baseClip;             // the clip the DC was made with, surface coordinates
  Region clip;                 // baseClip narrowed by the clip calls
  Selected bitmap;             // memory DCs: the selected bitmap
  Selected pen;
  Selected brush;
  Selected font;
  COLORREF textColor = 0;
  COLORREF bkColor = 0x00FFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};        // current position for LineTo, logical
};

// The table: handles carry a slot index, a generation and the kind, so a handle whose
// object was deleted (or that was never issued) finds nothing.
uintptr_t Insert(std::unique_ptr<Object> object);
void Erase(uintptr_t handle);

constexpr int kIndexBits = 20;                       // up to a million live objects
constexpr uintptr_t kIndexMask = (uintptr_t(1) << kIndexBits) - 1;
constexpr uintptr_t kTag = uintptr_t(0x5D) << 40;    // marks our handles among other numbers
constexpr int kChunkBits = 10;                       // slots come in chunks of 1024
constexpr uint32_t kChunkSlots = 1u << kChunkBits;
constexpr uint32_t kChunks = uint32_t((kIndexMask + 1) >> kChunkBits);

// Every drawing call looks handles up, thousands of times a frame, so lookups take no
// lock: slots live in chunks that are never moved or freed, and both fields are atomic.
// Insert and Erase take the table's lock.
struct Slot {
  std::atomic<uintptr_t> handle{0};        // the handle of the object in the slot; 0: none
  std::atomic<Object*> object{nullptr};
  uint32_t generation = 1;                 // bumped on every erase so old handles stop matching
};
extern std::atomic<Slot*> chunks[kChunks];  // made on demand, kept for the process's life

inline uintptr_t MakeHandle(uint32_t index, uint32_t generation) {
  return kTag | (uintptr_t(generation & 0xFFFFF) << kIndexBits) | index;
}

inline Slot* SlotAt(uint32_t index) {
  Slot* chunk = chunks[index >> kChunkBits].load(std::memory_order_acquire);
  return chunk ? &chunk[index & (kChunkSlots - 1)] : nullptr;
}

// The object behind a handle, or nullptr. Erase clears the slot's handle before its
// object and Insert sets it after, so an object read between two matching reads of the
// handle is that handle's.
inline Object* Find(uintptr_t handle) {
  if ((handle & ~((uintptr_t(1) << 40) - 1)) != kTag) return nullptr;
  const uint32_t index = uint32_t(handle & kIndexMask);
  Slot* slot = index ? SlotAt(index) : nullptr;
  if (!slot || slot->handle.load(std::memory_order_acquire) != handle) return nullptr;
  Object* object = slot->object.load(std::memory_order_acquire);
  return slot->handle.load(std::memory_order_acquire) == handle ? object : nullptr;
}

template <typename T> T* FindAs(const void* handle, Kind kind) {
  Object* o = Find(reinterpret_cast<uintptr_t>(handle));
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}

inline Dc* FindDc(HDC dc) { return FindAs<Dc>(dc, Kind::Dc); }
inline Bitmap* FindBitmap(HGDIOBJ h) { return FindAs<Bitmap>(h, Kind::Bitmap); }
inline Pen* FindPen(HGDIOBJ h) { return FindAs<Pen>(h, Kind::Pen); }
inline Font* FindFont(HGDIOBJ h) { return FindAs<Font>(h, Kind::Font); }
inline Icon* FindIcon(HICON h) { return FindAs<Icon>(h, Kind::Icon); }
// Brushes, including the system-colour values index + 1.
Brush* FindBrush(HGDIOBJ h);

HBITMAP StockBitmap();                     // the 1 x 1 bitmap a memory DC starts with

HBITMAP NewBitmap(int width, int height);  // nullptr when the size is not sane
HBITMAP NewBitmapOver(int width, int height, std::vector<uint32_t>&& pixels);  // width * height of them
HICON NewIcon(int width, int height, std::vector<uint32_t> argb);
HFONT NewFont(const LOGFONT& logical, int em);

int DisplayDpi();

// 0x00BBGGRR colour references to 0x00RRGGBB pixels and back.
inline uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColorRef(uint32_t p) { return ToPixel(p); }

}  // namespace platform::gdi
