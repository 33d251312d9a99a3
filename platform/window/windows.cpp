// The window tree: classes, creation and destruction, window data, z-order, showing,
// moving and sizing, rectangles and coordinate mapping.
#include <algorithm>
#include <cassert>
#include <cwctype>

#include "platform/backends/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/window/internal.h"

namespace platform::win {

// The state is built on the first call and lives until the program ends. Its windows map owns each
// Window through a unique_ptr, while the tree, z-order list, focus, capture and active fields hold
// plain pointers that FreeWindow has to clear. No lock is taken here, so the tree belongs to the
// interface thread.
State& S() {
  static State state;
  return state;
}

bool OnInterfaceThread() { return std::this_thread::get_id() == S().interfaceThread; }

namespace {

// Folds ASCII letters only, so class and title matching does not depend on the locale and accented
// letters must match exactly. A null pointer gives an empty string.
std::u16string Lower(const WCHAR* text) {
  std::u16string out;
  for (const WCHAR* p = text; p && *p; ++p)
    out.push_back((*p >= u'A' && *p <= u'Z') ? WCHAR(*p + 32) : *p);
  return out;
}

std::u16string ClassKey(const WCHAR* name) {
  // An integer name is a small number carried in the pointer and must not be read as text. It
  // becomes "#" followed by that one code unit.
  if (IS_INTRESOURCE(name)) return u"#" + Lower(std::u16string(1, WCHAR(ULONG_PTR(name))).c_str());
  return Lower(name);
}

// Where a new top-level window goes in the front-first list: the front of its band,
// below the topmost windows unless it is one.
void InsertTopLevel(Window* w) {
  // Taking the window out first lets the same routine insert a new window and reorder one already
  // listed, without duplicates.
  auto& list = S().topLevels;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  auto at = list.begin();
  // With topmost T1 and T2 ahead of A, the list T1, T2, A becomes T1, T2, w, A for an ordinary
  // window. A topmost one goes in front of T1.
  if (!(w->exStyle & WS_EX_TOPMOST))
    while (at != list.end() && ((*at)->exStyle & WS_EX_TOPMOST)) ++at;
  list.insert(at, w);
}

// The icon of a top-level window's class goes to the back end, whose desktop window
// shows the first one it is offered as the program's icon.
void OfferIcon(HICON icon) {
  const gdi::Icon* image = icon ? gdi::FindIcon(icon) : nullptr;
  if (image && S().backend) S().backend->SetIcon(image->width, image->height, image->argb);
}

// Unlinks the window from whichever list its parent field names, so it must run before that field
// changes. The field itself is left for the caller to set.
void RemoveFromTree(Window* w) {
  if (w->parent) {
    auto& c = w->parent->children;
    c.erase(std::remove(c.begin(), c.end(), w), c.end());
  } else {
    auto& list = S().topLevels;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
  }
}

// First pass of destruction: WM_DESTROY goes to the parent before its children, while every record
// still exists. The destroying flag goes up first so that a handler calling DestroyWindow on the
// same window gets TRUE back and does not start a second teardown.
void SendDestroy(Window* w) {
  w->destroying = true;
  Send(w, WM_DESTROY, 0, 0);
  // By handle: a child's WM_DESTROY may destroy a sibling outright.
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND c : kids)
    if (Window* child = FromHandle(c)) SendDestroy(child);
}

// Second pass: children are freed before their parent, so WM_NCDESTROY arrives bottom up, the
// reverse of WM_DESTROY. The pointer is dead when this returns.
void FreeWindow(Window* w) {
  // A copy, because each child's RemoveFromTree erases it from the list being walked.
  std::vector<Window*> kids = w->children;
  for (Window* c : kids) FreeWindow(c);
  Send(w, WM_NCDESTROY, 0, 0);
  State& s = S();
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [&](const Timer& t) { return t.window == w->handle; }),
                 s.timers.end());
  // These fields are plain pointers into the record about to be deleted, so each one that names
  // this window is cleared.
  if (s.focus == w) s.focus = nullptr;
  if (s.capture == w) s.capture = nullptr;
  if (s.active == w) s.active = nullptr;
  if (w->isDialog && w->font) DeleteObject(w->font);
  // A window still owned by it here is on its own way out (and destroyed the owner).
  for (Window* t : s.topLevels)
    if (t->owner == w) t->owner = nullptr;
  RemoveFromTree(w);
  // Erasing the map entry deletes the Window, so it has to be the last use of the pointer.
  s.windows.erase(ULONG_PTR(w->handle));
}

// Reports what really changed, whatever the caller's flags said. Going from (10,10)-(110,60) to
// (20,10)-(120,60) sets SWP_NOSIZE alone; if neither place nor size differs, no message is sent.
// The WINDOWPOS is on the stack, so a handler may use it only during the call.
void SendPositionChanged(Window* w, const RECT& before) {
  WINDOWPOS pos{w->handle, nullptr, int(w->rect.left), int(w->rect.top),
                int(w->rect.right - w->rect.left), int(w->rect.bottom - w->rect.top), 0};
  if (before.left == w->rect.left && before.top == w->rect.top) pos.flags |= SWP_NOMOVE;
  if (before.right - before.left == w->rect.right - w->rect.left &&
      before.bottom - before.top == w->rect.bottom - w->rect.top)
    pos.flags |= SWP_NOSIZE;
  if ((pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
  Send(w, WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
}

// Moves a window; repaints the old and new places unless told not to.
void PlaceWindow(Window* w, int x, int y, int cx, int cy, UINT flags) {
  RECT before = w->rect;
  // The old screen area and visibility are read before the rectangle changes, since both are
  // needed to repaint what the window uncovers.
  RECT oldScreen = ScreenRect(w);
  bool wasVisible = ReallyVisible(w);
  RECT r = w->rect;
  // Right and bottom are worked out while left and top still hold the old values, which keeps the
  // size. Moving (10,10)-(110,60) to (30,20) gives right 30 + 100 = 130 and bottom 20 + 50 = 70.
  if (!(flags & SWP_NOMOVE)) { r.right = x + (r.right - r.left); r.bottom = y + (r.bottom - r.top); r.left = x; r.top = y; }
  // Runs after the move so the size is measured from the new corner. Negative sizes become zero,
  // so the rectangle never turns inside out.
  if (!(flags & SWP_NOSIZE)) { r.right = r.left + std::max(0, cx); r.bottom = r.top + std::max(0, cy); }
  bool changed = r.left != before.left || r.top != before.top || r.right != before.right ||
                 r.bottom != before.bottom;
  w->rect = r;
  if (changed && wasVisible && !(flags & SWP_NOREDRAW)) {
    InvalidateScreenArea(oldScreen);
    InvalidateWindow(w, nullptr, true);
  }
  // Sent last because the handler may destroy the window; nothing here touches it afterwards.
  if (changed) SendPositionChanged(w, before);
}

void ShowOrHide(Window* w, bool show, bool activate) {
  bool visible = (w->style & WS_VISIBLE) != 0;
  // A window already in the wanted state gets no WM_SHOWWINDOW, but showing it again can still
  // activate it.
  if (visible == show) {
    if (show && activate && IsTopLevel(w) && !(w->exStyle & WS_EX_NOACTIVATE)) ActivateWindow(w, WA_ACTIVE);
    return;
  }
  const HWND handle = w->handle;
  // The handler runs before the style bit flips, so during WM_SHOWWINDOW the window still reports
  // its old visibility.
  Send(w, WM_SHOWWINDOW, show, 0);
  if (!FromHandle(handle)) return;  // it destroyed itself
  if (show) {
    w->style |= WS_VISIBLE;
    InvalidateWindow(w, nullptr, true);
    if (activate && IsTopLevel(w) && !(w->exStyle & WS_EX_NOACTIVATE)) ActivateWindow(w, WA_ACTIVE);
  } else {
    RECT area = ScreenRect(w);
    // Both the area and the real visibility must be taken before the bit is cleared. A window
    // under a hidden ancestor covered nothing, so nothing needs repainting then.
    bool was = ReallyVisible(w);
    w->style &= ~WS_VISIBLE;
    if (was) InvalidateScreenArea(area);
    State& s = S();
    if (s.focus && (s.focus == w || IsChild(w->handle, s.focus->handle))) {
      // The focus leaves with the window, and the window it leaves hears of it.
      Window* lost = s.focus;
      // Cleared before the message, so GetFocus and any focus change made inside the WM_KILLFOCUS
      // handler do not start from the hidden window.
      s.focus = nullptr;
      Send(lost, WM_KILLFOCUS, 0, 0);
    }
    // The kill-focus handler may have destroyed the window, so the handle is looked up before the
    // pointer is used again.
    if (FromHandle(handle) && IsTopLevel(w) && s.active == w) ActivateSomethingElse(w);
  }
}

}  // namespace

// Besides translating handles, this is the test for whether a window survived a message: once
// FreeWindow has run, its handle finds nothing. Code that sends messages keeps the handle and asks
// again before using the pointer.
Window* FromHandle(HWND window) {
  auto& m = S().windows;
  auto it = m.find(ULONG_PTR(window));
  return it == m.end() ? nullptr : it->second.get();
}

Window* TopLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

bool IsTopLevel(const Window* w) { return w && !w->parent && w != S().desktop; }

// Walks up through the parents, since a child with its own WS_VISIBLE bit is still unseen when an
// ancestor is hidden. Ownership plays no part.
bool ReallyVisible(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// The client edge wins over the plain border; the two are not added. WS_CAPTION contains the
// WS_BORDER bit, so a captioned window gets a width of 1.
int BorderWidth(const Window* w) {
  if (w->exStyle & WS_EX_CLIENTEDGE) return 2;
  return (w->style & WS_BORDER) ? 1 : 0;
}

// A child's rectangle is stored relative to its parent's client area, a top-level window's in
// screen coordinates. This and ClientScreenRect call each other up the tree. With a bordered
// parent at (100,50), the client origin is (101,51), and a child at (10,10) lands at (111,61).
RECT ScreenRect(const Window* w) {
  if (!w->parent) return w->rect;
  RECT c = ClientScreenRect(w->parent);
  return RectOffset(w->rect, c.left, c.top);
}

RECT ClientScreenRect(const Window* w) {
  RECT r = ScreenRect(w);
  int b = BorderWidth(w);
  r.left += b; r.top += b; r.right -= b; r.bottom -= b;
  // A window narrower than its two borders would give a negative width. One 3 wide with an edge of
  // 2 has left 2 and right 1, so right is pulled to 2 and the client area is empty.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT ClientRectOf(const Window* w) {
  RECT c = ClientScreenRect(w);
  return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

void RaiseTopLevel(Window* w) {
  if (!IsTopLevel(w)) return;
  InsertTopLevel(w);
  // Owned windows stay above their owner, in their own order.
  std::vector<Window*> owned;
  for (Window* t : S().topLevels)
    if (t != w && t->owner == w) owned.push_back(t);
  // Each raise puts a window in front of the previous one, so going backwards keeps the order. For
  // owned A in front of B, B is raised first and then A, which gives A, B, owner within one band.
  // The recursion carries along windows that those own in turn.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) RaiseTopLevel(*it);
  if (ReallyVisible(w)) InvalidateWindow(w, nullptr, true);
}

// Calls the procedure directly on the current thread, without the queue. The handler may destroy
// any window, including this one, so callers check the handle before going on. A missing window or
// procedure answers 0.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!w || !w->proc) return 0;
  return w->proc(w->handle, message, wParam, lParam);
}

}  // namespace platform::win

using namespace platform::win;
using platform::Region;
using platform::RectContains;

WORD RegisterClass(const WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string key = ClassKey(windowClass->lpszClassName);
  auto& classes = S().classes;
  if (classes.count(key)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return 0;
  }
  WindowClass c;
  // An integer name is stored in its "#" form, which ClassKey leaves unchanged, so FindWindow can
  // run stored names through it again and still match.
  c.name = IS_INTRESOURCE(windowClass->lpszClassName) ? key : windowClass->lpszClassName;
  c.info = *windowClass;
  // The caller's string may not outlive the call, so the pointer is dropped and the copy in name
  // is used. GetClassInfo therefore hands back a null class name.
  c.info.lpszClassName = nullptr;
  classes[key] = c;
  return WORD(classes.size());
}

// Windows already created go on working, because CreateWindowEx copied the procedure, style, brush
// and icon into each of them.
BOOL UnregisterClass(const WCHAR* className, HINSTANCE) {
  return S().classes.erase(ClassKey(className)) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, const WCHAR* className, WNDCLASS* out) {
  auto it = S().classes.find(ClassKey(className));
  if (it == S().classes.end()) return FALSE;
  if (out) *out = it->second.info;
  return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
  State& s = S();
  assert(OnInterfaceThread() && "windows are created on the interface thread only");
  auto cls = s.classes.find(ClassKey(className));
  if (cls == s.classes.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Window* parentWindow = parent ? FromHandle(parent) : nullptr;
  if (parent && !parentWindow) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto record = std::make_unique<Window>();
  Window* w = record.get();
  w->handle = HWND(s.nextHandle);
  // The counter only moves up, so the handle of a destroyed window is not given straight to a new
  // one. Steps of four also leave the low bits alike in every handle; SetForegroundWindow uses the
  // lowest as a flag.
  s.nextHandle += 4;
  s.windows[ULONG_PTR(w->handle)] = std::move(record);
  w->className = cls->second.name;
  w->proc = cls->second.info.lpfnWndProc;
  w->classStyle = cls->second.info.style;
  w->background = cls->second.info.hbrBackground;
  w->icon = cls->second.info.hIcon;
  w->instance = instance;
  // The window stays hidden through WM_CREATE, WM_SIZE and WM_MOVE, and the ShowWindow call at the
  // end then sees a real change and sends WM_SHOWWINDOW. The CREATESTRUCT still carries the style
  // as requested.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->text = windowName ? windowName : u"";
  // Extra bytes are rounded up to whole LONG_PTR slots, all zero at first. With 8-byte slots, 12
  // bytes give (12 + 7) / 8 = 2.
  w->extra.assign((cls->second.info.cbWndExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = s.screen.width;
  if (height == CW_USEDEFAULT) height = s.screen.height;
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  // WS_CHILD without a parent falls to the other branch and makes a top-level window with no
  // owner.
  if ((style & WS_CHILD) && parentWindow) {
    w->parent = parentWindow;
    w->id = UINT_PTR(menu);
    parentWindow->children.push_back(w);  // new children go to the bottom of the z-order
  } else {
    // An owner is always a top-level window, so naming a control as parent makes the window that
    // contains it the owner.
    w->owner = parentWindow ? TopLevelOf(parentWindow) : nullptr;
    InsertTopLevel(w);
    OfferIcon(w->icon);
    TopLevelsChanged();  // findable from other processes from now on
  }

  // The structure lists height before width and y before x. The values are those left after
  // CW_USEDEFAULT was replaced.
  CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName,
                  className, exStyle};
  // A handler refuses creation with -1. The window is already in the tree by then, so it goes
  // through the full DestroyWindow path and still receives its destroy messages.
  if (Send(w, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    DestroyWindow(w->handle);
    return nullptr;
  }
  if (!FromHandle(w->handle)) return nullptr;
  const HWND handle = w->handle;
  RECT client = ClientRectOf(w);
  Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  if (!FromHandle(handle)) return nullptr;
  Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
  if (!FromHandle(handle)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return FromHandle(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
  Window* w = FromHandle(window);
  if (!w || w == S().desktop) return FALSE;
  // Teardown is already running further up the call stack, which will free the record.
  if (w->destroying) return TRUE;
  // Owned windows go first, as the platform does.
  std::vector<HWND> owned;  // by handle: one may destroy another on its way out
  for (Window* t : S().topLevels)
    if (t->owner == w) owned.push_back(t->handle);
  for (HWND o : owned)
    if (FromHandle(o)) DestroyWindow(o);
  // Messages sent while the owned windows went away may have destroyed this one too.
  if (!FromHandle(window)) return TRUE;
  // The window is hidden before WM_DESTROY goes out, and its area is read while it still has its
  // place, so what lay beneath is repainted.
  if (ReallyVisible(w)) {
    RECT area = ScreenRect(w);
    w->style &= ~WS_VISIBLE;
    InvalidateScreenArea(area);
  }
  // Read now because FreeWindow clears the active field.
  bool wasActive = S().active == w;
  SendDestroy(w);
  if (!FromHandle(window)) return TRUE;
  Window* top = IsTopLevel(w) ? w : nullptr;
  // Kept as a handle, since a WM_NCDESTROY handler may destroy the owner before activation is
  // handed back. After FreeWindow, top serves only as a yes-or-no flag.
  HWND owner = top && top->owner ? top->owner->handle : nullptr;
  FreeWindow(w);
  if (top) TopLevelsChanged();
  if (!top || !wasActive) return TRUE;
  // The activation goes back to the owner, as when an owned window is hidden.
  Window* back = FromHandle(owner);
  if (back && ReallyVisible(back) && !(back->style & WS_DISABLED)) ActivateWindow(back, WA_ACTIVE);
  else ActivateSomethingElse(nullptr);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Window* w = FromHandle(window);
  if (!w && IsRemoteWindow(window)) return TRUE;
  // A window being torn down already counts as gone here, although FromHandle still finds it until
  // FreeWindow ends.
  return w && !w->destroying;
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLong(HWND window, int index) {
  Window* w = FromHandle(window);
  if (!w) return 0;
  // For dialogs the indices 0, 4 and 8 name the dialog's own fields and hide the extra slots at
  // those offsets. Other indices go on to the common cases.
  if (w->isDialog && index >= 0) {
    if (index == DWL_MSGRESULT) return w->msgResult;
    if (index == DWL_DLGPROC) return LONG_PTR(w->dialogProc);
    if (index == DWL_USER) return w->dialogUser;
  }
  switch (index) {
    case GWL_WNDPROC: return LONG_PTR(w->proc);
    case GWL_HINSTANCE: return LONG_PTR(w->instance);
    case GWL_ID: return LONG_PTR(w->id);
    case GWL_STYLE: return LONG_PTR(w->style);
    case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
    case GWL_USERDATA: return w->userData;
  }
  // The byte offset is turned into a slot number: with 8-byte slots, index 8 reads slot 1. Offsets
  // past the end read as 0.
  if (index >= 0 && size_t(index) / sizeof(LONG_PTR) < w->extra.size()) return w->extra[size_t(index) / sizeof(LONG_PTR)];
  return 0;
}

LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) {
  Window* w = FromHandle(window);
  if (!w) return 0;
  LONG_PTR old = GetWindowLong(window, index);
  if (w->isDialog && index >= 0 && index <= DWL_USER) {
    if (index == DWL_MSGRESULT) w->msgResult = value;
    if (index == DWL_DLGPROC) w->dialogProc = DLGPROC(value);
    if (index == DWL_USER) w->dialogUser = value;
    return old;
  }
  switch (index) {
    case GWL_WNDPROC: w->proc = WNDPROC(value); return old;
    case GWL_HINSTANCE: w->instance = HINSTANCE(value); return old;
    case GWL_ID: w->id = UINT_PTR(value); return old;
    case GWL_STYLE: {
      bool visibleChange = ((w->style ^ DWORD(value)) & WS_VISIBLE) != 0;
      w->style = DWORD(value);
      // Changing the bit this way repaints but sends no WM_SHOWWINDOW and moves neither focus nor
      // activation, unlike ShowWindow.
      if (visibleChange) InvalidateWindow(w, nullptr, true);
      return old;
    }
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWL_USERDATA: w->userData = value; return old;
  }
  if (index >= 0 && size_t(index) / sizeof(LONG_PTR) < w->extra.size()) w->extra[size_t(index) / sizeof(LONG_PTR)] = value;
  return old;
}

BOOL SetWindowText(HWND window, const WCHAR* text) {
  return SendMessage(window, WM_SETTEXT, 0, LPARAM(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowText(HWND window, WCHAR* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated up front, so the caller has an empty string even if the window writes nothing.
  buffer[0] = 0;
  return int(SendMessage(window, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

int GetWindowTextLength(HWND window) { return int(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }

int GetDlgCtrlID(HWND window) {
  Window* w = FromHandle(window);
  return w ? int(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* d = FromHandle(dialog);
  if (!d) return nullptr;
  // Looks at direct children only; if several share an id, the frontmost is returned.
  for (Window* c : d->children)
    if (int(c->id) == id) return c->handle;
  return nullptr;
}

HWND GetParent(HWND window) {
  Window* w = FromHandle(window);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  return w->owner ? w->owner->handle : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = FromHandle(child);
  Window* p = newParent ? FromHandle(newParent) : nullptr;
  if (!w || (newParent && !p)) return nullptr;
  HWND old = GetParent(child);
  const bool wasVisible = ReallyVisible(w);
  const RECT oldArea = ScreenRect(w);
  // Has to come before the parent field changes, because that field selects the list to unlink
  // from. The stored rectangle is kept as it is and from now on counts from the new parent's
  // client area.
  RemoveFromTree(w);
  if (p) {
    w->parent = p;
    w->owner = nullptr;
    // A reparented child goes to the top of the z-order, whereas a newly created one starts at the
    // bottom.
    p->children.insert(p->children.begin(), w);
  } else {
    w->parent = nullptr;
    InsertTopLevel(w);
  }
  if (wasVisible) InvalidateScreenArea(oldArea);  // what it covered shows again
  InvalidateWindow(w, nullptr, true);
  return old;
}

HWND GetWindow(HWND window, UINT relation) {
  Window* w = FromHandle(window);
  if (!w) return nullptr;
  const std::vector<Window*>& siblings = w->parent ? w->parent->children : S().topLevels;
  auto at = std::find(siblings.begin(), siblings.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT: return (at != siblings.end() && at + 1 != siblings.end()) ? (*(at + 1))->handle : nullptr;
    case GW_HWNDPREV: return (at != siblings.end() && at != siblings.begin()) ? (*(at - 1))->handle : nullptr;
    case GW_OWNER: return w->owner ? w->owner->handle : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
  }
  return nullptr;
}

BOOL IsChild(HWND parent, HWND window) {
  Window* w = FromHandle(window);
  for (Window* p = w ? w->parent : nullptr; p; p = p->parent)
    if (p->handle == parent) return TRUE;
  return FALSE;
}

HWND GetDesktopWindow() { return S().desktop ? S().desktop->handle : nullptr; }

HWND FindWindow(const WCHAR* className, const WCHAR* windowName) {
  // Class and title compare without regard to case; nullptr matches any. Hidden windows
  // count: a program's hidden main window is how its second start finds it.
  const std::u16string wantClass = className ? ClassKey(className) : u"";
  const std::u16string wantTitle = windowName ? Lower(windowName) : u"";
  for (Window* t : S().topLevels) {
    if (t->destroying) continue;
    if (className && ClassKey(t->className.c_str()) != wantClass) continue;
    if (windowName && Lower(t->text.c_str()) != wantTitle) continue;
    return t->handle;
  }
  // Windows of this process win; others are searched only when none here matches.
  return FindRemoteWindow(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  // Handles are copied first because the callback may create, destroy or reorder windows. Those
  // destroyed along the way are skipped, and new ones are not visited.
  std::vector<HWND> handles;
  for (Window* t : S().topLevels) handles.push_back(t->handle);
  for (HWND h : handles)
    if (FromHandle(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window* p = FromHandle(parent);
  if (!p) return FALSE;
  std::vector<HWND> handles;
  std::function<void(Window*)> collect = [&](Window* w) {
    // Each child is followed at once by its own descendants, so the callback sees whole branches
    // in z-order.
    for (Window* c : w->children) { handles.push_back(c->handle); collect(c); }
  };
  collect(p);
  for (HWND h : handles)
    if (FromHandle(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  // The result is the window's own style bit before the call, even if a hidden ancestor kept it
  // off the screen.
  BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  ShowOrHide(w, command != SW_HIDE, command != SW_SHOWNA && command != SW_HIDE);
  return was;
}

BOOL IsWindowVisible(HWND window) {
  Window* w = FromHandle(window);
  return w && ReallyVisible(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Already in the wanted state, so no WM_ENABLE is sent. Enabling a window that is not disabled
  // compares true with true and returns here.
  if (bool(enable) == !wasDisabled) return wasDisabled;
  if (enable) w->style &= ~WS_DISABLED; else w->style |= WS_DISABLED;
  // A disabled window must not keep the keyboard, whether it or a descendant has it. The focus is
  // saved before SetFocus(nullptr), which would lose it.
  if (!enable && S().focus && (S().focus == w || IsChild(window, S().focus->handle))) {
    // A top-level window disabled under a modal dialog gets its focus back when it is
    // activated again, as after any deactivation.
    if (IsTopLevel(w)) w->savedFocus = S().focus->handle;
    SetFocus(nullptr);
  }
  Send(w, WM_ENABLE, enable, 0);
  InvalidateWindow(w, nullptr, true);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = FromHandle(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (IsTopLevel(w)) {
      // The topmost bit is changed before RaiseTopLevel, because InsertTopLevel reads it to choose
      // the band.
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      if (insertAfter == HWND_BOTTOM) {
        auto& list = S().topLevels;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        list.push_back(w);
        InvalidateScreenArea(ScreenRect(w));
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        RaiseTopLevel(w);
      }
    } else if (w->parent && (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM)) {
      auto& c = w->parent->children;
      c.erase(std::remove(c.begin(), c.end(), w), c.end());
      if (insertAfter == HWND_TOP) c.insert(c.begin(), w); else c.push_back(w);
      InvalidateWindow(w, nullptr, true);
    }
  }
  // Each step's messages may destroy the window.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
    PlaceWindow(w, x, y, width, height, flags);
  if (!FromHandle(window)) return TRUE;
  if (flags & SWP_SHOWWINDOW) ShowOrHide(w, true, !(flags & SWP_NOACTIVATE));
  if ((flags & SWP_HIDEWINDOW) && FromHandle(window)) ShowOrHide(w, false, false);
  if (!FromHandle(window)) return TRUE;
  // Activation needs both flags absent, so MoveWindow, which passes both, never activates.
  // BringWindowToTop passes neither and does activate a visible top-level window.
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && IsTopLevel(w) && ReallyVisible(w) &&
      !(w->exStyle & WS_EX_NOACTIVATE))
    ActivateWindow(w, WA_ACTIVE);
  return TRUE;
}

BOOL BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* batch = new DeferBatch;
  batch->moves.reserve(size_t(count));
  return reinterpret_cast<HDWP>(batch);
}

HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int width,
                    int height, UINT flags) {
  auto* b = reinterpret_cast<DeferBatch*>(batch);
  if (!b) return nullptr;
  if (!FromHandle(window)) {
    SetLastError(ERROR_INVALID_HANDLE);
    // The caller's batch handle is dead after a null result and must not be passed to
    // EndDeferWindowPos.
    delete b;  // a failed addition frees the batch, as the platform does
    return nullptr;
  }
  b->moves.push_back(WINDOWPOS{window, insertAfter, x, y, width, height, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  auto* b = reinterpret_cast<DeferBatch*>(batch);
  if (!b) return FALSE;
  // Move everything without drawing, then repaint each affected parent once.
  std::vector<Window*> parents;
  BOOL ok = TRUE;
  for (const WINDOWPOS& m : b->moves) {
    Window* w = FromHandle(m.hwnd);
    // A window destroyed since it was queued makes the result FALSE, but the remaining moves are
    // still carried out.
    if (!w) { ok = FALSE; continue; }
    RECT old = ScreenRect(w);
    bool visible = ReallyVisible(w);
    SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags | SWP_NOREDRAW);
    if (visible && FromHandle(m.hwnd)) {
      InvalidateScreenArea(old);
      InvalidateWindow(w, nullptr, true);
    }
  }
  delete b;
  return ok;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = FromHandle(window);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = FromHandle(window);
  if (!w || !rect) return FALSE;
  *rect = ClientRectOf(w);
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = FromHandle(window);
  if (!w || !point) return FALSE;
  RECT c = ClientScreenRect(w);
  point->x += c.left;
  point->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = FromHandle(window);
  if (!w || !point) return FALSE;
  RECT c = ClientScreenRect(w);
  point->x -= c.left;
  point->y -= c.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null or unknown window keeps the origin (0,0), which stands for screen coordinates. From a
  // client area at (101,51) to null, every point shifts by 101 and 51, and the result packs 101 in
  // the low word and 51 in the high word.
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
  if (Window* f = FromHandle(from)) a = ClientScreenRect(f);
  if (Window* t = FromHandle(to)) b = ClientScreenRect(t);
  LONG dx = a.left - b.left, dy = a.top - b.top;
  for (UINT i = 0; i < count; ++i) { points[i].x += dx; points[i].y += dy; }
  return MAKELONG(dx, dy);
}

namespace {

// The deepest visible child at a screen point that does not declare itself transparent.
Window* DeepestAt(Window* w, POINT pt) {
  // A point on the border belongs to the window itself, since children live inside the client
  // area.
  if (!RectContains(ClientScreenRect(w), pt.x, pt.y)) return w;
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE) || !RectContains(ScreenRect(c), pt.x, pt.y)) continue;
    POINT local = pt;
    RECT sr = ScreenRect(c);
    local.x -= sr.left; local.y -= sr.top;
    // A child that answers HTTRANSPARENT is passed over with its whole branch, and the next
    // sibling below it gets its chance. The question carries screen coordinates.
    if (Send(c, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTTRANSPARENT) continue;
    return DeepestAt(c, pt);
  }
  return w;
}

}  // namespace

HWND WindowFromPoint(POINT screenPoint) {
  for (Window* t : S().topLevels) {
    if (!(t->style & WS_VISIBLE) || !RectContains(ScreenRect(t), screenPoint.x, screenPoint.y)) continue;
    return DeepestAt(t, screenPoint)->handle;
  }
  return S().desktop ? S().desktop->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Window* p = FromHandle(parent);
  if (!p) return nullptr;
  RECT c = ClientRectOf(p);
  if (!RectContains(c, clientPoint.x, clientPoint.y)) return nullptr;
  // Child rectangles are already in the parent's client coordinates, so they compare directly.
  // Unlike WindowFromPoint, this goes one level deep, counts hidden children and asks no window
  // about transparency.
  for (Window* child : p->children)
    if (RectContains(child->rect, clientPoint.x, clientPoint.y)) return child->handle;
  return parent;
}

int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return S().screen.width;
  if (index == SM_CYSCREEN) return S().screen.height;
  return 0;
}
