// The default window procedure: text, erase, paint, close and position notices.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/window/internal.h"

using namespace platform::win;

namespace {

HBRUSH BrushOf(HBRUSH brush) {
  ULONG_PTR value = ULONG_PTR(brush);
  if (value > 0 && value <= 32) return GetSysColorBrush(int(value - 1));  // (HBRUSH)(COLOR_xxx + 1)
  return brush;
}

}  // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(window);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
      w->text = text ? text : u"";
      if (IsTopLevel(w)) {
        InvalidateWindow(w, nullptr, false);
        if (S().titleChanged) S().titleChanged(window);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      WCHAR* out = reinterpret_cast<WCHAR*>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::copy(w->text.begin(), w->text.begin() + n, out);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_ERASEBKGND: {
      HBRUSH brush = BrushOf(w->background);
      if (!brush) return 0;
      RECT client = ClientRectOf(w);
      FillRect(HDC(wParam), &client, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pos && !(pos->flags & SWP_NOMOVE)) Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
      if (pos && !(pos->flags & SWP_NOSIZE)) {
        RECT c = ClientRectOf(w);
        Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
      }
      return 0;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEWHEEL:  // a window that does not scroll hands the wheel to its parent
      return w->parent ? SendMessage(w->parent->handle, message, wParam, lParam) : 0;
    case WM_CANCELMODE:  // whatever the window was tracking ends: it lets the pointer go
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    default:
      return 0;
  }
}
