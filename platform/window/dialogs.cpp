// The dialog manager: dialogs from templates, modeless and modal, the dialog procedure
// protocol, keyboard navigation, dialog units and the dialog helpers.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/window/dialog_template.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"

#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#endif
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134

using namespace platform::win;
using platform::layout::TemplateHeader;
using platform::layout::TemplateItem;

namespace platform::win {

// Dialog units to pixels: "System" 10 at 96 dpi gives base units of about 7 × 14 pixels:
// 160/23 (6.96) across, so that the widest landscape layouts (184 units, the Map page's
// date) end on a 320-pixel screen, and 14 down (1.75 px a unit); other sizes and
// resolutions scale from it. Rounded to nearest, symmetrically around zero.
int DialogUnitsToPixelsX(int units, int points) {
  const int64_t num = int64_t(units) * 160 * points * S().dpi;
  const int64_t den = 88320;  // 23 × 4 units a base width × 10 points × 96 dpi
  return int(num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den)));
}

int DialogUnitsToPixelsY(int units, int points) {
  const int64_t num = int64_t(units) * 14 * points * S().dpi;
  const int64_t den = 7680;  // 8 units a base height × 10 points × 96 dpi
  return int(num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den)));
}

}  // namespace platform::win

namespace {

const WCHAR* ClassForAtom(WORD atom) {
  switch (atom) {
    case DIALOG_CLASS_BUTTON: return u"BUTTON";
    case DIALOG_CLASS_EDIT: return u"EDIT";
    case DIALOG_CLASS_STATIC: return u"STATIC";
    case DIALOG_CLASS_LISTBOX: return u"LISTBOX";
    case DIALOG_CLASS_SCROLLBAR: return u"SCROLLBAR";
    case DIALOG_CLASS_COMBOBOX: return u"COMBOBOX";
  }
  return u"STATIC";
}

bool Focusable(Window* c) {
  return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
}

HWND FirstTabItem(Window* d) {
  for (Window* c : d->children)
    if ((c->style & WS_TABSTOP) && Focusable(c)) return c->handle;
  return nullptr;
}

// `size`: the template's length when known (a resource's), 0 for a caller's template.
HWND CreateFromTemplate(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, size_t size,
                        HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  TemplateHeader header;
  std::vector<TemplateItem> items;
  if (!platform::layout::ReadTemplate(dialogTemplate, size, &header, &items)) return nullptr;
  const int points = header.pointSize ? header.pointSize : 10;
  const DLGTEMPLATE& t = header.fixed;
  int x = DialogUnitsToPixelsX(t.x, points), y = DialogUnitsToPixelsY(t.y, points);
  const int cx = DialogUnitsToPixelsX(t.cx, points), cy = DialogUnitsToPixelsY(t.cy, points);
  const bool child = (t.style & WS_CHILD) != 0;
  if (!child) {
    if (Window* o = owner ? FromHandle(owner) : nullptr) {
      RECT c = ClientScreenRect(TopLevelOf(o));
      x += c.left;
      y += c.top;
    }
    if (t.style & DS_CENTER) {
      x = (S().screen.width - cx) / 2;
      y = (S().screen.height - cy) / 2;
    }
  }
  const WCHAR* cls = header.windowClass.isOrdinal || header.windowClass.text.empty()
                         ? WC_DIALOG
                         : header.windowClass.text.c_str();
  HWND dialog = CreateWindowEx(t.dwExtendedStyle, cls, header.title.text.c_str(),
                               t.style & ~WS_VISIBLE, x, y, cx, cy, owner, nullptr, module, nullptr);
  Window* d = FromHandle(dialog);
  if (!d) return nullptr;
  d->isDialog = true;
  d->fontPoints = points;
  d->font = platform::gdi::CreateDialogFont(header.face.empty() ? u"System" : header.face.c_str(),
                                            points, S().dpi);
  for (const TemplateItem& item : items) {
    const DLGITEMTEMPLATE& f = item.fixed;
    const WCHAR* itemClass = item.windowClass.isOrdinal ? ClassForAtom(item.windowClass.ordinal)
                                                        : item.windowClass.text.c_str();
    // A numbered title (an icon or bitmap) reaches the control as the raw field.
    const WCHAR* title = item.title.isOrdinal ? item.title.raw : item.title.text.c_str();
    HWND control = CreateWindowEx(
        f.dwExtendedStyle, itemClass, title, (f.style | WS_CHILD),
        DialogUnitsToPixelsX(f.x, points), DialogUnitsToPixelsY(f.y, points),
        DialogUnitsToPixelsX(f.cx, points), DialogUnitsToPixelsY(f.cy, points), dialog,
        reinterpret_cast<HMENU>(UINT_PTR(f.id)), module, const_cast<void*>(item.creationData));
    if (control) SendMessage(control, WM_SETFONT, WPARAM(d->font), FALSE);
  }
  d->dialogProc = proc;
  HWND first = FirstTabItem(d);
  if (proc && proc(dialog, WM_INITDIALOG, WPARAM(first), param) && FromHandle(dialog)) {
    if (first && FromHandle(first)) d->savedFocus = first;
  }
  if (!FromHandle(dialog)) return nullptr;
  if (((t.style & WS_VISIBLE) || modal) && !d->dialogEnded) {  // one ended at once never shows
    ShowWindow(dialog, SW_SHOW);
    if (d->savedFocus && FromHandle(d->savedFocus) && S().active == TopLevelOf(d)) SetFocus(d->savedFocus);
  }
  return dialog;
}

const DLGTEMPLATE* TemplateResource(HINSTANCE module, const WCHAR* name, size_t* size) {
  HRSRC found = FindResource(module, name, RT_DIALOG);
  if (!found) return nullptr;
  *size = SizeofResource(module, found);
  if (!*size) return nullptr;  // nothing to read
  return static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, found)));
}

INT_PTR RunModal(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, size_t size, HWND owner,
                 DLGPROC proc, LPARAM param);

// The front-most shown, enabled dialog that `owner` owns.
Window* FrontOwnedDialog(Window* owner) {
  for (Window* t : S().topLevels)
    if (t->owner == owner && t->isDialog && ReallyVisible(t) && !(t->style & WS_DISABLED)) return t;
  return nullptr;
}

// The dialogs that one Tab order runs through, outermost first: a modeless dialog in front
// of the dialog that owns it (a page over the main dialog, a list over its page) goes on
// with its owner's order, so that the keys reach every control the screen shows. A dialog
// outside that line (one covered by another) keeps an order of its own.
std::vector<Window*> TabChain(Window* d) {
  Window* root = d;
  while (root->owner && root->owner->isDialog && ReallyVisible(root->owner) && !(root->owner->style & WS_DISABLED))
    root = root->owner;
  std::vector<Window*> chain{root};
  while (Window* front = FrontOwnedDialog(chain.back())) {
    if (std::find(chain.begin(), chain.end(), front) != chain.end()) break;
    chain.push_back(front);
  }
  if (std::find(chain.begin(), chain.end(), d) == chain.end()) return {d};
  return chain;
}

// The tab stop of `d` after (or before) `from` without coming round again; from nullptr
// (or a window that is not among its controls), the first (or the last).
HWND TabStopAfter(Window* d, HWND from, bool previous) {
  const auto& kids = d->children;
  const int n = int(kids.size());
  int at = previous ? n : -1;
  for (int i = 0; i < n; ++i)
    if (from && (kids[size_t(i)]->handle == from || IsChild(kids[size_t(i)]->handle, from))) at = i;
  for (int i = previous ? at - 1 : at + 1; i >= 0 && i < n; i += previous ? -1 : 1)
    if ((kids[size_t(i)]->style & WS_TABSTOP) && Focusable(kids[size_t(i)])) return kids[size_t(i)]->handle;
  return nullptr;
}

// Tab and Shift+Tab: on through the dialog's stops, then into the next dialog of its chain,
// and round from the last to the first.
void MoveTabFocus(Window* d, bool previous) {
  const HWND from = GetFocus();
  const std::vector<Window*> chain = TabChain(d);
  const size_t n = chain.size();
  const size_t at = size_t(std::find(chain.begin(), chain.end(), d) - chain.begin());
  for (size_t step = 0; step <= n; ++step) {
    Window* in = chain[(at + (previous ? n - step % n : step)) % n];
    if (HWND to = TabStopAfter(in, step == 0 ? from : nullptr, previous)) {
      if (to != from) SetFocus(to);
      return;
    }
  }
}

void MoveFocus(Window* d, bool previous, bool groupOnly) {
  if (!groupOnly) {
    MoveTabFocus(d, previous);
    return;
  }
  HWND from = GetFocus();
  HWND to = GetNextDlgGroupItem(d->handle, from, previous);
  if (to && to != from) {
    SetFocus(to);
    if (SendMessage(to, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(to, BM_CLICK, 0, 0);
  }
}

}  // namespace

HWND CreateDialogIndirectParam(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param) {
  return CreateFromTemplate(module, dialogTemplate, 0, owner, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE module, const WCHAR* templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
  size_t size = 0;
  const DLGTEMPLATE* t = TemplateResource(module, templateName, &size);
  return t ? CreateFromTemplate(module, t, size, owner, proc, param, false) : nullptr;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param) {
  return RunModal(module, dialogTemplate, 0, owner, proc, param);
}

namespace {

// The modeless dialog whose controls a navigation key (Tab, Shift+Tab, an arrow) is for,
// when the modal loop gets it; nullptr for any other message. The program's own loop, where
// a modeless dialog would get its keys, does not run while a modal dialog does, so the
// modal loop gives them the dialog manager's focus moves; Return and Escape stay with the
// control, as nothing ever turned them into a modeless dialog's commands.
HWND ModelessDialogFor(const MSG& msg, HWND modal) {
  if (msg.message != WM_KEYDOWN) return nullptr;
  if (msg.wParam != VK_TAB && msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT && msg.wParam != VK_UP &&
      msg.wParam != VK_DOWN)
    return nullptr;
  Window* w = FromHandle(msg.hwnd);
  Window* top = w ? TopLevelOf(w) : nullptr;
  return top && top->isDialog && top->handle != modal ? top->handle : nullptr;
}

INT_PTR RunModal(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, size_t size, HWND owner,
                 DLGPROC proc, LPARAM param) {
  Window* ownerWindow = owner ? TopLevelOf(FromHandle(owner)) : nullptr;
  HWND ownerTop = ownerWindow ? ownerWindow->handle : nullptr;
  const bool disableOwner = ownerTop && IsWindowEnabled(ownerTop);
  if (disableOwner) EnableWindow(ownerTop, FALSE);
  HWND dialog = CreateFromTemplate(module, dialogTemplate, size, owner, proc, param, true);
  if (!dialog) {
    if (disableOwner) EnableWindow(ownerTop, TRUE);
    return -1;
  }
  if (disableOwner && !FromHandle(dialog)->dialogEnded) FromHandle(dialog)->modalOwner = ownerTop;
  INT_PTR result = IDCANCEL;
  MSG msg;
  for (;;) {
    Window* d = FromHandle(dialog);
    if (!d) break;
    if (d->dialogEnded) { result = d->dialogResult; break; }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(int(msg.wParam));  // the outer loop must see the quit too
      break;
    }
    HWND modeless = ModelessDialogFor(msg, dialog);
    if (!IsDialogMessage(modeless ? modeless : dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (disableOwner && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (IsWindow(ownerTop) && IsWindowVisible(ownerTop)) SetActiveWindow(ownerTop);
  return result;
}

}  // namespace

INT_PTR DialogBoxParam(HINSTANCE module, const WCHAR* templateName, HWND owner, DLGPROC proc,
                       LPARAM param) {
  size_t size = 0;
  const DLGTEMPLATE* t = TemplateResource(module, templateName, &size);
  return t ? RunModal(module, t, size, owner, proc, param) : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* d = FromHandle(dialog);
  if (!d || !d->isDialog) return FALSE;
  d->dialogEnded = true;
  d->dialogResult = result;
  // The owner is enabled again before the dialog hides, so the activation goes back to
  // it rather than to whatever window lies behind.
  if (HWND owner = d->modalOwner) {
    d->modalOwner = nullptr;
    EnableWindow(owner, TRUE);
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* d = FromHandle(dialog);
  if (!d) return 0;
  if (d->dialogProc) {
    INT_PTR handled = d->dialogProc(dialog, message, wParam, lParam);
    d = FromHandle(dialog);
    if (!d) return handled;
    if (handled) {
      switch (message) {
        case WM_INITDIALOG: case WM_CTLCOLORSTATIC: case WM_CTLCOLORDLG: case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
          return handled;
        default:
          return d->msgResult;
      }
    }
  }
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client = ClientRectOf(d);
      FillRect(HDC(wParam), &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
      return 1;
    }
    case WM_CLOSE:
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), LPARAM(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND restore = d->savedFocus && IsChild(dialog, d->savedFocus) ? d->savedFocus : FirstTabItem(d);
        if (restore && IsWindowVisible(restore)) SetFocus(restore);
      }
      return 0;
    case WM_SETFOCUS: {
      // The control that had the focus may have been hidden or disabled since.
      HWND restore = d->savedFocus && IsChild(dialog, d->savedFocus) && IsWindowVisible(d->savedFocus) &&
                             IsWindowEnabled(d->savedFocus)
                         ? d->savedFocus
                         : FirstTabItem(d);
      if (restore) SetFocus(restore);
      return 0;
    }
    case WM_GETFONT:
      return LRESULT(d->font);
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  Window* d = FromHandle(dialog);
  if (!d) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
    const bool wantsAll = code & DLGC_WANTALLKEYS;
    switch (msg->wParam) {
      case VK_TAB:
        if (!(code & DLGC_WANTTAB) && !wantsAll) { MoveFocus(d, GetKeyState(VK_SHIFT) < 0, false); return TRUE; }
        break;
      case VK_RETURN:
        if (!wantsAll) {
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), LPARAM(GetDlgItem(dialog, IDOK)));
          return TRUE;
        }
        break;
      case VK_ESCAPE:
        if (!wantsAll) {
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), LPARAM(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        }
        break;
      case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        if (!(code & DLGC_WANTARROWS) && !wantsAll) {
          MoveFocus(d, msg->wParam == VK_LEFT || msg->wParam == VK_UP, true);
          return TRUE;
        }
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Window* d = FromHandle(dialog);
  if (!d || !rect) return FALSE;
  const int points = d->fontPoints ? d->fontPoints : 10;
  rect->left = DialogUnitsToPixelsX(rect->left, points);
  rect->right = DialogUnitsToPixelsX(rect->right, points);
  rect->top = DialogUnitsToPixelsY(rect->top, points);
  rect->bottom = DialogUnitsToPixelsY(rect->bottom, points);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  const int dpi = S().dpi;
  return MAKELONG((160 * dpi + 23 * 48) / (23 * 96), (14 * dpi + 48) / 96);
}

BOOL SetDlgItemText(HWND dialog, int id, const WCHAR* text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, WCHAR* buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return UINT(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  snprintf(text, sizeof text, isSigned ? "%d" : "%u", isSigned ? int(value) : value);
  WCHAR wide[16];
  int i = 0;
  for (; text[i]; ++i) wide[i] = WCHAR(text[i]);
  wide[i] = 0;
  return SetDlgItemText(dialog, id, wide);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  WCHAR text[32];
  GetDlgItemText(dialog, id, text, 32);
  const WCHAR* p = text;
  while (*p == u' ') ++p;
  bool negative = isSigned && *p == u'-';
  if (negative) ++p;
  // Signed numbers must fit an int, unsigned ones a UINT.
  const int64_t limit = !isSigned ? 0xFFFFFFFFLL : negative ? 0x80000000LL : 0x7FFFFFFFLL;
  int64_t value = 0;
  bool any = false;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    any = true;
    value = value * 10 + (*p - u'0');
    if (value > limit) { any = false; break; }
  }
  if (translated) *translated = any ? TRUE : FALSE;
  if (!any) return 0;
  return UINT(negative ? -value : value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  return SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0) >= 0 && GetDlgItem(dialog, id) ? TRUE : FALSE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    if (GetDlgItem(dialog, id)) SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? 1 : 0, 0);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = FromHandle(dialog);
  if (!d || d->children.empty()) return nullptr;
  auto& kids = d->children;
  const int n = int(kids.size());
  int start = previous ? 0 : n - 1;  // without a control: the first stop, or the last
  for (int i = 0; i < n; ++i)
    if (kids[size_t(i)]->handle == control) start = i;
  for (int step = 1; step <= n; ++step) {
    int i = previous ? (start - step + n * 2) % n : (start + step) % n;
    Window* c = kids[size_t(i)];
    if ((c->style & WS_TABSTOP) && Focusable(c)) return c->handle;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = FromHandle(dialog);
  if (!d || d->children.empty()) return nullptr;
  auto& kids = d->children;
  const int n = int(kids.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kids[size_t(i)]->handle == control) at = i;
  if (at < 0) return nullptr;
  // The group runs from the nearest WS_GROUP control at or before `at` to the next one.
  int first = at;
  while (first > 0 && !(kids[size_t(first)]->style & WS_GROUP)) --first;
  int last = at + 1;
  while (last < n && !(kids[size_t(last)]->style & WS_GROUP)) ++last;
  const int size = last - first;
  for (int step = 1; step <= size; ++step) {
    int i = first + (previous ? (at - first - step + size * 2) % size : (at - first + step) % size);
    if (Focusable(kids[size_t(i)])) return kids[size_t(i)]->handle;
  }
  return control;
}
