// Screen layouts and dialog relayout: which template fits the screen, and moving a
// dialog's controls to another template's positions.
#include "shell/screen_layout.h"

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/dialog_template.h"
#include "platform/window/resources.h"

namespace {

const WORD kUnnamedControl = 65535;  // id of controls that are never looked up

// Reloads a numbered icon or bitmap of a static or button, destroying the old one.
void ReloadImage(HINSTANCE instance, HWND control, const platform::layout::TemplateItem& item, bool isStatic) {
  if (!item.title.isOrdinal) return;
  const DWORD style = item.fixed.style;
  const WCHAR* name = MAKEINTRESOURCE(item.title.ordinal);
  const UINT get = isStatic ? STM_GETIMAGE : BM_GETIMAGE;
  const UINT set = isStatic ? STM_SETIMAGE : BM_SETIMAGE;
  if ((style & 0x3) == 0x3) {
    HICON fresh = LoadIcon(instance, name);
    if (!fresh) return;
    HICON old = HICON(SendMessage(control, get, IMAGE_ICON, 0));
    SendMessage(control, set, IMAGE_ICON, LPARAM(fresh));
    if (old && old != fresh) DestroyIcon(old);
  } else if ((style & 0xE) == 0xE) {
    HBITMAP fresh = LoadBitmap(instance, name);
    if (!fresh) return;
    HBITMAP old = HBITMAP(SendMessage(control, get, IMAGE_BITMAP, 0));
    SendMessage(control, set, IMAGE_BITMAP, LPARAM(fresh));
    if (old && old != fresh) DeleteObject(old);
  }
}

void Reselect(HWND control, UINT get, UINT set) {
  LRESULT selection = SendMessage(control, get, 0, 0);
  if (selection >= 0) SendMessage(control, set, WPARAM(selection), 0);
}

void FixUp(HINSTANCE instance, HWND control, const platform::layout::TemplateItem& item) {
  if (!item.windowClass.isOrdinal) return;
  switch (item.windowClass.ordinal) {
    case DIALOG_CLASS_STATIC: {
      // The template's style, but the control's own visibility and enabled state stay.
      const DWORD keep = DWORD(GetWindowLong(control, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED);
      SetWindowLong(control, GWL_STYLE, LONG_PTR((item.fixed.style & ~(WS_VISIBLE | WS_DISABLED)) | keep));
      SetWindowLong(control, GWL_EXSTYLE, LONG_PTR(item.fixed.dwExtendedStyle));
      ReloadImage(instance, control, item, true);
      break;
    }
    case DIALOG_CLASS_BUTTON: ReloadImage(instance, control, item, false); break;
    case DIALOG_CLASS_LISTBOX: Reselect(control, LB_GETCURSEL, LB_SETCURSEL); break;
    case DIALOG_CLASS_COMBOBOX: Reselect(control, CB_GETCURSEL, CB_SETCURSEL); break;
    default: break;
  }
}

}  // namespace

ScreenLayout CurrentScreenLayout() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width < height) return Portrait;
  if (height < width) return Landscape;
  return Square;
}

int ApplyDialogLayout(HINSTANCE instance, HWND dialog, int templateId) {
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(templateId), RT_DIALOG);
  const void* data = found ? LockResource(LoadResource(instance, found)) : nullptr;
  platform::layout::TemplateHeader header;
  std::vector<platform::layout::TemplateItem> items;
  if (!data || !platform::layout::ReadTemplate(data, SizeofResource(instance, found), &header, &items))
    return 0;
  HDWP batch = BeginDeferWindowPos(int(items.size()));
  if (!batch) return 0;
  bool failed = false;
  int unnamed = 0;
  for (const auto& item : items) {
    HWND control = GetDlgItem(dialog, item.fixed.id);
    if (!control) {
      failed = true;
      continue;
    }
    RECT r{item.fixed.x, item.fixed.y, item.fixed.x + item.fixed.cx, item.fixed.y + item.fixed.cy};
    if (!MapDialogRect(dialog, &r)) {
      failed = true;
      continue;
    }
    HDWP grown = DeferWindowPos(batch, control, nullptr, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!grown) {
      failed = true;
      grown = BeginDeferWindowPos(int(items.size()));  // the failed batch is gone; keep moving the rest
      if (!grown) return 0;
    }
    batch = grown;
    FixUp(instance, control, item);
    if (item.fixed.id == kUnnamedControl) ++unnamed;
  }
  if (!EndDeferWindowPos(batch)) failed = true;
  if (unnamed >= 2) return 0;
  return failed ? 0 : 1;
}

int ScaleForScreen(int pixels) { return pixels * GetDeviceCaps(nullptr, LOGPIXELSX) / 96; }
