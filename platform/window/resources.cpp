// Module resource tables and the resource-loading calls over them.
#include "platform/window/resources.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace platform::resources {
namespace {

// A found resource: what FindResource hands out and LoadResource/LockResource read.
struct Found {
  const std::vector<uint8_t>* bytes;
};

struct Module {
  std::string name;
  std::map<UINT, std::u16string> strings;
  std::map<UINT, std::vector<uint8_t>> dialogs;
  std::map<UINT, std::vector<uint8_t>> bitmaps;
  std::map<UINT, std::vector<uint8_t>> bitmaps2x;                 // drawn for 192 dpi
  std::map<UINT, std::vector<std::vector<uint8_t>>> icons;  // one PNG file per size
  std::map<UINT, std::vector<MenuItem>> menus;
  std::map<UINT, MenuBar> menuBars;
  std::map<UINT, std::vector<ACCEL>> accelerators;
  std::map<std::pair<int, UINT>, std::unique_ptr<Found>> found;  // stable HRSRC objects
};

std::mutex modulesLock;                         // guards modules
std::vector<std::unique_ptr<Module>> modules;   // every module; the first is the program

Module* M(HINSTANCE module) {
  std::lock_guard<std::mutex> hold(modulesLock);
  if (!module) return modules.empty() ? nullptr : modules.front().get();
  for (auto& m : modules)
    if (m.get() == reinterpret_cast<Module*>(module)) return m.get();
  return nullptr;
}

bool Number(const WCHAR* name, UINT* id) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) {
    *id = UINT(ULONG_PTR(name));
    return true;
  }
  if (name[0] != u'#') return false;
  UINT v = 0;
  for (const WCHAR* p = name + 1; *p; ++p) {
    if (*p < u'0' || *p > u'9') return false;
    v = v * 10 + UINT(*p - u'0');
  }
  *id = v;
  return true;
}

// Reads a PNG header's width, for choosing among icon sizes.
int PngWidth(const std::vector<uint8_t>& png) {
  if (png.size() < 24) return 0;
  return (png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
}

}  // namespace

HINSTANCE CreateModule(const char* name) {
  std::lock_guard<std::mutex> hold(modulesLock);
  modules.push_back(std::make_unique<Module>());
  modules.back()->name = name ? name : "";
  return reinterpret_cast<HINSTANCE>(modules.back().get());
}

void DestroyModule(HINSTANCE module) {
  std::lock_guard<std::mutex> hold(modulesLock);
  modules.erase(std::remove_if(modules.begin(), modules.end(),
                               [&](const std::unique_ptr<Module>& m) {
                                 return m.get() == reinterpret_cast<Module*>(module);
                               }),
                modules.end());
}

void AddString(HINSTANCE module, UINT id, const WCHAR* text) { if (Module* m = M(module)) m->strings[id] = text ? text : u""; }
void AddDialog(HINSTANCE module, UINT id, std::vector<uint8_t> t) { if (Module* m = M(module)) m->dialogs[id] = std::move(t); }
std::vector<UINT> DialogIds(HINSTANCE module) {
  std::vector<UINT> ids;
  if (Module* m = M(module))
    for (const auto& entry : m->dialogs) ids.push_back(entry.first);
  return ids;
}
void AddBitmap(HINSTANCE module, UINT id, const uint8_t* bmp, size_t size, int scale) {
  if (Module* m = M(module)) (scale == 2 ? m->bitmaps2x : m->bitmaps)[id].assign(bmp, bmp + size);
}
void AddIcon(HINSTANCE module, UINT id, const uint8_t* png, size_t size) {
  if (Module* m = M(module)) m->icons[id].emplace_back(png, png + size);
}
void AddMenu(HINSTANCE module, UINT id, std::vector<MenuItem> items) { if (Module* m = M(module)) m->menus[id] = std::move(items); }
void AddMenuBar(HINSTANCE module, UINT id, MenuBar bar) { if (Module* m = M(module)) m->menuBars[id] = std::move(bar); }
void AddAccelerators(HINSTANCE module, UINT id, std::vector<ACCEL> entries) {
  if (Module* m = M(module)) m->accelerators[id] = std::move(entries);
}

const std::vector<MenuItem>* FindMenu(HINSTANCE module, UINT id) {
  Module* m = M(module);
  if (!m) return nullptr;
  auto it = m->menus.find(id);
  return it == m->menus.end() ? nullptr : &it->second;
}

const MenuBar* FindMenuBar(HINSTANCE module, UINT id) {
  Module* m = M(module);
  if (!m) return nullptr;
  auto it = m->menuBars.find(id);
  return it == m->menuBars.end() ? nullptr : &it->second;
}

// The bytes behind a numbered resource of the kinds kept as bytes.
const std::vector<uint8_t>* Bytes(Module* m, int type, UINT id) {
  const std::map<UINT, std::vector<uint8_t>>* table = nullptr;
  if (type == 5) table = &m->dialogs;
  if (type == 2) table = &m->bitmaps;
  if (!table) return nullptr;
  auto it = table->find(id);
  return it == table->end() ? nullptr : &it->second;
}

HRSRC Find(HINSTANCE module, const WCHAR* name, const WCHAR* type) {
  Module* m = M(module);
  UINT id;
  if (!m || !Number(name, &id) || !IS_INTRESOURCE(type)) return nullptr;
  const int kind = int(ULONG_PTR(type));
  const std::vector<uint8_t>* bytes = Bytes(m, kind, id);
  if (!bytes) return nullptr;
  auto& slot = m->found[{kind, id}];
  if (!slot) slot = std::make_unique<Found>();
  slot->bytes = bytes;
  return reinterpret_cast<HRSRC>(slot.get());
}

HICON Icon(HINSTANCE module, UINT id, int cx, int cy) {
  Module* m = M(module);
  if (!m) return nullptr;
  auto it = m->icons.find(id);
  if (it == m->icons.end() || it->second.empty()) return nullptr;
  const std::vector<uint8_t>* best = &it->second.front();
  for (const auto& png : it->second) {
    const int w = PngWidth(png), have = PngWidth(*best);
    // Prefer the smallest size not below the wanted one, else the largest.
    if ((w >= cx && (have < cx || w < have)) || (have < cx && w > have)) best = &png;
  }
  return platform::gdi::CreateIconFromFileBytes(best->data(), best->size(), cx, cy);
}

// On a 192-dpi screen the bitmap drawn at twice the size, or the bitmap enlarged.
HBITMAP Bitmap(HINSTANCE module, UINT id) {
  Module* m = M(module);
  if (!m) return nullptr;
  const int scale = platform::gdi::DisplayScale();
  auto twice = m->bitmaps2x.find(id);
  if (scale == 2 && twice != m->bitmaps2x.end())
    return platform::gdi::CreateBitmapFromFileBytes(twice->second.data(), twice->second.size());
  auto it = m->bitmaps.find(id);
  if (it == m->bitmaps.end()) return nullptr;
  return platform::gdi::CreateBitmapFromFileBytes(it->second.data(), it->second.size(), scale);
}

HACCEL Accelerators(HINSTANCE module, UINT id) {
  Module* m = M(module);
  if (!m) return nullptr;
  auto it = m->accelerators.find(id);
  if (it == m->accelerators.end()) return nullptr;
  return CreateAcceleratorTable(it->second.data(), int(it->second.size()));
}

const std::u16string* String(HINSTANCE module, UINT id) {
  Module* m = M(module);
  if (!m) return nullptr;
  auto it = m->strings.find(id);
  return it == m->strings.end() ? nullptr : &it->second;
}

}  // namespace platform::resources

using namespace platform::resources;

HRSRC FindResource(HINSTANCE module, const WCHAR* name, const WCHAR* type) {
  HRSRC found = Find(module, name, type);
  if (!found) SetLastError(ERROR_FILE_NOT_FOUND);
  return found;
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) { return resource; }

void* LockResource(HGLOBAL loaded) {
  if (!loaded) return nullptr;
  auto* found = static_cast<const std::vector<uint8_t>* const*>(loaded);
  return const_cast<uint8_t*>((*found)->data());
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
  if (!resource) return 0;
  auto* found = reinterpret_cast<const std::vector<uint8_t>* const*>(resource);
  return DWORD((*found)->size());
}

int LoadString(HINSTANCE module, UINT id, WCHAR* buffer, int size) {
  const std::u16string* text = String(module, id);
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!text) return 0;
  const size_t n = std::min(text->size(), size_t(size) - 1);
  std::copy(text->begin(), text->begin() + n, buffer);
  buffer[n] = 0;
  return int(n);
}

HICON LoadIcon(HINSTANCE module, const WCHAR* name) {
  const int size = 32 * platform::gdi::DisplayScale();  // the system's icon size
  return HICON(LoadImage(module, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

HBITMAP LoadBitmap(HINSTANCE module, const WCHAR* name) {
  return HBITMAP(LoadImage(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HANDLE LoadImage(HINSTANCE module, const WCHAR* name, UINT type, int cx, int cy, UINT flags) {
  if (flags & LR_LOADFROMFILE) return type == IMAGE_BITMAP ? HANDLE(SHLoadDIBitmap(name)) : nullptr;
  UINT id;
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  id = UINT(ULONG_PTR(name));
  if (type == IMAGE_ICON) return HANDLE(Icon(module, id, cx ? cx : 32, cy ? cy : 32));
  if (type == IMAGE_BITMAP) return HANDLE(Bitmap(module, id));
  return nullptr;
}

HACCEL LoadAccelerators(HINSTANCE module, const WCHAR* name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  return Accelerators(module, UINT(ULONG_PTR(name)));
}

HINSTANCE GetModuleHandle(const WCHAR* name) {
  if (name) return nullptr;
  return reinterpret_cast<HINSTANCE>(M(nullptr));
}
