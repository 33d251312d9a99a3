// Module resources: strings, icons, bitmaps, menus, menu bars, accelerators and dialog
// templates, found by module handle and id. Each module (the program, a plug-in)
// registers its own table at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/window.h"

#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010

HRSRC FindResource(HINSTANCE module, const WCHAR* name, const WCHAR* type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);

int LoadString(HINSTANCE module, UINT id, WCHAR* buffer, int size);
HICON LoadIcon(HINSTANCE module, const WCHAR* name);
HBITMAP LoadBitmap(HINSTANCE module, const WCHAR* name);
// IMAGE_ICON picks the stored size nearest to cx × cy and scales it; LR_LOADFROMFILE
// takes `name` as a device path of a bitmap file.
HANDLE LoadImage(HINSTANCE module, const WCHAR* name, UINT type, int cx, int cy, UINT flags);
HACCEL LoadAccelerators(HINSTANCE module, const WCHAR* name);
HINSTANCE GetModuleHandle(const WCHAR* name);  // nullptr: the program's own module

namespace platform::resources {

// One item of a menu resource: a command, a separator (id 0, no text) or a popup.
struct MenuItem {
  const WCHAR* text;                // nullptr for a separator
  UINT id;                          // command id; 0 for separators and popups
  std::vector<MenuItem> popup;      // the items of a popup; empty for a plain item
};

// One button of a menu-bar resource.
struct MenuBarButton {
  UINT command;                     // the button's command id
  UINT captionString;               // string resource id of its caption
  bool dropDown;                    // true: opens popup `popupIndex` of the bar's menu
  int popupIndex;
};

struct MenuBar {
  UINT menuId;                      // the menu resource whose popups the buttons open
  std::vector<MenuBarButton> buttons;
};

HINSTANCE CreateModule(const char* name);   // a new, empty resource table
void DestroyModule(HINSTANCE module);

void AddString(HINSTANCE module, UINT id, const WCHAR* text);
void AddDialog(HINSTANCE module, UINT id, std::vector<uint8_t> binaryTemplate);
// `scale` 2: the bitmap drawn at twice the size, which LoadBitmap takes at 192 dpi.
void AddBitmap(HINSTANCE module, UINT id, const uint8_t* bmpFile, size_t size, int scale = 1);
void AddIcon(HINSTANCE module, UINT id, const uint8_t* pngFile, size_t size);  // call once per size
void AddMenu(HINSTANCE module, UINT id, std::vector<MenuItem> items);
void AddMenuBar(HINSTANCE module, UINT id, MenuBar bar);
void AddAccelerators(HINSTANCE module, UINT id, std::vector<ACCEL> entries);

const std::vector<MenuItem>* FindMenu(HINSTANCE module, UINT id);
std::vector<UINT> DialogIds(HINSTANCE module);  // every dialog template's id, ascending
const MenuBar* FindMenuBar(HINSTANCE module, UINT id);

}  // namespace platform::resources
