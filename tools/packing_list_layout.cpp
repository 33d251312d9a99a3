// The Packing list's dialog layouts: the page (171, 185, 186), the All Items dialog
// (181, 199, 200) and the My list dialog (184, 197, 198), portrait, landscape and square.
#include "platform/controls/controls.h"
#include "platform/window/resources.h"
#include "tools/packing_list_page.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

const WCHAR* const kTitle = u"Tarvo Wendaro";
const DWORD kList = LVS_REPORT | LVS_NOCOLUMNHEADER;
const DWORD kSortedList = kList | LVS_SORTASCENDING;

Dialog Page(WORD id, short cx, short cy, Control category, Control tabs) {
  return Dialog{id, cx, cy, kTitle, 10, {category, tabs}};
}

Dialog ListDialog(WORD id, short cx, short cy, WORD listId, short x, short listCx, short listCy, DWORD style) {
  return Dialog{id, cx, cy, kTitle, 10, {{listId, Kind::ListView, nullptr, x, 0, listCx, listCy, style}}};
}

}  // namespace

void RegisterPackingListLayouts(HINSTANCE module) {
  const Dialog layouts[] = {
      Page(IDD_PACKING_PORTRAIT, 151, 153, {IDC_PACKING_CATEGORY, Kind::DropList, nullptr, 11, 7, 72, 65},
           {IDC_PACKING_TABS, Kind::TabTop, nullptr, 11, 24, 122, 113}),
      Page(IDD_PACKING_LANDSCAPE, 191, 105, {IDC_PACKING_CATEGORY, Kind::DropList, nullptr, 7, 3, 95, 61},
           {IDC_PACKING_TABS, Kind::TabTop, nullptr, 7, 16, 165, 74}),
      Page(IDD_PACKING_SQUARE, 143, 107, {IDC_PACKING_CATEGORY, Kind::DropList, nullptr, 7, 4, 64, 66},
           {IDC_PACKING_TABS, Kind::TabTop, nullptr, 7, 18, 127, 74}),
      ListDialog(IDD_ALL_ITEMS_PORTRAIT, 133, 128, IDC_ALL_ITEMS_LIST, 0, 120, 108, kSortedList),
      ListDialog(IDD_ALL_ITEMS_LANDSCAPE, 189, 96, IDC_ALL_ITEMS_LIST, 0, 163, 80, kSortedList),
      ListDialog(IDD_ALL_ITEMS_SQUARE, 143, 102, IDC_ALL_ITEMS_LIST, 0, 125, 84, kSortedList),
      ListDialog(IDD_MY_LIST_PORTRAIT, 133, 128, IDC_MY_LIST_LIST, 0, 120, 108, kList),
      ListDialog(IDD_MY_LIST_LANDSCAPE, 206, 101, IDC_MY_LIST_LIST, 3, 163, 82, kList),
      ListDialog(IDD_MY_LIST_SQUARE, 144, 97, IDC_MY_LIST_LIST, 0, 132, 89, kList),
  };
  for (const Dialog& layout : layouts)
    platform::resources::AddDialog(module, layout.id, platform::layout::BuildTemplate(layout));
}
