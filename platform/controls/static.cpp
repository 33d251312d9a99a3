// The static control: text (left, centred, right, wrapped or not), bitmaps and icons,
// transparent to taps unless it asks for notifications.
#include "platform/controls/internal.h"
#include "platform/controls/look.h"
#include "platform/window/resources.h"

namespace platform::controls {
namespace {

using namespace look;

struct Static {
  HFONT font = nullptr;
  HGDIOBJ image = nullptr;  // HBITMAP or HICON, by the style's type; owned while held
  UINT imageType = IMAGE_BITMAP;
};

void DeleteImage(Static* s) {
  if (!s->image) return;
  if (s->imageType == IMAGE_ICON) DestroyIcon(HICON(s->image));
  else DeleteObject(s->image);
  s->image = nullptr;
}

// Like the platform, an image static takes the size of its image unless told to centre it.
void FitToImage(HWND window, const Static* s) {
  if (!s->image || (GetWindowLong(window, GWL_STYLE) & SS_CENTERIMAGE)) return;
  SIZE size = ImageSize(s->image, s->imageType);
  if (size.cx > 0 && size.cy > 0)
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts a new image in; returns the one it held, which now belongs to the caller.
HGDIOBJ SetImage(HWND window, Static* s, UINT type, HGDIOBJ image) {
  HGDIOBJ old = s->imageType == type ? s->image : nullptr;
  if (s->image && s->imageType != type) DeleteImage(s);  // an image of the other kind is not returned
  s->image = image;
  s->imageType = type;
  FitToImage(window, s);
  InvalidateRect(window, nullptr, TRUE);
  return old;
}

// A numbered title {0xFFFF, id} names the image resource to load.
void LoadOwnImage(HWND window, Static* s, const CREATESTRUCT* cs) {
  const DWORD type = DWORD(cs->style) & SS_TYPEMASK;
  if (type != SS_BITMAP && type != SS_ICON) return;
  const WCHAR* title = cs->lpszName;
  if (!title) return;
  const WCHAR* name = title;
  if (!IS_INTRESOURCE(title) && title[0] == 0xFFFF) name = MAKEINTRESOURCE(title[1]);
  if (type == SS_BITMAP) {
    s->image = LoadBitmap(cs->hInstance, name);
    s->imageType = IMAGE_BITMAP;
  } else {
    s->image = LoadIcon(cs->hInstance, name);
    s->imageType = IMAGE_ICON;
  }
  FitToImage(window, s);
}

UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
  return format;
}

void PaintImage(HWND window, HDC dc, const Static* s, const RECT& client) {
  int x = 0, y = 0;
  if (GetWindowLong(window, GWL_STYLE) & SS_CENTERIMAGE) {
    const SIZE size = ImageSize(s->image, s->imageType);
    x = (client.right - size.cx) / 2;
    y = (client.bottom - size.cy) / 2;
  }
  DrawImage(dc, s->image, s->imageType, x, y);
}

// Pages set their labels at every tick: only a text that differs is painted again.
void SetText(HWND window, const WCHAR* text) {
  if (WindowText(window) == std::u16string_view(text ? text : u"")) return;
  DefWindowProc(window, WM_SETTEXT, 0, LPARAM(text));
  InvalidateRect(window, nullptr, TRUE);
}

void Paint(HWND window, const Static* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
  const DWORD type = style & SS_TYPEMASK;
  if (type == SS_BLACKRECT) {
    Fill(dc, client, kFrame);
  } else {
    FillParentBackground(window, dc, client);
    if (type == SS_BITMAP || type == SS_ICON) {
      PaintImage(window, dc, s, client);
    } else {
      HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
      Text(dc, WindowText(window), client, TextFormat(style),
           (style & WS_DISABLED) ? kDisabledText : GetTextColor(dc));
      SelectObject(dc, oldFont);
    }
  }
  EndPaint(window, &ps);
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Static* s = Record<Static>(window);
  switch (message) {
    case WM_CREATE:
      LoadOwnImage(window, CreateRecord<Static>(window), reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_NCDESTROY:
      if (s) DeleteImage(s);
      DeleteRecord<Static>(window);
      return 0;
    case WM_PAINT:
      if (s) Paint(window, s);
      else DefWindowProc(window, message, wParam, lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background itself
    case WM_SETTEXT:
      SetText(window, reinterpret_cast<const WCHAR*>(lParam));
      return TRUE;
    case WM_SETFONT:
      if (s) s->font = HFONT(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s ? LRESULT(s->font) : 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_NCHITTEST:
      return (GetWindowLong(window, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONUP:
      if (GetWindowLong(window, GWL_STYLE) & SS_NOTIFY) Notify(window, STN_CLICKED);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETIMAGE:
      if (!s || (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON)) return 0;
      return LRESULT(SetImage(window, s, UINT(wParam), HGDIOBJ(lParam)));
    case STM_GETIMAGE:
      return (s && s->imageType == wParam) ? LRESULT(s->image) : 0;
    case STM_SETICON:
      return s ? LRESULT(SetImage(window, s, IMAGE_ICON, HGDIOBJ(wParam))) : 0;
    case STM_GETICON:
      return (s && s->imageType == IMAGE_ICON) ? LRESULT(s->image) : 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStatic() { look::RegisterControlClass(WC_STATIC, StaticProc); }

}  // namespace platform::controls
