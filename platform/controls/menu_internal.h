// Inside the menus: the table that menu handles are keys into, shared by the menu API
// and the popup windows that TrackPopupMenuEx shows.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/controls.h"

namespace platform::controls::menu {

constexpr UINT kRadio = 0x0200;                  // the item's check is drawn as a dot
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | kRadio;

struct Item {
  UINT flags = 0;                                // kStateFlags bits
  UINT id = 0;                                   // command; 0 for separators and popups
  HMENU popup = nullptr;                         // MF_POPUP: the submenu
  std::u16string text;
};

struct Menu {
  std::vector<Item> items;
  bool popup = false;                            // made by CreatePopupMenu
};

// The menu behind a handle, or nullptr for a stale or foreign one.
Menu* Find(HMENU menu);

// The window class of the popups that TrackPopupMenuEx shows.
void RegisterPopupClass();

}  // namespace platform::controls::menu
