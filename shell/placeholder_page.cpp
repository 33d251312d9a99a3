// Empty pages for the tabs whose pages are still to come.
#include "shell/placeholder_page.h"

#include "platform/shell/shell.h"
#include "platform/window/resources.h"
#include "shell/page_table.h"
#include "shell/screen_layout.h"

namespace {

const WORD kNameLabel = 65535;  // the page's name, never looked up

// The template ids of the page window, found through the page table.
int TemplateOf(HWND page) {
  for (const PageRow& row : pageTable)
    if (row.proc == PlaceholderPageProc &&
        GetWindowLong(page, GWL_USERDATA) == row.portrait)
      return TemplateForLayout(row.portrait, row.landscape, row.square);
  return 0;
}

}  // namespace

INT_PTR PlaceholderPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Known before the full-screen sizing, whose size message re-lays the page out.
      SetWindowLong(page, GWL_USERDATA, lParam);
      SHINITDLGINFO info{SHIDIM_FLAGS, page, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
      SHInitDialog(&info);
      return TRUE;
    }
    case WM_SIZE:
      if (int id = TemplateOf(page)) ApplyDialogLayout(GetModuleHandle(nullptr), page, id);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) SendMessage(GetParent(page), WM_CLOSE, 0, 0);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

void RegisterPlaceholderLayouts(HINSTANCE module, const int ids[3], const short sizes[3][2], const WCHAR* name) {
  using platform::layout::Kind;
  for (int i = 0; i < 3; ++i) {
    const short cx = sizes[i][0], cy = sizes[i][1];
    platform::layout::Dialog dialog{WORD(ids[i]), cx, cy, u"Tarvo Wendaro", 10,
                                    {{kNameLabel, Kind::LabelCenter, name, 0, short(cy / 2 - 5), cx, 10}}};
    platform::resources::AddDialog(module, UINT(ids[i]), platform::layout::BuildTemplate(dialog));
  }
}
