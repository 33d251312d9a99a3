// The object table, creation, selection and deletion of drawing objects, stock objects,
// system colours and live-object counts.
#include "platform/gdi/objects.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform::gdi {
namespace {

constexpr int kMaxPixels = 4096 * 4096;              // largest bitmap we agree to make

// Guards the table's changes, each a few instructions long: cheaper than a mutex when,
// as nearly always, one thread draws and nobody waits.
class SpinLock {
 public:
  void lock() { while (held_.test_and_set(std::memory_order_acquire)) std::this_thread::yield(); }
  void unlock() { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

SpinLock tableLock;                    // guards slotCount, freeSlots, new chunks, spareObjects
uint32_t slotCount = 1;                // slots ever used; index 0 unused
std::vector<uint32_t> freeSlots;       // erased indices ready for reuse

// The map's overlay makes and deletes a pen for each of its hundreds of segments: the
// records of deleted pens and brushes are used again rather than freed and allocated.
constexpr size_t kSpareObjects = 16;
std::vector<std::unique_ptr<Object>> spareObjects;

// A new record of type T for `kind`, a spare one if there is one.
template <typename T> std::unique_ptr<T> NewRecord(Kind kind) {
  std::unique_ptr<T> record;
  {
    std::lock_guard<SpinLock> hold(tableLock);
    for (auto it = spareObjects.rbegin(); it != spareObjects.rend(); ++it)
      if ((*it)->kind == kind) {
        record.reset(static_cast<T*>(it->release()));
        spareObjects.erase(std::next(it).base());
        break;
      }
  }
  if (record) *record = T{};
  else record = std::make_unique<T>();
  record->kind = kind;
  return record;
}

// Keeps an erased pen or brush for NewRecord while there is room; anything else stays in
// `gone`, to be freed.
void KeepRecord(std::unique_ptr<Object>* gone) {
  if ((*gone)->kind != Kind::Pen && (*gone)->kind != Kind::Brush) return;
  std::lock_guard<SpinLock> hold(tableLock);
  if (spareObjects.size() < kSpareObjects) spareObjects.push_back(std::move(*gone));
}

// Pages make a back buffer and load their pictures at every paint and delete them at its
// end, so the pixels of deleted bitmaps wait here for the next bitmap of the same size.
// A bitmap's contents are undefined until it is drawn into, as on the device.
constexpr size_t kSpareBuffers = 6;      // a Clocks frame frees four
std::mutex spareLock;                    // bitmaps come and go on any thread
std::vector<std::vector<uint32_t>> spareBuffers;  // least recently freed first

std::vector<uint32_t> TakePixels(size_t count) {
  {
    std::lock_guard<std::mutex> hold(spareLock);
    for (auto it = spareBuffers.rbegin(); it != spareBuffers.rend(); ++it)
      if (it->size() == count) {
        std::vector<uint32_t> pixels = std::move(*it);
        spareBuffers.erase(std::next(it).base());
        return pixels;
      }
  }
  return std::vector<uint32_t>(count);
}

void KeepPixels(std::vector<uint32_t>&& pixels) {
  std::lock_guard<std::mutex> hold(spareLock);
  if (spareBuffers.size() >= kSpareBuffers) spareBuffers.erase(spareBuffers.begin());
  spareBuffers.push_back(std::move(pixels));
}

// Shared read-only colours of the handheld look: white windows, black text, blue highlight.
const COLORREF kSysColors[COLOR_COUNT] = {
    RGB(0xC6, 0xD3, 0xF7),  // scroll bar
    RGB(0xFF, 0xFF, 0xFF),  // desktop
    RGB(0x31, 0x6A, 0xC5),  // active caption
    RGB(0xFF, 0xFF, 0xFF),  // inactive caption
    RGB(0xFF, 0xFF, 0xFF),  // menu
    RGB(0xFF, 0xFF, 0xFF),  // window
    RGB(0x00, 0x00, 0x00),  // window frame
    RGB(0x00, 0x00, 0x00),  // menu text
    RGB(0x00, 0x00, 0x00),  // window text
    RGB(0xFF, 0xFF, 0xFF),  // caption text
    RGB(0x00, 0x00, 0x00),  // active border
    RGB(0x80, 0x80, 0x80),  // inactive border
    RGB(0xFF, 0xFF, 0xFF),  // application work space
    RGB(0x31, 0x6A, 0xC5),  // highlight
    RGB(0xFF, 0xFF, 0xFF),  // highlight text
    RGB(0xFF, 0xFF, 0xFF),  // button face
    RGB(0x84, 0x82, 0x84),  // button shadow
    RGB(0x80, 0x80, 0x80),  // grey text
    RGB(0x00, 0x00, 0x00),  // button text
    RGB(0x00, 0x00, 0x00),  // inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // button highlight
    RGB(0x00, 0x00, 0x00),  // 3-D dark shadow
    RGB(0xD6, 0xD3, 0xCE),  // 3-D light
    RGB(0x00, 0x00, 0x00),  // tooltip text
    RGB(0xFF, 0xFF, 0xE1),  // tooltip background
    RGB(0xFF, 0xFF, 0xFF),  // static background
    RGB(0x00, 0x00, 0x00),  // static text
};

std::mutex stockLock;                          // held while a stock object is made
std::atomic<HGDIOBJ> stockObjects[18];         // made on first use
std::atomic<HGDIOBJ> sysBrushes[COLOR_COUNT];  // made on first use
std::atomic<HGDIOBJ> stockBitmap;              // the 1 x 1 bitmap a memory DC starts with

// The stock object kept in `slot`, made with make() the first time; nullptr if make()
// gives none. Read without a lock: device contexts take three stock objects each.
template <typename F> HGDIOBJ Stock(std::atomic<HGDIOBJ>& slot, F make) {
  if (HGDIOBJ h = slot.load(std::memory_order_acquire)) return h;
  std::lock_guard<std::mutex> hold(stockLock);
  HGDIOBJ h = slot.load(std::memory_order_relaxed);
  if (!h) {
    h = make();
    slot.store(h, std::memory_order_release);
  }
  return h;
}

HGDIOBJ MakeStock(std::unique_ptr<Object> o) {
  o->stock = true;
  return reinterpret_cast<HGDIOBJ>(Insert(std::move(o)));
}

HGDIOBJ StockPen(int style, COLORREF color) {
  auto p = std::make_unique<Pen>();
  p->kind = Kind::Pen;
  p->style = style;
  p->color = color;
  return MakeStock(std::move(p));
}

HGDIOBJ StockBrush(bool hollow, COLORREF color) {
  auto b = std::make_unique<Brush>();
  b->kind = Kind::Brush;
  b->hollow = hollow;
  b->color = color;
  return MakeStock(std::move(b));
}

// Selects `next` (record `o`) into a DC's slot, undoing the selection of what it held;
// returns that.
HGDIOBJ Swap(Selected* slot, HGDIOBJ next, Object* o) {
  HGDIOBJ previous = slot->handle;
  if (slot->record) slot->record->selections--;
  o->selections++;
  *slot = Selected{next, o};
  return previous;
}

}  // namespace

std::atomic<Slot*> chunks[kChunks];

uintptr_t Insert(std::unique_ptr<Object> object) {
  std::lock_guard<SpinLock> hold(tableLock);
  uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    if (slotCount > kIndexMask) return 0;
    index = slotCount++;
    std::atomic<Slot*>& chunk = chunks[index >> kChunkBits];
    if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Slot[kChunkSlots], std::memory_order_release);
  }
  Slot* slot = SlotAt(index);
  const uintptr_t handle = MakeHandle(index, slot->generation);
  slot->object.store(object.release(), std::memory_order_release);
  slot->handle.store(handle, std::memory_order_release);
  return handle;
}

void Erase(uintptr_t handle) {
  std::unique_ptr<Object> gone;
  {
    std::lock_guard<SpinLock> hold(tableLock);
    if (!Find(handle)) return;
    const uint32_t index = uint32_t(handle & kIndexMask);
    Slot* slot = SlotAt(index);
    if (!slot) return;
    slot->handle.store(0, std::memory_order_release);
    gone.reset(slot->object.exchange(nullptr, std::memory_order_acq_rel));
    slot->generation++;
    freeSlots.push_back(index);
  }
  if (gone->kind == Kind::Bitmap) {
    Bitmap* b = static_cast<Bitmap*>(gone.get());
    if (b->lent) ReturnLentPixels(b);
    if (!b->surface.pixels.empty()) KeepPixels(std::move(b->surface.pixels));
  }
  KeepRecord(&gone);
}

HBITMAP StockBitmap() {
  return Stock(stockBitmap, [] {
    auto b = std::make_unique<Bitmap>();
    b->kind = Kind::Bitmap;
    b->surface.Resize(1, 1);
    b->surface.pixels[0] = 0;
    return MakeStock(std::move(b));
  });
}

Brush* FindBrush(HGDIOBJ h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v >= 1 && v <= COLOR_COUNT) h = GetSysColorBrush(int(v - 1));
  return FindAs<Brush>(h, Kind::Brush);
}

HBITMAP NewBitmap(int width, int height) {
  if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels) return nullptr;
  return NewBitmapOver(width, height, TakePixels(size_t(width) * size_t(height)));
}

HBITMAP NewBitmapOver(int width, int height, std::vector<uint32_t>&& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->kind = Kind::Bitmap;
  b->surface.width = width;
  b->surface.height = height;
  b->surface.pixels = std::move(pixels);
  b->surface.damage = RECT{0, 0, width, height};
  return reinterpret_cast<HBITMAP>(Insert(std::move(b)));
}

HICON NewIcon(int width, int height, std::vector<uint32_t> argb) {
  if (width <= 0 || height <= 0 || argb.size() != size_t(width) * size_t(height)) return nullptr;
  auto i = std::make_unique<Icon>();
  i->kind = Kind::Icon;
  i->width = width;
  i->height = height;
  i->argb = std::move(argb);
  return reinterpret_cast<HICON>(Insert(std::move(i)));
}

HFONT NewFont(const LOGFONT& logical, int em) {
  auto f = std::make_unique<Font>();
  f->kind = Kind::Font;
  f->logical = logical;
  f->em = em;
  return reinterpret_cast<HFONT>(Insert(std::move(f)));
}




Surface* BitmapSurface(HBITMAP bitmap) {
  Bitmap* b = FindBitmap(bitmap);
  OwnPixels(b);
  return b ? &b->surface : nullptr;
}


LiveObjects CountLiveObjects() {
  std::lock_guard<SpinLock> hold(tableLock);
  LiveObjects n;
  for (uint32_t index = 1; index < slotCount; ++index) {
    const Object* o = SlotAt(index)->object.load(std::memory_order_acquire);
    if (!o || o->stock) continue;
    switch (o->kind) {
      case Kind::Dc: n.dcs++; break;
      case Kind::Bitmap: n.bitmaps++; break;
      case Kind::Pen: n.pens++; break;
      case Kind::Brush: n.brushes++; break;
      case Kind::Font: n.fonts++; break;
      case Kind::Icon: n.icons++; break;
      case Kind::None: break;
    }
  }
  return n;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;



HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return NewBitmap(width, height); }

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || bitsPerPixel != 32) return nullptr;
  HBITMAP b = NewBitmap(width, height);
  if (b && bits) {
    Surface& s = FindBitmap(b)->surface;
    std::memcpy(s.pixels.data(), bits, s.pixels.size() * 4);
    for (uint32_t& p : s.pixels) p &= 0x00FFFFFF;
  }
  return b;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
  std::unique_ptr<Pen> p = NewRecord<Pen>(Kind::Pen);
  p->style = style;
  p->width = width < 1 ? 1 : width;
  p->color = color & 0x00FFFFFF;
  return reinterpret_cast<HPEN>(Insert(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  std::unique_ptr<Brush> b = NewRecord<Brush>(Kind::Brush);
  b->color = color & 0x00FFFFFF;
  return reinterpret_cast<HBRUSH>(Insert(std::move(b)));
}

HGDIOBJ GetStockObject(int which) {
  if (which < 0 || which >= int(sizeof stockObjects / sizeof *stockObjects)) return nullptr;
  return Stock(stockObjects[which], [which]() -> HGDIOBJ {
    switch (which) {
      case WHITE_BRUSH: return StockBrush(false, RGB(255, 255, 255));
      case LTGRAY_BRUSH: return StockBrush(false, RGB(192, 192, 192));
      case GRAY_BRUSH: return StockBrush(false, RGB(128, 128, 128));
      case DKGRAY_BRUSH: return StockBrush(false, RGB(64, 64, 64));
      case BLACK_BRUSH: return StockBrush(false, RGB(0, 0, 0));
      case NULL_BRUSH: return StockBrush(true, 0);
      case WHITE_PEN: return StockPen(PS_SOLID, RGB(255, 255, 255));
      case BLACK_PEN: return StockPen(PS_SOLID, RGB(0, 0, 0));
      case NULL_PEN: return StockPen(PS_NULL, 0);
      case SYSTEM_FONT:
      case DEFAULT_GUI_FONT: {
        auto f = std::make_unique<Font>();
        f->kind = Kind::Font;
        f->logical.lfWeight = FW_NORMAL;
        return MakeStock(std::move(f));
      }
      default: return nullptr;
    }
  });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = FindDc(dc);
  uintptr_t value = reinterpret_cast<uintptr_t>(object);
  if (value >= 1 && value <= COLOR_COUNT) object = GetSysColorBrush(int(value - 1));
  Object* o = Find(reinterpret_cast<uintptr_t>(object));
  if (!d || !o) return nullptr;
  switch (o->kind) {
    case Kind::Pen: return Swap(&d->pen, object, o);
    case Kind::Brush: return Swap(&d->brush, object, o);
    case Kind::Font: return Swap(&d->font, object, o);
    case Kind::Bitmap: {
      if (d->window) return nullptr;
      if (object == d->bitmap.handle) return object;
      if (o->selections > 0 && !o->stock) return nullptr;  // already in another DC
      Bitmap* b = static_cast<Bitmap*>(o);
      HGDIOBJ previous = Swap(&d->bitmap, object, o);
      d->target = &b->surface;
      d->baseClip = Region(RECT{0, 0, b->surface.width, b->surface.height});
      d->clip = d->baseClip;
      return previous;
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  Dc* d = FindDc(dc);
  if (!d) return nullptr;
  switch (kind) {
    case OBJ_PEN: return d->pen.handle;
    case OBJ_BRUSH: return d->brush.handle;
    case OBJ_FONT: return d->font.handle;
    case OBJ_BITMAP: return d->bitmap.handle;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  Object* o = Find(reinterpret_cast<uintptr_t>(object));
  if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  Erase(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

UINT GetObjectType(HGDIOBJ object) {
  Object* o = Find(reinterpret_cast<uintptr_t>(object));
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Dc: return static_cast<Dc*>(o)->window ? OBJ_DC : OBJ_MEMDC;
    default: return 0;
  }
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Object* o = Find(reinterpret_cast<uintptr_t>(object));
  if (!o) return 0;
  auto give = [&](const auto& record) {
    int n = int(sizeof record);
    if (!out) return n;
    if (size < n) return 0;
    std::memcpy(out, &record, size_t(n));
    return n;
  };
  switch (o->kind) {
    case Kind::Bitmap: {
      OwnPixels(static_cast<Bitmap*>(o));  // bmBits can write
      Surface& s = static_cast<Bitmap*>(o)->surface;
      BITMAP b{0, s.width, s.height, s.width * 4, 1, 32, s.pixels.data()};
      return give(b);
    }
    case Kind::Pen: {
      Pen* p = static_cast<Pen*>(o);
      return give(LOGPEN{UINT(p->style), POINT{p->width, 0}, p->color});
    }
    case Kind::Brush: {
      Brush* b = static_cast<Brush*>(o);
      return give(LOGBRUSH{UINT(b->hollow ? BS_NULL : BS_SOLID), b->color, 0});
    }
    case Kind::Font: {
      Font* f = static_cast<Font*>(o);
      LOGFONT lf = f->logical;
      if (lf.lfHeight == 0) lf.lfHeight = -(f->em ? f->em : 11 * DisplayDpi() / 96);
      return give(lf);
    }
    default: return 0;
  }
}

DWORD GetSysColor(int index) {
  index &= ~SYS_COLOR_INDEX_FLAG;
  return index >= 0 && index < COLOR_COUNT ? kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= COLOR_COUNT) return nullptr;
  return HBRUSH(Stock(sysBrushes[index], [index] { return StockBrush(false, kSysColors[index]); }));
}
