// What the list-like controls (combo box, list view, tab control, menus) share: the
// handheld's colours and metrics, text folding and matching, per-window state slots,
// notifications to the parent and a small scroll bar drawn inside a control.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"

namespace platform::controls::listlook {

// ---- colours -----------------------------------------------------------------------------
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kHighlight = RGB(0x31, 0x6A, 0xC5);    // selection background
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kGrayText = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kFrame = RGB(0, 0, 0);                   // thin control borders
constexpr COLORREF kSoftFrame = RGB(0x80, 0x80, 0x80);      // inner lines, separators
constexpr COLORREF kFace = RGB(0xE8, 0xE8, 0xE8);           // button faces, unselected tabs
constexpr COLORREF kTrack = RGB(0xD4, 0xD0, 0xC8);          // scroll bar track
constexpr COLORREF kInactiveSelection = RGB(0xC0, 0xC0, 0xC0);

// ---- metrics -----------------------------------------------------------------------------
// Pixels at the screen's resolution for a length given at 96 dpi.
int Scale(int pixels96);

// The control's font, or the stock font when it has none.
HFONT FontOr(HFONT font);

// Height of a text line in `font` (ascent + descent).
int LineHeight(HFONT font);

// Width of `text` in `font`.
int TextWidth(HFONT font, const std::u16string& text);

// ---- drawing -----------------------------------------------------------------------------
void Fill(HDC dc, const RECT& r, COLORREF colour);
void Frame(HDC dc, const RECT& r, COLORREF colour);         // one pixel inside r
void HLine(HDC dc, int x0, int x1, int y, COLORREF colour); // [x0, x1)
void VLine(HDC dc, int x, int y0, int y1, COLORREF colour); // [y0, y1)

enum class Arrow { Up, Down, Left, Right };
// A small solid triangle centred in r.
void DrawArrow(HDC dc, const RECT& r, Arrow direction, COLORREF colour);

// A dotted outline one pixel inside r: where the keyboard focus is.
void FocusFrame(HDC dc, const RECT& r, COLORREF colour);

// A 13 × 13 (at 96 dpi) check box with its top-left corner at (x, y).
void DrawCheckBox(HDC dc, int x, int y, bool checked);
int CheckBoxSize();

// Text in r with DrawText flags, in colour, transparent background.
void Text(HDC dc, HFONT font, const std::u16string& text, RECT r, UINT format, COLORREF colour);

// ---- text --------------------------------------------------------------------------------
WCHAR Fold(WCHAR c);                                        // case folding for comparisons
int CompareFolded(const std::u16string& a, const std::u16string& b);  // <0, 0, >0
bool StartsWithFolded(const std::u16string& text, const std::u16string& prefix);
std::u16string FromPointer(const WCHAR* text);              // nullptr gives ""
// Copies text into buffer of `size` units, always terminated; returns units copied.
int CopyOut(const std::u16string& text, WCHAR* buffer, int size);

// ---- per-window state --------------------------------------------------------------------
// Each control keeps its state object in the first extra slot of its window.
constexpr int kStateSlot = 0;
constexpr int kExtraBytes = int(sizeof(LONG_PTR));

template <typename T>
T* StateOf(HWND window) {
  return reinterpret_cast<T*>(GetWindowLong(window, kStateSlot));
}
template <typename T>
T* AttachState(HWND window) {
  T* state = new T;
  SetWindowLong(window, kStateSlot, LONG_PTR(state));
  return state;
}
template <typename T>
void FreeState(HWND window) {
  delete StateOf<T>(window);
  SetWindowLong(window, kStateSlot, 0);
}

// ---- notifications -----------------------------------------------------------------------
// WM_COMMAND with MAKEWPARAM(id, code) and the control in lParam, to the parent.
void NotifyCommand(HWND control, UINT code);
// WM_NOTIFY to the parent; fills the header of `header` first. Returns the parent's answer.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);

// ---- scroll bar --------------------------------------------------------------------------
// A scroll bar drawn inside a control: arrow boxes at both ends, a track and a thumb.
// Positions count in whatever unit the control scrolls by (rows, columns, pixels).
class ScrollBar {
 public:
  enum Part { None, LineBack, LineForward, PageBack, PageForward, Thumb };

  bool vertical = true;
  RECT area{0, 0, 0, 0};  // where the bar is drawn, control client coordinates
  int total = 0;          // the whole extent
  int page = 0;           // the visible part
  int pos = 0;            // the first visible unit, 0 … total - page
  int line = 1;           // what an arrow moves by

  int MaxPos() const { return total > page ? total - page : 0; }
  bool Needed() const { return total > page; }
  void Clamp();
  Part HitTest(POINT p) const;
  // Starts a thumb drag or acts on a tap; returns true when pos changed.
  bool Press(POINT p);
  // Follows the held pointer: moves a thumb drag; returns true when pos changed.
  bool Drag(POINT p);
  // While an arrow or the track stays held under the pointer, acts on it again; the
  // controls call it from a timer so that holding scrolls on. True when pos changed.
  bool Repeat();
  void Release() { dragging_ = false; held_ = None; }
  bool Dragging() const { return dragging_; }
  void Draw(HDC dc) const;

 private:
  RECT ArrowRect(bool forward) const;
  RECT TrackRect() const;
  RECT ThumbRect() const;

  bool Step(Part part);

  bool dragging_ = false;
  int grab_ = 0;          // pointer offset into the thumb while dragging
  Part held_ = None;      // the arrow or track part held down
  POINT last_{0, 0};      // where the held pointer is
};

// Width of a vertical bar (height of a horizontal one).
int ScrollBarSize();

// The timer by which a control repeats a held scroll bar, and its two periods.
constexpr UINT_PTR kRepeatTimer = 0x5C0B;
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatPeriodMs = 60;

}  // namespace platform::controls::listlook
