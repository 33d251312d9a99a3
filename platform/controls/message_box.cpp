// Message boxes: a modal dialog with a caption, an optional icon, the wrapped text and
// OK, OK/Cancel or Yes/No buttons, callable from any thread.
#include <algorithm>
#include <vector>

#include "platform/controls/internal.h"
#include "platform/controls/look.h"

namespace platform::controls {
namespace {

using namespace look;

// Builds and runs a modal message box and returns the id of the button that answers it. MessageBox
// moves the call to the interface thread, where RunBox makes a small dialog template and starts
// the dialog with a pointer to a Box on its stack. BoxProc stores that pointer, Build creates the
// text and button children and sets the final size, and Paint draws the caption band and the icon.
// Commands go through Answer, which turns Return and Escape into one of the buttons on offer.
// ButtonsOf, DefaultButton and CancelAnswer must agree on the buttons of each type.
constexpr UINT kButtonsMask = 0x0000000FL;
constexpr UINT kIconMask = 0x000000F0L;
constexpr UINT kComeForward = WM_APP + 0x4D42;  // posted at start: bring the box to the front

// Filled on WM_INITDIALOG and emptied on WM_DESTROY, so it holds just the boxes that are on
// screen.
std::vector<HWND> openBoxes;  // innermost last; interface thread only

// Borrows the caller's strings without copying; they stay valid because RunBox does not return
// until the dialog has ended.
struct Box {
  const WCHAR* text;
  const WCHAR* caption;
  UINT type;
};

// The initialisers call Scale each time a Metrics is made, so the sizes follow the current
// resolution.
struct Metrics {
  int margin = Scale(8);
  int band = 0;  // height of the caption band
  int icon = Scale(20);
  int buttonWidth = Scale(54);
  int buttonHeight = Scale(20);
  int gap = Scale(8);
};

struct ButtonSpec {
  int id;
  const WCHAR* label;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & kButtonsMask) {
    case MB_YESNO: return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    // Other button values fall back to a lone OK, here and in CancelAnswer.
    default: return {{IDOK, u"OK"}};
  }
}

int DefaultButton(UINT type) {
  const std::vector<ButtonSpec> buttons = ButtonsOf(type);
  // MB_YESNO with MB_DEFBUTTON2 gives IDNO. With only one button the flag is ignored, which keeps
  // the index in range.
  return buttons[(type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0].id;
}

// What Escape (and closing) answers.
int CancelAnswer(UINT type) {
  switch (type & kButtonsMask) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

// The screen less the navigation bar at the top and the menu bar at the bottom.
RECT WorkArea() {
  const int bar = Scale(26);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // At 96 dpi a 240 x 320 screen leaves 26 to 294. The max keeps the bottom from rising above the
  // top on a very low screen.
  return RECT{0, bar, width, std::max(bar, height - bar)};
}

// ---- icons ----------------------------------------------------------------------------------

void WithPenAndBrush(HDC dc, COLORREF pen, COLORREF brush, void (*draw)(HDC, const RECT&), const RECT& r) {
  HPEN p = CreatePen(PS_SOLID, 1, pen);
  HBRUSH b = CreateSolidBrush(brush);
  HGDIOBJ oldPen = SelectObject(dc, p);
  HGDIOBJ oldBrush = SelectObject(dc, b);
  draw(dc, r);
  // The old objects go back first, because a pen or brush must not be deleted while selected into
  // a context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(b);
  DeleteObject(p);
}

void Circle(HDC dc, const RECT& r) { Ellipse(dc, r.left, r.top, r.right, r.bottom); }

void Triangle(HDC dc, const RECT& r) {
  // Polygon draws on its corner points, whereas a RECT's right and bottom lie just outside it,
  // hence the - 1.
  POINT corners[3] = {{(r.left + r.right) / 2, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  Polygon(dc, corners, 3);
}

// A mark of two bars, an "i" (dot above) or a "!" (dot below), centred in r.
void Mark(HDC dc, const RECT& r, COLORREF colour, bool dotAbove) {
  const int s = r.right - r.left;
  const int w = std::max(2, s / 7);
  const int x = (r.left + r.right - w) / 2;
  const int top = r.top + s / 5, bottom = r.bottom - s / 6;
  const RECT dot = dotAbove ? RECT{x, top, x + w, top + w} : RECT{x, bottom - w, x + w, bottom};
  const RECT bar = dotAbove ? RECT{x, top + w * 2, x + w, bottom} : RECT{x, top + w, x + w, bottom - w * 2};
  Fill(dc, dot, colour);
  Fill(dc, bar, colour);
}

void PaintIcon(HDC dc, UINT type, const RECT& r) {
  switch (type & kIconMask) {
    case MB_ICONINFORMATION:
      WithPenAndBrush(dc, RGB(0x1F, 0x4E, 0xA8), kHighlight, Circle, r);
      Mark(dc, r, kWhite, true);
      break;
    case MB_ICONWARNING:
      WithPenAndBrush(dc, kText, RGB(0xFF, 0xD7, 0x00), Triangle, r);
      // The mark moves down because the triangle is too narrow near its tip.
      Mark(dc, RECT{r.left, r.top + Scale(3), r.right, r.bottom}, kText, false);
      break;
    case MB_ICONERROR: {
      WithPenAndBrush(dc, RGB(0x99, 0x00, 0x00), RGB(0xD8, 0x20, 0x20), Circle, r);
      HPEN pen = CreatePen(PS_SOLID, std::max(2, Scale(2)), kWhite);
      HGDIOBJ old = SelectObject(dc, pen);
      // The cross is inset by three tenths of the width: in a 20 px icon its arms run from 6 to
      // 14.
      const int in = (r.right - r.left) * 3 / 10;
      POINT a[2] = {{r.left + in, r.top + in}, {r.right - in, r.bottom - in}};
      POINT b[2] = {{r.right - in, r.top + in}, {r.left + in, r.bottom - in}};
      Polyline(dc, a, 2);
      Polyline(dc, b, 2);
      SelectObject(dc, old);
      DeleteObject(pen);
      break;
    }
    case MB_ICONQUESTION:
      WithPenAndBrush(dc, RGB(0x1F, 0x4E, 0xA8), kHighlight, Circle, r);
      Text(dc, u"?", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kWhite);
      break;
  }
}

// ---- the dialog -------------------------------------------------------------------------------

Metrics MetricsFor(HDC dc) {
  Metrics m;
  m.band = TextHeight(dc) + Scale(6);
  return m;
}

RECT IconRect(const Metrics& m) { return RECT{m.margin, m.band + m.margin, m.margin + m.icon, m.band + m.margin + m.icon}; }

void Paint(HWND dialog, const Box* box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT client;
  GetClientRect(dialog, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(HFONT(SendMessage(dialog, WM_GETFONT, 0, 0))));
  const Metrics m = MetricsFor(dc);
  Fill(dc, RECT{0, 0, client.right, m.band}, kHighlight);
  Text(dc, box->caption, RECT{m.margin, 0, client.right - m.margin, m.band},
       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, kHighlightText);
  if (box->type & kIconMask) PaintIcon(dc, box->type, IconRect(m));
  SelectObject(dc, oldFont);
  EndPaint(dialog, &ps);
}

HWND AddChild(HWND dialog, const WCHAR* cls, const WCHAR* text, DWORD style, const RECT& r, int id) {
  HWND child = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            dialog, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  // The child is given the dialog's font so that it breaks the text as Build measured it.
  SendMessage(child, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), FALSE);
  return child;
}

// Lays the box out for its text: about 200 px wide, as tall as the text needs, centred
// over the work area.
void Build(HWND dialog, const Box* box) {
  const RECT work = WorkArea();
  HDC dc = GetDC(dialog);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(HFONT(SendMessage(dialog, WM_GETFONT, 0, 0))));
  const Metrics m = MetricsFor(dc);
  // The 2 px taken off the width below are the dialog's border. At 96 dpi on a 240 px screen the
  // box is 200 wide; with an icon the text starts at 36 and has 200 - 2 - 36 - 8 = 154 px.
  const int width = std::min<int>(Scale(200), work.right - work.left - Scale(8));
  const int textLeft = m.margin + ((box->type & kIconMask) ? m.icon + m.margin : 0);
  const std::u16string text = box->text ? box->text : u"";
  RECT measured{0, 0, std::max(Scale(20), width - 2 - textLeft - m.margin), 0};
  // DT_CALCRECT only measures: it draws nothing and sets the height in `measured`. The break flags
  // must match the styles of the static control below, or the reserved height would be wrong.
  if (!text.empty())
    DrawText(dc, text.c_str(), int(text.size()), &measured, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, oldFont);
  ReleaseDC(dialog, dc);

  const int textTop = m.band + m.margin;
  const int textHeight = std::max<int>(measured.bottom - measured.top, (box->type & kIconMask) ? m.icon : 0);
  const int maxHeight = work.bottom - work.top;
  // Very long text must not push the buttons off the screen: they stop at the lowest place that
  // fits, and the text is cut above them. With a 20 px band, 30 px of text and a work area 268
  // high, the buttons start at min(66, 238) = 66 and the box is 96 high.
  const int buttonsTop = std::min(textTop + textHeight + m.margin, maxHeight - 2 - m.margin - m.buttonHeight);
  const int height = std::min(buttonsTop + m.buttonHeight + m.margin + 2, maxHeight);
  // A path or address longer than the box breaks across lines rather than being cut.
  AddChild(dialog, WC_STATIC, text.c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
           RECT{textLeft, textTop, width - 2 - m.margin, buttonsTop - Scale(2)}, -1);

  const std::vector<ButtonSpec> buttons = ButtonsOf(box->type);
  // Two buttons at 96 dpi take 54 + 8 + 54 = 116, so in a box 200 wide the row starts at (198 -
  // 116) / 2 = 41.
  const int row = int(buttons.size()) * m.buttonWidth + (int(buttons.size()) - 1) * m.gap;
  int x = (width - 2 - row) / 2;
  HWND focus = nullptr;
  for (const ButtonSpec& b : buttons) {
    const bool isDefault = b.id == DefaultButton(box->type);
    HWND button = AddChild(dialog, WC_BUTTON, b.label, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                           RECT{x, buttonsTop, x + m.buttonWidth, buttonsTop + m.buttonHeight}, b.id);
    if (isDefault) focus = button;
    x += m.buttonWidth + m.gap;
  }
  if (platform::win::Window* d = platform::win::FromHandle(dialog)) d->savedFocus = focus;
  // Replaces the provisional size from the template, now that the text height is known.
  MoveWindow(dialog, work.left + (work.right - work.left - width) / 2, work.top + (maxHeight - height) / 2, width,
             height, FALSE);
  if (box->type & MB_TOPMOST) SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Return sends IDOK (the default button's answer), Escape IDCANCEL (No, Cancel or OK).
int Answer(const Box* box, int command) {
  const std::vector<ButtonSpec> buttons = ButtonsOf(box->type);
  // Real buttons come first, so pressing OK answers IDOK even when Cancel is the default. In a
  // Yes/No box IDOK matches no button and becomes the default answer, and IDCANCEL becomes IDNO. 0
  // means the command is no answer and the box stays open.
  for (const ButtonSpec& b : buttons)
    if (b.id == command) return command;
  if (command == IDOK) return DefaultButton(box->type);
  if (command == IDCANCEL) return CancelAnswer(box->type);
  return 0;
}

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, so the messages that need the box test for
  // it.
  const Box* box = reinterpret_cast<const Box*>(GetWindowLong(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLong(dialog, DWL_USER, lParam);
      Build(dialog, reinterpret_cast<const Box*>(lParam));
      openBoxes.push_back(dialog);
      PostMessage(dialog, kComeForward, 0, 0);
      return FALSE;  // the focus goes to the default button, chosen in Build
    case kComeForward:
      if (box && (box->type & MB_SETFOREGROUND)) SetForegroundWindow(dialog);
      return TRUE;
    case WM_PAINT:
      if (!box) return FALSE;
      Paint(dialog, box);
      return TRUE;
    case WM_COMMAND:
      if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (int answer = Answer(box, LOWORD(wParam))) EndDialog(dialog, answer);
      return TRUE;
    case WM_DESTROY:
      // Removed by value, not popped, because boxes need not close in the order they opened.
      openBoxes.erase(std::remove(openBoxes.begin(), openBoxes.end(), dialog), openBoxes.end());
      return FALSE;
    default:
      return FALSE;
  }
}

int RunBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  if (!caption) caption = u"Error";  // the platform's title for a box without one
  Box box{text, caption, type};
  platform::layout::Dialog layout{0, 114, 40, caption, 10, {}, WS_BORDER};
  const std::vector<uint8_t> bytes = platform::layout::BuildTemplate(layout);
  // A stale owner is dropped so that the box still appears.
  if (owner && !IsWindow(owner)) owner = nullptr;
  const INT_PTR result = DialogBoxIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                                BoxProc, LPARAM(&box));
  // Only an id the box really offers is returned, so a failed or interrupted dialog cannot leak
  // another value to the caller.
  for (const ButtonSpec& b : ButtonsOf(type))
    if (result == b.id) return b.id;
  return CancelAnswer(type);  // the loop ended otherwise (the program is quitting)
}

}  // namespace

// The box is a dialog filled with existing control classes, so there is no class of its own to
// register.
void RegisterMessageBox() {}

// The innermost box, or null when none is open; call it on the interface thread, which owns the
// list.
HWND OpenMessageBox() { return openBoxes.empty() ? nullptr : openBoxes.back(); }

}  // namespace platform::controls

int MessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  // Another thread's call is handed whole to the interface thread; the caller waits.
  return int(platform::win::RunOnInterfaceThread(
      [&] { return LRESULT(platform::controls::RunBox(owner, text, caption, type)); }));
}
