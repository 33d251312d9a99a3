// Keyboard focus, activation of top-level windows, the foreground window and capture.
#include <algorithm>

#include "platform/window/internal.h"

namespace platform::win {

void ActivateWindow(Window* w, WORD how) {
  State& s = S();
  if (!w || !IsTopLevel(w)) return;
  RaiseTopLevel(w);
  if (s.active == w) return;
  // Either window may be destroyed by the other's WM_ACTIVATE (a popup that closes when
  // it loses the activation): only handles are trusted after a message.
  const HWND handle = w->handle;
  Window* old = s.active;
  const HWND oldHandle = old ? old->handle : nullptr;
  s.active = w;
  if (old) {
    if (s.focus && (s.focus == old || IsChild(oldHandle, s.focus->handle))) old->savedFocus = s.focus->handle;
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(handle));
  }
  if (!FromHandle(handle) || s.active != w) return;
  Send(w, WM_ACTIVATE, MAKEWPARAM(how, 0), LPARAM(oldHandle));
  if (s.activeChanged) s.activeChanged();
  if (s.active == w && FromHandle(handle) &&
      !(s.focus && (s.focus == w || IsChild(handle, s.focus->handle))))
    SetFocus(handle);
}

void ActivateSomethingElse(Window* leaving) {
  State& s = S();
  if (s.active == leaving) s.active = nullptr;
  Window* next = nullptr;
  if (leaving && leaving->owner && ReallyVisible(leaving->owner) && !(leaving->owner->style & WS_DISABLED))
    next = leaving->owner;
  if (!next)
    for (Window* t : s.topLevels)
      if (t != leaving && ReallyVisible(t) && !(t->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOPMOST)) &&
          !(t->style & WS_DISABLED)) {
        next = t;
        break;
      }
  if (next) ActivateWindow(next, WA_ACTIVE);
  else if (s.activeChanged) s.activeChanged();
}

}  // namespace platform::win

using namespace platform::win;

HWND SetFocus(HWND window) {
  State& s = S();
  Window* w = window ? FromHandle(window) : nullptr;
  if (window && !w) return nullptr;
  Window* old = s.focus;
  HWND oldHandle = old ? old->handle : nullptr;
  if (old == w) return oldHandle;
  if (w && (w->style & WS_DISABLED)) return nullptr;
  HWND lostHandle = oldHandle;  // the old focus may be destroyed while `w` is activated
  if (w) {
    Window* top = TopLevelOf(w);
    if (top != s.active && IsTopLevel(top) && !(top->exStyle & WS_EX_NOACTIVATE)) {
      // The window that is left keeps its control for its next activation, and that control
      // loses the focus now: the activation below must not redirect it.
      if (old && s.active && (old == s.active || IsChild(s.active->handle, oldHandle)))
        s.active->savedFocus = oldHandle;
      s.focus = nullptr;
      if (old) Send(old, WM_KILLFOCUS, WPARAM(window), 0);
      lostHandle = nullptr;
      if (!FromHandle(window)) return oldHandle;
      ActivateWindow(top, WA_ACTIVE);
      if (s.focus) lostHandle = s.focus->handle;
      if (!FromHandle(window) || s.focus == w) return oldHandle;
    }
  }
  s.focus = w;
  Window* lost = FromHandle(lostHandle);
  if (lost && lost != w) Send(lost, WM_KILLFOCUS, WPARAM(window), 0);
  if (w && FromHandle(window) && s.focus == w) Send(w, WM_SETFOCUS, WPARAM(oldHandle), 0);
  return oldHandle;
}

HWND GetFocus() { return S().focus ? S().focus->handle : nullptr; }

HWND SetActiveWindow(HWND window) {
  Window* old = S().active;
  Window* w = FromHandle(window);
  if (w) ActivateWindow(TopLevelOf(w), WA_ACTIVE);
  return old ? old->handle : nullptr;
}

HWND GetActiveWindow() { return S().active ? S().active->handle : nullptr; }

namespace {

// The front-most visible, enabled window among `w` and the windows it owns.
Window* FrontOfOwned(Window* w) {
  for (Window* t : S().topLevels) {
    if (!ReallyVisible(t) || (t->style & WS_DISABLED) || (t->exStyle & WS_EX_NOACTIVATE)) continue;
    for (Window* o = t; o; o = o->owner)
      if (o == w) return t;
  }
  return nullptr;
}

}  // namespace

BOOL SetForegroundWindow(HWND window) {
  // The lowest bit asks for the owned windows too: they come forward with it, and the
  // front-most of them (a modal dialog over a hidden owner, say) becomes the active one.
  const bool withOwned = (ULONG_PTR(window) & 1) != 0;
  HWND plain = HWND(ULONG_PTR(window) & ~ULONG_PTR(1));
  if (IsRemoteWindow(plain)) return RaiseRemoteWindow(window) ? TRUE : FALSE;
  Window* w = FromHandle(plain);
  if (!w) return FALSE;
  Window* top = TopLevelOf(w);
  if (withOwned) {
    RaiseTopLevel(top);
    if (Window* front = FrontOfOwned(top)) top = front;
  }
  ActivateWindow(top, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND window) {
  State& s = S();
  Window* old = s.capture;
  s.capture = FromHandle(window);
  if (old && old != s.capture) Send(old, WM_CAPTURECHANGED, 0, LPARAM(window));
  return old ? old->handle : nullptr;
}

BOOL ReleaseCapture() {
  State& s = S();
  Window* old = s.capture;
  s.capture = nullptr;
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().capture ? S().capture->handle : nullptr; }

DWORD GetMessagePos() { return MAKELONG(WORD(S().pointerAt.x), WORD(S().pointerAt.y)); }
