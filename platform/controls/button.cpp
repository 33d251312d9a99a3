// The button control: push buttons, automatic check boxes, automatic radio buttons in
// their groups and group boxes, by pointer and by the space key.
#include <algorithm>
#include <vector>

#include "platform/controls/internal.h"
#include "platform/controls/look.h"
#include "platform/window/resources.h"

namespace platform::controls {
namespace {

using namespace look;

struct Button {
  HFONT font = nullptr;
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool focused = false;
  bool tracking = false;  // the pointer went down on it and has not come up
  bool spaceDown = false;
  HGDIOBJ image = nullptr;  // kept for BM_GETIMAGE; belongs to whoever set it
  UINT imageType = IMAGE_BITMAP;
};

DWORD TypeOf(HWND window) { return DWORD(GetWindowLong(window, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }

void SetPushed(HWND window, Button* b, bool pushed) {
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  InvalidateRect(window, nullptr, FALSE);
}

void SetCheck(HWND window, Button* b, UINT check) {
  if (!IsCheck(TypeOf(window)) && !IsRadio(TypeOf(window))) return;
  check &= 3;
  if (b->check == check) return;
  b->check = check;
  InvalidateRect(window, nullptr, FALSE);
}

// The siblings of an automatic radio button's group: from the nearest WS_GROUP
// sibling at or before it up to the next WS_GROUP sibling.
std::vector<HWND> GroupOf(HWND window) {
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(GetParent(window), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != window) ++at;
  if (at == siblings.size()) return {window};
  size_t first = at;
  while (first > 0 && !(GetWindowLong(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t last = at + 1;
  while (last < siblings.size() && !(GetWindowLong(siblings[last], GWL_STYLE) & WS_GROUP)) ++last;
  return std::vector<HWND>(siblings.begin() + long(first), siblings.begin() + long(last));
}

void CheckInGroup(HWND window) {
  for (HWND member : GroupOf(window))
    if (member == window || (SendMessage(member, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
      SendMessage(member, BM_SETCHECK, member == window ? BST_CHECKED : BST_UNCHECKED, 0);
}

// What a completed press does: automatic kinds change their state, all notify.
void Click(HWND window, Button* b) {
  const DWORD type = TypeOf(window);
  if (type == BS_GROUPBOX) return;
  if (type == BS_AUTOCHECKBOX) SetCheck(window, b, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  if (type == BS_AUTORADIOBUTTON) CheckInGroup(window);
  Notify(window, BN_CLICKED);
}

bool Inside(HWND window, LPARAM point) {
  RECT client;
  GetClientRect(window, &client);
  return RectContains(client, GET_X_LPARAM(point), GET_Y_LPARAM(point));
}

void PointerDown(HWND window, Button* b) {
  if (TypeOf(window) == BS_GROUPBOX) return;
  SetFocus(window);
  SetCapture(window);
  b->tracking = true;
  SetPushed(window, b, true);
}

void PointerMove(HWND window, Button* b, LPARAM point) {
  if (b->tracking) SetPushed(window, b, Inside(window, point));
}

void PointerUp(HWND window, Button* b, LPARAM point) {
  if (!b->tracking) return;
  b->tracking = false;
  const bool inside = Inside(window, point);
  ReleaseCapture();
  SetPushed(window, b, false);
  if (inside) Click(window, b);
}

void CancelPress(HWND window, Button* b) {
  b->tracking = b->spaceDown = false;
  SetPushed(window, b, false);
}

void KeyDown(HWND window, Button* b, WPARAM key) {
  if (key != VK_SPACE || TypeOf(window) == BS_GROUPBOX) return;
  b->spaceDown = true;
  SetPushed(window, b, true);
}

void KeyUp(HWND window, Button* b, WPARAM key) {
  if (key != VK_SPACE || !b->spaceDown) return;
  b->spaceDown = false;
  SetPushed(window, b, false);
  Click(window, b);
}

LRESULT DialogCode(HWND window) {
  switch (TypeOf(window)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// ---- painting -------------------------------------------------------------------------------

COLORREF TextColour(HWND window) { return IsWindowEnabled(window) ? kText : kDisabledText; }

void PaintImage(HDC dc, const Button* b, const RECT& r) {
  const SIZE size = ImageSize(b->image, b->imageType);
  DrawImage(dc, b->image, b->imageType, (r.left + r.right - size.cx) / 2, (r.top + r.bottom - size.cy) / 2);
}

void PaintPush(HWND window, HDC dc, const Button* b, const RECT& client) {
  Fill(dc, client, b->pushed ? kPressedFace : kFace);
  Frame(dc, client, kFrame);
  if (TypeOf(window) == BS_DEFPUSHBUTTON) Frame(dc, RECT{1, 1, client.right - 1, client.bottom - 1}, kFrame);
  const DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
  if (b->image && (style & (BS_BITMAP | BS_ICON))) {
    PaintImage(dc, b, client);
  } else {
    const COLORREF colour = b->pushed ? kHighlightText : TextColour(window);
    UINT format = DT_CENTER | DT_VCENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
    Text(dc, WindowText(window), client, format, colour);
  }
  const int inset = Scale(3) + (TypeOf(window) == BS_DEFPUSHBUTTON ? 1 : 0);
  if (b->focused) FocusRect(dc, RECT{inset, inset, client.right - inset, client.bottom - inset});
}

// The 13-px mark of a check box or radio button, vertically centred at the left.
RECT MarkRect(const RECT& client) {
  const int size = Scale(13);
  const int top = (client.bottom - size) / 2;
  return RECT{0, top, size, top + size};
}

// A tick three pixels thick (at 96 dpi) drawn as stacked one-pixel lines.
void PaintTick(HDC dc, const RECT& box) {
  const int s = box.right - box.left;
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  const POINT tick[3] = {{box.left + s * 3 / 13, box.top + s * 5 / 13},
                         {box.left + s * 5 / 13, box.top + s * 7 / 13},
                         {box.left + s * 10 / 13, box.top + s * 2 / 13}};
  for (int dy = 0; dy < s * 3 / 13; ++dy) {
    POINT line[3] = {{tick[0].x, tick[0].y + dy}, {tick[1].x, tick[1].y + dy}, {tick[2].x, tick[2].y + dy}};
    Polyline(dc, line, 3);
  }
  SelectObject(dc, old);
}

void PaintRadioMark(HDC dc, const RECT& box, bool checked, bool pushed) {
  HBRUSH face = CreateSolidBrush(pushed ? kFace : kWhite);
  HGDIOBJ oldBrush = SelectObject(dc, face);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    const int inset = (box.right - box.left) * 4 / 13;
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(face);
}

void PaintCheckOrRadio(HWND window, HDC dc, const Button* b, const RECT& client) {
  FillParentBackground(window, dc, client);
  const RECT box = MarkRect(client);
  if (IsRadio(TypeOf(window))) {
    PaintRadioMark(dc, box, b->check == BST_CHECKED, b->pushed);
  } else {
    Fill(dc, box, b->pushed ? kFace : kWhite);
    Frame(dc, box, kFrame);
    if (b->check) PaintTick(dc, box);
  }
  RECT label{box.right + Scale(4), 0, client.right, client.bottom};
  const std::u16string text = WindowText(window);
  const bool multiline = (GetWindowLong(window, GWL_STYLE) & BS_MULTILINE) != 0;
  Text(dc, text, label, DT_LEFT | DT_VCENTER | (multiline ? DT_WORDBREAK : DT_SINGLELINE), TextColour(window));
  if (b->focused && !text.empty()) {
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
    const int top = (client.bottom - extent.cy) / 2;
    RECT focus{label.left - 1, top - 1, std::min<LONG>(client.right, label.left + extent.cx + 1), top + extent.cy + 1};
    FocusRect(dc, focus);
  }
}

// The box paints nothing where the controls that stand in it lie, and its dialog clips the
// box out of its own painting: so the box clears its inside itself, in the dialog's
// background, or what a closed list or menu left there would stay.
void ClipOutSiblingsAndClear(HWND window, HDC dc, const RECT& client) {
  for (HWND sibling = GetWindow(window, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling == window || !IsWindowVisible(sibling)) continue;
    RECT r;
    GetWindowRect(sibling, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  FillParentBackground(window, dc, client);
}

// The frame and the caption over a clean inside; the controls inside paint themselves.
void PaintGroupBox(HWND window, HDC dc, const RECT& client) {
  ClipOutSiblingsAndClear(window, dc, client);
  const int half = TextHeight(dc) / 2;
  const RECT frame{0, half, client.right, client.bottom};
  Frame(dc, frame, kGreyFrame);
  const std::u16string text = WindowText(window);
  if (text.empty()) return;
  SIZE extent{};
  GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
  const int left = Scale(6);
  RECT caption{left, 0, std::min<LONG>(client.right - 1, left + extent.cx + Scale(4)), extent.cy};
  FillParentBackground(window, dc, caption);
  Text(dc, text, RECT{left + Scale(2), 0, caption.right, caption.bottom}, DT_LEFT | DT_SINGLELINE | DT_NOCLIP,
       TextColour(window));
}

void Paint(HWND window, const Button* b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(b->font));
  const DWORD type = TypeOf(window);
  if (type == BS_GROUPBOX) PaintGroupBox(window, dc, client);
  else if (IsPush(type)) PaintPush(window, dc, b, client);
  else PaintCheckOrRadio(window, dc, b, client);
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

LRESULT SetImage(Button* b, UINT type, HGDIOBJ image, HWND window) {
  HGDIOBJ old = b->imageType == type ? b->image : nullptr;
  b->image = image;
  b->imageType = type;
  InvalidateRect(window, nullptr, FALSE);
  return LRESULT(old);
}

void SetStyle(HWND window, WPARAM style, LPARAM redraw) {
  const DWORD now = DWORD(GetWindowLong(window, GWL_STYLE));
  SetWindowLong(window, GWL_STYLE, LONG_PTR((now & 0xFFFF0000u) | (DWORD(style) & 0xFFFFu)));
  if (redraw) InvalidateRect(window, nullptr, TRUE);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Button* b = Record<Button>(window);
  if (!b && message != WM_CREATE) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: CreateRecord<Button>(window); return 0;
    case WM_NCDESTROY: DeleteRecord<Button>(window); return 0;
    case WM_PAINT: Paint(window, b); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers what it must, and never a group box's inside
    case WM_NCHITTEST: return TypeOf(window) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN: PointerDown(window, b); return 0;
    case WM_MOUSEMOVE: PointerMove(window, b, lParam); return 0;
    case WM_LBUTTONUP: PointerUp(window, b, lParam); return 0;
    case WM_CAPTURECHANGED:
      if (b->tracking && HWND(lParam) != window) CancelPress(window, b);
      return 0;
    case WM_KEYDOWN: KeyDown(window, b, wParam); return 0;
    case WM_KEYUP: KeyUp(window, b, wParam); return 0;
    case WM_SETFOCUS: b->focused = true; InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      CancelPress(window, b);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE: return DialogCode(window);
    case WM_SETTEXT:
      DefWindowProc(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case WM_SETFONT:
      b->font = HFONT(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return LRESULT(b->font);
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case BM_GETCHECK: return b->check;
    case BM_SETCHECK: SetCheck(window, b, UINT(wParam)); return 0;
    case BM_GETSTATE: return LRESULT(b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0));
    case BM_SETSTATE: SetPushed(window, b, wParam != 0); return 0;
    case BM_SETSTYLE: SetStyle(window, wParam, lParam); return 0;
    case BM_CLICK: Click(window, b); return 0;
    case BM_SETIMAGE: return SetImage(b, UINT(wParam), HGDIOBJ(lParam), window);
    case BM_GETIMAGE: return b->imageType == wParam ? LRESULT(b->image) : 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterButton() { look::RegisterControlClass(WC_BUTTON, ButtonProc); }

}  // namespace platform::controls
