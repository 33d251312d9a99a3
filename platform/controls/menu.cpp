// Menus: handles as keys into a table, items by position or by command (submenus
// searched too), check and radio marks, enabling, and menus built from resources.
#include <map>

#include "platform/controls/internal.h"
#include "platform/controls/menu_internal.h"
#include "platform/window/resources.h"

namespace platform::controls::menu {
namespace {

// Keeps menus in a map and implements the menu API on top of it. A submenu is an item that stores
// another menu's handle, so a tree is walked by looking up each handle in turn with Find. Calls
// that name an item go through Locate, which yields the owning menu and an index, and then read or
// change that item in place. Destroying a menu takes its submenus with it, and a handle that is no
// longer in the map makes the calls fail rather than reach freed memory.
std::map<ULONG_PTR, Menu> menus;     // every live menu, by handle
ULONG_PTR nextHandle = 0x7E0000;     // handles count up and are never reused

HMENU Create(bool popup) {
  const ULONG_PTR handle = nextHandle;
  nextHandle += 4;
  menus[handle].popup = popup;
  return HMENU(handle);
}

struct Place {
  Menu* menu = nullptr;
  int index = -1;
};

// The item `item` names: a position in `menu`, or the first item with that command in
// `menu` or any of its submenus, depth first.
Place Locate(HMENU handle, UINT item, UINT flags, int depth = 0) {
  Menu* m = Find(handle);
  // The depth limit bounds the recursion on deeply nested menus; an item more than 16 levels down
  // is not found.
  if (!m || depth > 16) return {};
  if (flags & MF_BYPOSITION) return item < m->items.size() ? Place{m, int(item)} : Place{};
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    // Popups and separators keep id 0, so they are skipped here; otherwise a search for command 0
    // would stop at them. A popup can therefore be reached by position only.
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) return Place{m, int(i)};
    if (it.flags & MF_POPUP) {
      Place inner = Locate(it.popup, item, flags, depth + 1);
      if (inner.menu) return inner;
    }
  }
  return {};
}

// True when `inner` is `outer` or lies somewhere below it: attaching it would make a loop.
bool Contains(HMENU outer, HMENU inner, int depth = 0) {
  if (outer == inner) return true;
  Menu* m = Find(outer);
  if (!m || depth > 16) return false;
  for (const Item& it : m->items)
    if ((it.flags & MF_POPUP) && Contains(it.popup, inner, depth + 1)) return true;
  return false;
}

// Fills *out, or returns false for a popup that is unknown or would close a loop. If A already
// holds B, adding A to B is refused because Contains(A, B) finds B. Only the masked flags are
// stored, so MF_BYPOSITION never reaches an item.
bool MakeItem(HMENU menu, UINT flags, UINT_PTR idOrPopup, const WCHAR* text, Item* out) {
  out->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_SEPARATOR) return true;
  if (flags & MF_POPUP) {
    out->popup = HMENU(idOrPopup);
    if (!Find(out->popup) || Contains(out->popup, menu)) return false;
  } else {
    out->id = UINT(idOrPopup);
  }
  out->text = text ? text : u"";
  return true;
}

HMENU Build(const std::vector<platform::resources::MenuItem>& items, bool popup) {
  HMENU m = Create(popup);
  for (const auto& item : items) {
    // The nested menu is built completely first, because MakeItem accepts only a popup handle that
    // is already in the table. A null text marks a separator, but only once the popup case is
    // ruled out.
    if (!item.popup.empty()) AppendMenu(m, MF_POPUP, UINT_PTR(Build(item.popup, true)), item.text);
    else if (!item.text) AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    else AppendMenu(m, MF_STRING, item.id, item.text);
  }
  return m;
}

}  // namespace

// The pointer survives the creation or destruction of other menus, since std::map does not move
// its nodes, but it dies with its own menu. Look it up again after anything that may run other
// code.
Menu* Find(HMENU menu) {
  auto it = menus.find(ULONG_PTR(menu));
  return it == menus.end() ? nullptr : &it->second;
}

}  // namespace platform::controls::menu

using namespace platform::controls::menu;

HMENU CreateMenu() { return Create(false); }
HMENU CreatePopupMenu() { return Create(true); }

BOOL DestroyMenu(HMENU handle) {
  Menu* m = Find(handle);
  if (!m) return FALSE;
  std::vector<HMENU> popups;
  // The submenu handles are copied out first because the erase frees the items. A popup shared by
  // two parents is destroyed once; the second attempt finds no entry and returns FALSE.
  for (const Item& it : m->items)
    if (it.flags & MF_POPUP) popups.push_back(it.popup);
  menus.erase(ULONG_PTR(handle));
  for (HMENU p : popups) DestroyMenu(p);
  return TRUE;
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, const WCHAR* text) {
  Item item;
  if (!Find(handle) || !MakeItem(handle, flags, idOrPopup, text, &item)) return FALSE;
  Menu* m = Find(handle);
  if (flags & MF_BYPOSITION) {
    // A position past the end appends: AppendMenu passes UINT(-1), which becomes 3 in a menu of
    // three items.
    const size_t at = position < m->items.size() ? position : m->items.size();
    m->items.insert(m->items.begin() + long(at), item);
    return TRUE;
  }
  // By command, the new item goes in front of the one found, which may sit in a submenu rather
  // than in `handle` itself.
  Place p = Locate(handle, position, MF_BYCOMMAND);
  if (!p.menu) return FALSE;
  p.menu->items.insert(p.menu->items.begin() + p.index, item);
  return TRUE;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT_PTR idOrPopup, const WCHAR* text) {
  return InsertMenu(handle, UINT(-1), flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
  Place p = Locate(handle, position, flags);
  if (!p.menu) return FALSE;
  // Copied because the erase ends the item's life while its popup handle is still needed.
  const Item gone = p.menu->items[size_t(p.index)];
  p.menu->items.erase(p.menu->items.begin() + p.index);
  if (gone.flags & MF_POPUP) DestroyMenu(gone.popup);
  return TRUE;
}

HMENU GetSubMenu(HMENU handle, int position) {
  Menu* m = Find(handle);
  if (!m || position < 0 || position >= int(m->items.size())) return nullptr;
  const Item& it = m->items[size_t(position)];
  return (it.flags & MF_POPUP) ? it.popup : nullptr;
}

int GetMenuItemCount(HMENU handle) {
  Menu* m = Find(handle);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  Menu* m = Find(handle);
  if (!m || position < 0 || position >= int(m->items.size())) return UINT(-1);
  const Item& it = m->items[size_t(position)];
  return (it.flags & MF_POPUP) ? UINT(-1) : it.id;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
  Place p = Locate(handle, item, flags);
  if (!p.menu) return UINT(-1);
  const Item& it = p.menu->items[size_t(p.index)];
  UINT state = it.flags & kStateFlags;
  // A popup's item count goes in bits 8 to 15: three items add 0x0300. These bits overlap kRadio,
  // without a clash because CheckMenuRadioItem never marks popups.
  if (it.flags & MF_POPUP)
    if (Menu* sub = Find(it.popup)) state |= UINT(sub->items.size() & 0xFF) << 8;
  return state;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags) {
  Place p = Locate(handle, item, flags);
  if (!p.menu) return DWORD(-1);
  Item& it = p.menu->items[size_t(p.index)];
  const DWORD old = it.flags & MF_CHECKED;
  // kRadio is left as it is, so an item marked as a radio choice still shows a dot when checked
  // here.
  if (flags & MF_CHECKED) it.flags |= MF_CHECKED; else it.flags &= ~UINT(MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags) {
  if (check < first || check > last) return FALSE;
  Menu* group;
  if (flags & MF_BYPOSITION) {
    group = Find(handle);
    if (!group || check >= group->items.size()) return FALSE;
  } else {
    group = Locate(handle, check, MF_BYCOMMAND).menu;  // the menu, or submenu, holding the item
    if (!group) return FALSE;
  }
  for (size_t i = 0; i < group->items.size(); ++i) {
    Item& it = group->items[i];
    const UINT key = (flags & MF_BYPOSITION) ? UINT(i) : it.id;
    // With first 100, last 103 and check 102, item 102 gets the dot and the others in that range
    // lose theirs. Only the menu holding the checked item is touched, not its submenus.
    if (key < first || key > last || (it.flags & (MF_POPUP | MF_SEPARATOR))) continue;
    if (key == check) it.flags |= MF_CHECKED | kRadio;
    else it.flags &= ~UINT(MF_CHECKED | kRadio);
  }
  return TRUE;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT flags) {
  Place p = Locate(handle, item, flags);
  if (!p.menu) return -1;
  Item& it = p.menu->items[size_t(p.index)];
  const BOOL old = BOOL(it.flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are cleared before the new ones go in, so MF_ENABLED, which is 0, enables the item.
  it.flags = (it.flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

HMENU LoadMenu(HINSTANCE module, const WCHAR* name) {
  // Menus are looked up by number only; a string name gives no menu.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto* items = platform::resources::FindMenu(module, UINT(ULONG_PTR(name)));
  return items ? Build(*items, false) : nullptr;
}

void platform::controls::RegisterMenus() { RegisterPopupClass(); }
