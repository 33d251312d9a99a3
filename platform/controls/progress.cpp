// The progress bar: a range, a position and a step, drawn as a blue bar in a thin frame.
#include <algorithm>

#include "platform/controls/internal.h"
#include "platform/controls/look.h"

namespace platform::controls {
namespace {

using namespace look;

struct Progress {
  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

// Sets the position (kept inside the range); returns the one before.
LRESULT SetPosition(HWND window, Progress* p, long long position) {
  const int old = p->position;
  p->position = int(std::clamp<long long>(position, p->low, std::max(p->low, p->high)));
  if (p->position != old) InvalidateRect(window, nullptr, FALSE);
  return old;
}

// Sets the range; returns the one before as MAKELRESULT(low, high).
LRESULT SetRange(HWND window, Progress* p, int low, int high) {
  const LRESULT old = MAKELRESULT(p->low, p->high);
  p->low = low;
  p->high = high;
  SetPosition(window, p, p->position);
  InvalidateRect(window, nullptr, FALSE);
  return old;
}

// Stepping past the end starts again from the beginning, as the platform does.
LRESULT StepIt(HWND window, Progress* p) {
  const int old = p->position;
  long long next = (long long)p->position + p->step;
  if (next > p->high) next = p->low + (next - p->high);
  if (next < p->low) next = p->high - (p->low - next);
  SetPosition(window, p, next);
  return old;
}

void Paint(HWND window, const Progress* p) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  Fill(dc, client, kWhite);
  const int inset = Scale(1);
  const RECT inside{inset, inset, client.right - inset, client.bottom - inset};
  const long long span = (long long)p->high - p->low;
  if (span > 0 && inside.right > inside.left) {
    const long long width = inside.right - inside.left;
    const LONG filled = LONG(width * ((long long)p->position - p->low) / span);
    Fill(dc, RECT{inside.left, inside.top, inside.left + filled, inside.bottom}, kHighlight);
  }
  EndPaint(window, &ps);
}

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Progress* p = Record<Progress>(window);
  if (!p && message != WM_CREATE) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: CreateRecord<Progress>(window); return 0;
    case WM_NCDESTROY: DeleteRecord<Progress>(window); return 0;
    case WM_PAINT: Paint(window, p); return 0;
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE: return SetRange(window, p, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32: return SetRange(window, p, int(wParam), int(lParam));
    case PBM_GETRANGE: return wParam ? p->low : p->high;
    case PBM_SETPOS: return SetPosition(window, p, int(wParam));
    case PBM_GETPOS: return p->position;
    case PBM_DELTAPOS: return SetPosition(window, p, (long long)p->position + int(wParam));
    case PBM_SETSTEP: {
      const int old = p->step;
      p->step = int(wParam);
      return old;
    }
    case PBM_STEPIT: return StepIt(window, p);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterProgress() { look::RegisterControlClass(PROGRESS_CLASS, ProgressProc); }

}  // namespace platform::controls
