// The shell's resources: strings, icon, logo, the menu bar and its menu, accelerators,
// and the main dialog's and About box's three layouts each.
#include "platform/controls/controls.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"
#include "shell/page_table.h"
#include "shell/shell_ids.h"

extern const unsigned char icon101_16[], icon101_32[], icon101_64[], logo123[], logo123_2x[];
extern const size_t icon101_16_size, icon101_32_size, icon101_64_size, logo123_size, logo123_2x_size;

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;
namespace res = platform::resources;

void AddLayout(HINSTANCE module, const Dialog& dialog) {
  res::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}

void AddMainLayouts(HINSTANCE module) {
  AddLayout(module, {IDD_MAIN_PORTRAIT, 158, 168, u"Tarvo Wendaro", 10, {{IDC_TABS, Kind::Tab, nullptr, 0, 2, 137, 151}}});
  AddLayout(module, {IDD_MAIN_LANDSCAPE, 205, 128, u"Tarvo Wendaro", 10, {{IDC_TABS, Kind::Tab, nullptr, 0, 2, 183, 105}}});
  AddLayout(module, {IDD_MAIN_SQUARE, 158, 118, u"Tarvo Wendaro", 10, {{IDC_TABS, Kind::Tab, nullptr, 0, 2, 139, 106}}});
}

Dialog About(WORD id, short cx, short cy, const WCHAR* title, short logo[2], short text[3], short build[2]) {
  return Dialog{id, cx, cy, u"About", 10,
                {{IDC_ABOUT_LOGO, Kind::Bitmap, nullptr, logo[0], logo[1], 31, 28, 0, IDB_LOGO},
                 {IDC_ABOUT_TITLE, Kind::LabelCenter, title, text[0], text[1], text[2], 10},
                 {IDC_ABOUT_BUILD, Kind::LabelCenter, u"BUILD 1.1982 v1.0", build[0], build[1], 62, 9}}};
}

void AddAboutLayouts(HINSTANCE module) {
  short logo107[] = {50, 18}, text107[] = {27, 56, 97}, build107[] = {37, 69};
  short logo110[] = {77, 9}, text110[] = {51, 42, 98}, build110[] = {61, 53};
  short logo111[] = {48, 7}, text111[] = {23, 38, 99}, build111[] = {33, 50};
  AddLayout(module, About(IDD_ABOUT_PORTRAIT, 143, 163, u"Tarvo Wendaro for PPC ", logo107, text107, build107));
  AddLayout(module, About(IDD_ABOUT_LANDSCAPE, 191, 98, u"Tarvo Wendaro for PPC", logo110, text110, build110));
  AddLayout(module, About(IDD_ABOUT_SQUARE, 137, 96, u"Tarvo Wendaro for PPC", logo111, text111, build111));
}

void AddMenus(HINSTANCE module) {
  std::vector<res::MenuItem> services;
  for (int page = 0; page < kPageCount; ++page) {
    if (page == 5) services.push_back({nullptr, 0, {}});  // between "Packing List" and "Currencies"
    services.push_back({pageTable[page].menuItem, UINT(IDM_FIRST_PAGE + page), {}});
  }
  std::vector<res::MenuItem> help = {{u"&About...", IDM_ABOUT, {}}, {u"Manual", IDM_MANUAL, {}}, {u"Quit", IDM_QUIT, {}}};
  res::AddMenu(module, IDR_MENUBAR, {{u"Services", 0, services}, {u"Help", 0, help}});
  // The resource also names a plain Quit button whose caption string does not exist;
  // that button is left out.
  res::AddMenuBar(module, IDR_MENUBAR,
                  {IDR_MENUBAR, {{IDM_SERVICES, IDS_SERVICES, true, 0}, {IDM_HELP, IDS_HELP, true, 1}}});
  res::AddAccelerators(module, IDR_ACCELERATORS,
                       {{FVIRTKEY | FCONTROL, 'A', IDM_ABOUT}, {FVIRTKEY | FCONTROL, 'Q', IDOK}});
}

}  // namespace

void RegisterShellResources(HINSTANCE module) {
  res::AddString(module, IDS_APP_TITLE, u"Tarvo Wendaro");
  res::AddString(module, IDS_MAIN_CLASS, u"TARVO WENDARO");
  res::AddString(module, IDS_SERVICES, u"Services");
  res::AddString(module, IDS_HELP, u"Help");
  res::AddIcon(module, IDI_APP, icon101_16, icon101_16_size);
  res::AddIcon(module, IDI_APP, icon101_32, icon101_32_size);
  res::AddIcon(module, IDI_APP, icon101_64, icon101_64_size);
  res::AddBitmap(module, IDB_LOGO, logo123, logo123_size);
  res::AddBitmap(module, IDB_LOGO, logo123_2x, logo123_2x_size, 2);
  AddMenus(module);
  AddMainLayouts(module);
  AddAboutLayouts(module);
  RegisterPageLayouts(module);
}
