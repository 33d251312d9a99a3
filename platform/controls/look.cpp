// Drawing routines, notifications and class registration shared by the controls.
#include "platform/controls/look.h"

#include "platform/gdi/objects.h"
#include "platform/window/resources.h"

namespace platform::controls::look {

// Gives the controls shared drawing helpers for a caller's device context, plus the calls that tie
// a control to its parent and its window class. Controls pass 96-dpi sizes through Scale, which
// multiplies before it divides and drops the fraction: 8 at 128 dpi is 1024 / 96, so 10. Brushes
// and memory contexts created here are released before the routine returns, while the text mode
// and colour that Text sets stay on the context.
int Scale(int pixels) { return pixels * platform::win::S().dpi / 96; }

HFONT FontOr(HFONT font) { return font ? font : HFONT(GetStockObject(SYSTEM_FONT)); }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void FocusRect(HDC dc, const RECT& r) {
  for (LONG x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, kText);
    SetPixel(dc, x, r.bottom - 1, kText);
  }
  for (LONG y = r.top; y < r.bottom; y += 2) {
    SetPixel(dc, r.left, y, kText);
    SetPixel(dc, r.right - 1, y, kText);
  }
}

// r is a copy because DrawText can write to its rectangle, as with DT_CALCRECT; the caller's stays
// unchanged.
void Text(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour) {
  if (text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawText(dc, text.c_str(), int(text.size()), &r, format);
}

int TextHeight(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  return int(metrics.tmHeight);
}

void FillParentBackground(HWND control, HDC dc, const RECT& r) {
  HWND parent = GetParent(control);
  HBRUSH brush = parent ? HBRUSH(SendMessage(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(control))) : nullptr;
  if (!brush) {
    platform::win::Window* p = platform::win::FromHandle(parent);
    // A class background is either a real brush or a system colour index plus one: 6 means index
    // 5, COLOR_WINDOW. No brush on this path is deleted, since none was created here.
    ULONG_PTR value = p ? ULONG_PTR(p->background) : 0;
    if (value > 0 && value <= 32) brush = GetSysColorBrush(int(value - 1));  // (HBRUSH)(COLOR_xxx + 1)
    else if (value) brush = p->background;
  }
  if (brush) FillRect(dc, &r, brush);
  else Fill(dc, r, kWhite);
}

// Sent, not posted: the parent has handled the command when this returns, and may have changed or
// destroyed the control meanwhile.
void Notify(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), LPARAM(control));
}

SIZE ImageSize(HGDIOBJ image, UINT type) {
  if (type == IMAGE_ICON) {
    const platform::gdi::Icon* icon = platform::gdi::FindIcon(HICON(image));
    return icon ? SIZE{icon->width, icon->height} : SIZE{0, 0};
  }
  BITMAP info{};
  if (!image || !GetObject(image, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

void DrawImage(HDC dc, HGDIOBJ image, UINT type, int x, int y) {
  if (!image) return;
  if (type == IMAGE_ICON) {
    DrawIconEx(dc, x, y, HICON(image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  const SIZE size = ImageSize(image, type);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
  // The caller's bitmap must leave the memory context before that is deleted; it remains the
  // caller's to free.
  SelectObject(memory, old);
  DeleteDC(memory);
}

std::u16string WindowText(HWND window) {
  platform::win::Window* w = platform::win::FromHandle(window);
  return w ? w->text : std::u16string();
}

void RegisterControlClass(const WCHAR* name, WNDPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace platform::controls::look
