// The routines every reference page shares: start, relayout, paint and Done.
#include "tools/reference_page.h"

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "shell/screen_layout.h"

void InitReferencePage(HWND page) {
  SHINITDLGINFO info{SHIDIM_FLAGS, page, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
}

void RelayoutReferencePage(HWND page, int portrait, int landscape, int square) {
  ApplyDialogLayout(GetModuleHandle(nullptr), page, TemplateForLayout(portrait, landscape, square));
}

void PaintReferencePage(HWND page) {
  PAINTSTRUCT ps;
  BeginPaint(page, &ps);
  EndPaint(page, &ps);
}

void CloseReferencePage(HWND page) { SendMessage(GetParent(page), WM_CLOSE, 0, 0); }
