// TrackPopupMenuEx: the popup windows of a menu and its submenus, and the modal loop
// that tracks them by pointer and keys until an item is chosen or the menu is cancelled.
#include <algorithm>
#include <memory>

#include "platform/controls/list_look.h"
#include "platform/controls/menu_internal.h"
#include "platform/window/internal.h"

// Shows a menu as a stack of popup windows and runs its own message loop until a command is chosen
// or the menu is dismissed. TrackPopupMenuEx puts a Tracking record on its stack, publishes it
// through `tracking`, opens the first level and enters Track. Track hands pointer and key messages
// to OnPointer, OnKey and OnChar, which move the highlight, open or close levels, and finally set
// `done`. The deepest open level holds the mouse capture, and losing it to another window ends the
// menu. Menus are looked up by handle again and again because the owner can change or destroy them
// while they are on show.
#define TPM_CENTERALIGN 0x0004
#define TPM_VCENTERALIGN 0x0010

namespace platform::controls::menu {
namespace {

constexpr const WCHAR* kPopupClass = u"#32768";

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int highlight = -1;             // the item under the pointer or chosen by keys
};

// Lives on the stack of TrackPopupMenuEx and is valid only for that call.
struct Tracking {
  std::vector<Level> levels;      // the popup first, then each open submenu
  bool done = false;
  UINT chosen = 0;                // the command chosen; 0 when cancelled
};

// Non-null also serves as the guard that makes a nested TrackPopupMenuEx fail.
Tracking* tracking = nullptr;     // the menu being tracked; one at a time

HFONT MenuFont() { return listlook::FontOr(nullptr); }
int ItemHeight(const Item& it) {
  return (it.flags & MF_SEPARATOR) ? listlook::Scale(7) : listlook::LineHeight(MenuFont()) + listlook::Scale(6);
}
int CheckArea() { return listlook::Scale(18); }

// "&Open\tCtrl+O": the label and the accelerator text after the tab.
std::u16string Label(const Item& it) { return it.text.substr(0, it.text.find(u'\t')); }
std::u16string Shortcut(const Item& it) {
  const size_t tab = it.text.find(u'\t');
  return tab == std::u16string::npos ? std::u16string() : it.text.substr(tab + 1);
}

// Must leave room for what PaintItem draws. At 96 dpi a label of 40 px with a shortcut of 35 px
// needs 18 + 40 + (35 + 12) + 18 = 123, and the border makes it 125. Narrow menus are widened to
// 60 before the border.
SIZE MenuSize(const Menu& m) {
  int width = listlook::Scale(60), height = 0;
  for (const Item& it : m.items) {
    height += ItemHeight(it);
    const std::u16string shortcut = Shortcut(it);
    const int extra = shortcut.empty() ? 0 : listlook::TextWidth(MenuFont(), shortcut) + listlook::Scale(12);
    width = std::max(width, CheckArea() + listlook::TextWidth(MenuFont(), Label(it)) + extra + listlook::Scale(18));
  }
  return SIZE{width + 2, height + 2};  // the border
}

// Client coordinates, found by adding up the heights above, since separators are lower than other
// items. With a line height of 14 at 96 dpi, an item (20) and a separator (7) put the third item
// at 27 to 47. The index must be valid.
RECT ItemRect(const Menu& m, int index, int width) {
  int y = 0;
  for (int i = 0; i < index; ++i) y += ItemHeight(m.items[size_t(i)]);
  return RECT{0, y, width, y + ItemHeight(m.items[size_t(index)])};
}

// Disabled items can still be highlighted; this test only stops them from being activated.
bool Choosable(const Item& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

void DrawDot(HDC dc, int cx, int cy, COLORREF colour) {
  const int r = listlook::Scale(3);
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  // Ellipse leaves out the right and bottom edges, so the extra 1 keeps the dot centred: a radius
  // of 3 covers cx - 3 to cx + 3, 7 px.
  Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void DrawTick(HDC dc, int cx, int cy, COLORREF colour) {
  const int u = std::max(1, listlook::Scale(1));
  // Seven columns from left to right, falling and then rising. Each is u wide and 3u high: with u
  // = 1 and cy = 10, the point {-1, 2} fills rows 11 to 13.
  static const int kTick[][2] = {{-3, 0}, {-2, 1}, {-1, 2}, {0, 1}, {1, 0}, {2, -1}, {3, -2}};
  for (const auto& p : kTick) listlook::Fill(dc, RECT{cx + p[0] * u, cy + p[1] * u - u, cx + (p[0] + 1) * u, cy + p[1] * u + 2 * u}, colour);
}

void PaintItem(HDC dc, const Item& it, RECT r, bool lit) {
  if (it.flags & MF_SEPARATOR) {
    listlook::HLine(dc, r.left + listlook::Scale(2), r.right - listlook::Scale(2), (r.top + r.bottom) / 2, listlook::kSoftFrame);
    return;
  }
  COLORREF colour = (it.flags & (MF_GRAYED | MF_DISABLED)) ? listlook::kGrayText : listlook::kText;
  if (lit) {
    listlook::Fill(dc, r, listlook::kHighlight);
    // A disabled item keeps its grey on the highlight, so it still reads as unavailable.
    if (colour == listlook::kText) colour = listlook::kHighlightText;
  }
  const int cy = (r.top + r.bottom) / 2, cx = r.left + CheckArea() / 2;
  if (it.flags & MF_CHECKED) {
    if (it.flags & kRadio) DrawDot(dc, cx, cy, colour); else DrawTick(dc, cx, cy, colour);
  }
  RECT text{r.left + CheckArea(), r.top, r.right - listlook::Scale(12), r.bottom};
  listlook::Text(dc, MenuFont(), Label(it), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, colour);
  // DT_NOPREFIX makes an & in the shortcut print as it is, while in the label it underlines the
  // mnemonic.
  listlook::Text(dc, MenuFont(), Shortcut(it), text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
  if (it.flags & MF_POPUP) {
    RECT arrow{r.right - listlook::Scale(12), r.top, r.right, r.bottom};
    listlook::DrawArrow(dc, arrow, listlook::Arrow::Right, colour);
  }
}

Level* LevelOf(HWND window) {
  if (!tracking) return nullptr;
  for (Level& l : tracking->levels)
    if (l.window == window) return &l;
  return nullptr;
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT c{0, 0, 0, 0};
      GetClientRect(window, &c);
      listlook::Fill(dc, c, listlook::kWindow);
      Level* l = LevelOf(window);
      // A window that has no level, or whose menu has been destroyed, gets the plain background
      // only.
      if (Menu* m = l ? Find(l->menu) : nullptr)
        for (int i = 0; i < int(m->items.size()); ++i)
          PaintItem(dc, m->items[size_t(i)], ItemRect(*m, i, c.right), i == l->highlight);
      EndPaint(window, &ps);
      return 0;
    }
    // WM_PAINT fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // The border counts as client area too, so presses on it arrive as ordinary client mouse
    // messages.
    case WM_NCHITTEST: return HTCLIENT;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Shows a level's window at `at` (screen), kept on the screen.
HWND ShowLevel(HMENU menu, POINT at, UINT flags, HWND owner) {
  Menu* m = Find(menu);
  if (!m) return nullptr;
  const SIZE size = MenuSize(*m);
  int x = at.x, y = at.y;
  if (flags & TPM_RIGHTALIGN) x -= size.cx; else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy; else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  // On a screen 240 px wide, a menu of 80 px asked for at 200 moves to 160. The inner max keeps
  // the upper bound at 0 for a menu wider than the screen, because std::clamp needs a range that
  // is not reversed.
  x = std::clamp<int>(x, 0, std::max<int>(0, GetSystemMetrics(SM_CXSCREEN) - size.cx));
  y = std::clamp<int>(y, 0, std::max<int>(0, GetSystemMetrics(SM_CYSCREEN) - size.cy));
  HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP | WS_BORDER, x, y, size.cx,
                          size.cy, owner, nullptr, nullptr, nullptr);
  // SWP_NOACTIVATE, like WS_EX_NOACTIVATE above, leaves the activation with the owner's window
  // while the menu is up.
  if (w) SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  return w;
}

// Closes from the deepest level upwards until `keep` remain, then moves the capture to the new
// deepest one. Without that handover OwnsCapture would fail and Track would cancel the whole menu.
void CloseLevelsAfter(size_t keep) {
  while (tracking->levels.size() > keep) {
    if (IsWindow(tracking->levels.back().window)) DestroyWindow(tracking->levels.back().window);
    tracking->levels.pop_back();
  }
  if (!tracking->levels.empty()) SetCapture(tracking->levels.back().window);
}

void Highlight(size_t level, int index) {
  Level& l = tracking->levels[level];
  if (l.highlight == index) return;
  l.highlight = index;
  InvalidateRect(l.window, nullptr, FALSE);
}

// Opens the submenu of the highlighted item of `level` beside it.
void OpenSubmenu(size_t level, HWND owner, bool selectFirst) {
  // Whatever hung below this level belongs to an earlier highlight, so it goes before the new
  // submenu opens.
  CloseLevelsAfter(level + 1);
  Level& l = tracking->levels[level];
  Menu* m = Find(l.menu);
  if (!m || l.highlight < 0 || !(m->items[size_t(l.highlight)].flags & MF_POPUP)) return;
  const HMENU sub = m->items[size_t(l.highlight)].popup;
  RECT parent{0, 0, 0, 0}, item;
  GetWindowRect(l.window, &parent);
  item = ItemRect(*m, l.highlight, parent.right - parent.left);
  POINT at{parent.right - listlook::Scale(2), parent.top + item.top};
  const Menu* s = Find(sub);
  if (!s) return;
  // Without room on the right the submenu flips to the left. On a 240 px screen at 96 dpi, a
  // parent at 120 to 220 and a submenu of 90 give 218 + 90 = 308, too far, so x becomes 120 - 90 +
  // 2 = 32.
  if (at.x + MenuSize(*s).cx > GetSystemMetrics(SM_CXSCREEN)) at.x = parent.left - MenuSize(*s).cx + listlook::Scale(2);
  SendMessage(owner, WM_INITMENUPOPUP, WPARAM(sub), l.highlight);
  // The owner may have rebuilt or destroyed menus while handling the message, so the submenu is
  // looked up afresh; ShowLevel then measures its current contents.
  if (!tracking || !Find(sub)) return;
  HWND w = ShowLevel(sub, at, 0, owner);
  if (!w) return;
  // Growing the vector can move its elements, so `l` must not be used from here on.
  tracking->levels.push_back(Level{sub, w, -1});
  SetCapture(w);
  if (selectFirst) {
    Menu* opened = Find(sub);
    for (int i = 0; opened && i < int(opened->items.size()); ++i)
      if (!(opened->items[size_t(i)].flags & MF_SEPARATOR)) { Highlight(tracking->levels.size() - 1, i); break; }
  }
}

// Chooses the highlighted item of `level`: a command ends the tracking, a popup opens.
void Activate(size_t level, HWND owner, bool byKey) {
  Level& l = tracking->levels[level];
  Menu* m = Find(l.menu);
  // The upper bound matters because the menu may have shrunk since the item was highlighted.
  if (!m || l.highlight < 0 || l.highlight >= int(m->items.size())) return;
  const Item& it = m->items[size_t(l.highlight)];
  if (!Choosable(it)) return;
  if (it.flags & MF_POPUP) { OpenSubmenu(level, owner, byKey); return; }
  // A command with id 0 cannot be told from a cancelled menu, since 0 is also the initial value.
  tracking->chosen = it.id;
  tracking->done = true;
}

// The level and item at a screen point; false when it is on no menu.
bool At(POINT screen, size_t* level, int* index) {
  // Deepest level first, because a submenu overlaps its parent slightly and lies on top. On a
  // separator or the border the level is still reported, with index -1.
  for (size_t i = tracking->levels.size(); i-- > 0;) {
    RECT r{0, 0, 0, 0};
    const Level& l = tracking->levels[i];
    GetWindowRect(l.window, &r);
    if (!RectContains(r, screen.x, screen.y)) continue;
    *level = i;
    *index = -1;
    Menu* m = Find(l.menu);
    POINT p = screen;
    ScreenToClient(l.window, &p);
    for (int k = 0; m && k < int(m->items.size()); ++k)
      if (RectContains(ItemRect(*m, k, r.right - r.left), p.x, p.y) && !(m->items[size_t(k)].flags & MF_SEPARATOR)) *index = k;
    return true;
  }
  return false;
}

void OnPointer(const MSG& msg, HWND owner) {
  POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  // The capture sends every pointer message to one window, in that window's client coordinates, so
  // the point is converted to the screen before the levels are searched.
  ClientToScreen(msg.hwnd, &p);
  size_t level = 0;
  int index = -1;
  const bool on = At(p, &level, &index);
  if (msg.message == WM_LBUTTONDOWN && !on) {  // a tap beside the menu cancels it
    tracking->done = true;
    return;
  }
  // Moves count only while the button is down, so a drag carries the highlight along. Releasing
  // outside the menu leaves it open.
  if (!on || (msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON))) return;
  if (index < 0) return;
  if (tracking->levels[level].highlight != index) {
    // Moving to another item of a parent level closes the submenus opened from the old one.
    CloseLevelsAfter(level + 1);
    Highlight(level, index);
  }
  Menu* m = Find(tracking->levels[level].menu);
  const bool popup = m && (m->items[size_t(index)].flags & MF_POPUP);
  // A command fires on release, which lets the pointer slide to another item first; a submenu
  // already opens on the press.
  if (msg.message == WM_LBUTTONUP || (popup && msg.message == WM_LBUTTONDOWN)) Activate(level, owner, false);
}

void Step(size_t level, int direction) {
  Menu* m = Find(tracking->levels[level].menu);
  const int n = m ? int(m->items.size()) : 0;
  int at = tracking->levels[level].highlight;
  for (int k = 0; k < n; ++k) {
    // With no highlight yet, down starts at the first item and up at the last. Otherwise it wraps:
    // in a menu of five, up from 0 gives (0 - 1 + 5) % 5 = 4. The loop runs at most n times, so a
    // menu of separators alone ends it.
    at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    if (!(m->items[size_t(at)].flags & MF_SEPARATOR)) { Highlight(level, at); return; }
  }
}

void OnKey(UINT key, HWND owner) {
  // Keys act on the deepest open level. One level is always open while Track runs, so the
  // subtraction cannot wrap.
  const size_t level = tracking->levels.size() - 1;
  switch (key) {
    case VK_UP: Step(level, -1); break;
    case VK_DOWN: Step(level, 1); break;
    case VK_RETURN: case VK_RIGHT: {
      Menu* m = Find(tracking->levels[level].menu);
      const int h = tracking->levels[level].highlight;
      const bool popup = m && h >= 0 && (m->items[size_t(h)].flags & MF_POPUP);
      // Right only opens submenus; on a plain command it does nothing, while Return chooses it.
      if (key == VK_RETURN || popup) Activate(level, owner, true);
      break;
    }
    case VK_ESCAPE: case VK_LEFT:
      // Keeping `level` levels drops just the deepest submenu. At the first level Escape cancels
      // the menu and Left is ignored.
      if (level > 0) CloseLevelsAfter(level);
      else if (key == VK_ESCAPE) tracking->done = true;
      break;
  }
}

// A typed letter chooses the item whose label underlines it.
void OnChar(WCHAR ch, HWND owner) {
  const size_t level = tracking->levels.size() - 1;
  Menu* m = Find(tracking->levels[level].menu);
  for (int i = 0; m && i < int(m->items.size()); ++i) {
    const std::u16string label = Label(m->items[size_t(i)]);
    const size_t amp = label.find(u'&');
    if (amp == std::u16string::npos || amp + 1 >= label.size()) continue;
    if (listlook::Fold(label[amp + 1]) != listlook::Fold(ch)) continue;
    // Activate works on the highlighted item, so the highlight has to be set first.
    Highlight(level, i);
    Activate(level, owner, true);
    return;
  }
}

bool OwnsCapture() {
  const HWND capture = GetCapture();
  for (const Level& l : tracking->levels)
    if (l.window == capture) return true;
  return false;
}

// The modal loop: menu input is taken here; everything else is dispatched as usual.
void Track(HWND owner) {
  MSG msg;
  while (!tracking->done) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // GetMessage has taken WM_QUIT off the queue, so it is posted again. `chosen` is still 0,
      // and the menu counts as cancelled.
      PostQuitMessage(int(msg.wParam));  // the program's own loop must see the quit too
      break;
    }
    switch (msg.message) {
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE: case WM_LBUTTONDBLCLK:
        if (LevelOf(msg.hwnd)) OnPointer(msg, owner);
        else if (msg.message == WM_LBUTTONDOWN) tracking->done = true;
        break;
      case WM_KEYDOWN: case WM_SYSKEYDOWN:
        TranslateMessage(&msg);  // for the letters that choose by mnemonic
        OnKey(UINT(msg.wParam), owner);
        break;
      case WM_CHAR: OnChar(WCHAR(msg.wParam), owner); break;
      case WM_KEYUP: case WM_SYSKEYUP: break;
      default:
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (!tracking->done && !OwnsCapture()) tracking->done = true;  // someone took the pointer
  }
}

}  // namespace

void RegisterPopupClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
}

}  // namespace platform::controls::menu

using namespace platform::controls::menu;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void*) {
  if (!Find(menu) || tracking || !platform::win::OnInterfaceThread()) return FALSE;
  // Gives the owner the chance to update the menu before it is measured; the lookup is repeated
  // below because the owner may also destroy it.
  if (!(flags & TPM_NONOTIFY) && owner) SendMessage(owner, WM_INITMENUPOPUP, WPARAM(menu), 0);
  if (!Find(menu)) return FALSE;
  platform::win::Window* ownerWindow = owner ? platform::win::FromHandle(owner) : nullptr;
  HWND top = ownerWindow ? platform::win::TopLevelOf(ownerWindow)->handle : nullptr;
  Tracking t;
  tracking = &t;
  HWND w = ShowLevel(menu, POINT{x, y}, flags, top);
  if (!w) {
    tracking = nullptr;
    return FALSE;
  }
  t.levels.push_back(Level{menu, w, -1});
  SetCapture(w);
  Track(owner);
  const UINT chosen = t.chosen;
  // Must run while `tracking` is still set, since it closes the windows through that pointer.
  CloseLevelsAfter(0);
  tracking = nullptr;
  // With TPM_RETURNCMD the command is the return value, 0 when cancelled, and nothing is posted.
  // Otherwise WM_COMMAND is posted, so the owner handles it after this call has returned.
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  if (chosen && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}
