// The colours, metrics, text matching, notifications and scroll bar that the combo box,
// list view, tab control and menus share.
#include "platform/controls/list_look.h"

#include <algorithm>

#include "platform/window/internal.h"

namespace platform::controls::listlook {

// Measures, draws, compares and scrolls for the list-like controls, so that they look and match
// text alike. Fixed lengths are given at 96 dpi and pass through Scale, and lines, arrows and the
// tick are built from Fill. ScrollBar holds only numbers: the owner sets area, total and page,
// then calls Press when the pointer goes down, Drag as it moves, Repeat from a timer and Release
// at the end. The thumb's place is worked out from pos on every call, and Drag does the same sum
// backwards. A true answer means that pos changed; the bar does not redraw itself.
int Scale(int pixels96) { return pixels96 * platform::win::S().dpi / 96; }

HFONT FontOr(HFONT font) { return font ? font : HFONT(GetStockObject(SYSTEM_FONT)); }

namespace {

// A memory DC with `font` selected, for measuring; restores and frees itself.
struct MeasureDC {
  HDC dc;
  // Must stay declared after dc: members are initialised in declaration order, and selecting the
  // font needs the DC.
  HGDIOBJ old;
  explicit MeasureDC(HFONT font) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, FontOr(font))) {}
  ~MeasureDC() {
    // The caller's font is selected out before the DC goes, so the DC no longer holds it.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
  }
};

}  // namespace

int LineHeight(HFONT font) {
  MeasureDC m(font);
  TEXTMETRIC tm{};
  // With no usable metrics a line counts as 13 pixels at 96 dpi, so callers that divide by a line
  // height never get zero from here.
  if (!GetTextMetrics(m.dc, &tm) || tm.tmHeight <= 0) return Scale(13);
  return int(tm.tmHeight);
}

int TextWidth(HFONT font, const std::u16string& text) {
  if (text.empty()) return 0;
  MeasureDC m(font);
  // Preset to zero, so a failed measurement gives width 0.
  SIZE size{0, 0};
  GetTextExtentPoint32(m.dc, text.c_str(), int(text.size()), &size);
  return int(size.cx);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  if (RectEmpty(r)) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
  if (RectEmpty(r)) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// The end is exclusive, as in any RECT, and Fill skips an empty range, so x1 <= x0 draws nothing.
void HLine(HDC dc, int x0, int x1, int y, COLORREF colour) { Fill(dc, RECT{x0, y, x1, y + 1}, colour); }
void VLine(HDC dc, int x, int y0, int y1, COLORREF colour) { Fill(dc, RECT{x, y0, x + 1, y1}, colour); }

void DrawArrow(HDC dc, const RECT& r, Arrow direction, COLORREF colour) {
  // Rows of a triangle whose base is `size` * 2 - 1 pixels wide, drawn line by line so
  // that it stays crisp at both resolutions.
  const int size = std::max(2, Scale(4));
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < size; ++i) {
    // Half the line's width, without its middle pixel. With size 4, Down and Right run 3, 2, 1, 0
    // (lines of 7, 5, 3 and 1 pixels) and end in the point; Up and Left run the other way and
    // start with it.
    const int half = (direction == Arrow::Down || direction == Arrow::Right) ? size - 1 - i : i;
    switch (direction) {
      case Arrow::Up:
      case Arrow::Down: {
        const int y = cy - size / 2 + i;
        HLine(dc, cx - half, cx + half + 1, y, colour);
        break;
      }
      case Arrow::Left:
      case Arrow::Right: {
        const int x = cx - size / 2 + i;
        VLine(dc, x, cy - half, cy + half + 1, colour);
        break;
      }
    }
  }
}

void FocusFrame(HDC dc, const RECT& r, COLORREF colour) {
  if (RectEmpty(r)) return;
  // Every second pixel is set, counted from the left and top edges; right and bottom are
  // exclusive, hence the - 1.
  for (int x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, colour);
    SetPixel(dc, x, r.bottom - 1, colour);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    SetPixel(dc, r.left, y, colour);
    SetPixel(dc, r.right - 1, y, colour);
  }
}

int CheckBoxSize() { return Scale(13); }

void DrawCheckBox(HDC dc, int x, int y, bool checked) {
  const int s = CheckBoxSize();
  RECT box{x, y, x + s, y + s};
  Fill(dc, box, kWindow);
  Frame(dc, box, kFrame);
  if (!checked) return;
  // The tick: a short stroke down to the right, then a long one up, three pixels thick
  // at 96 dpi, scaled with the box.
  const int u = std::max(1, Scale(1));
  // px and py count in units of u from the box's corner, and each dot is one unit wide and three
  // high.
  auto dot = [&](int px, int py) { Fill(dc, RECT{x + px * u, y + py * u, x + (px + 1) * u, y + (py + 3) * u}, kText); };
  static const int kTick[][2] = {{3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
  for (const auto& p : kTick) dot(p[0], p[1]);
}

// Only the font is put back: the transparent mode and the text colour stay set in the DC. The
// rectangle is taken by value because DrawText may change it.
void Text(HDC dc, HFONT font, const std::u16string& text, RECT r, UINT format, COLORREF colour) {
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawText(dc, text.c_str(), int(text.size()), &r, format);
  if (old) SelectObject(dc, old);
}

WCHAR Fold(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return WCHAR(c + 32);
  // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return WCHAR(c + 32);   // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return WCHAR(c + 32);             // Cyrillic capitals
  // This block's small letters lie 80 further on, not 32: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return WCHAR(c + 80);
  return c;
}

// Orders by folded code unit, not by a language's alphabet. When one text is the start of the
// other, the shorter comes first: "ab" before "ABC".
int CompareFolded(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const WCHAR x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithFolded(const std::u16string& text, const std::u16string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

std::u16string FromPointer(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

int CopyOut(const std::u16string& text, WCHAR* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // size counts the terminator too: "hello" into a buffer of 4 gives "hel" and returns 3.
  const int n = int(std::min(text.size(), size_t(size - 1)));
  std::copy(text.begin(), text.begin() + n, buffer);
  buffer[n] = 0;
  return n;
}

// SendMessage returns only after the parent has handled the command, so the parent may have
// changed the control by then.
void NotifyCommand(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), LPARAM(control));
}

// header is usually the first member of a larger structure, which the parent reaches through the
// same pointer. It has to live only until SendMessage returns.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  header->hwndFrom = control;
  header->idFrom = UINT_PTR(GetDlgCtrlID(control));
  header->code = code;
  return SendMessage(parent, WM_NOTIFY, WPARAM(header->idFrom), LPARAM(header));
}

// ---- scroll bar --------------------------------------------------------------------------

int ScrollBarSize() { return Scale(13); }

// MaxPos is 0 when everything fits, so pos then goes back to 0.
void ScrollBar::Clamp() { pos = std::clamp(pos, 0, MaxPos()); }

RECT ScrollBar::ArrowRect(bool forward) const {
  RECT r = area;
  if (vertical) {
    // A square box as wide as the bar, but at most half its length, so that the two boxes never
    // overlap: a bar 13 wide and 20 high gets boxes of 10 and no track.
    const int s = std::min<int>(r.right - r.left, (r.bottom - r.top) / 2);
    if (forward) r.top = r.bottom - s; else r.bottom = r.top + s;
  } else {
    const int s = std::min<int>(r.bottom - r.top, (r.right - r.left) / 2);
    if (forward) r.left = r.right - s; else r.right = r.left + s;
  }
  return r;
}

RECT ScrollBar::TrackRect() const {
  RECT r = area;
  const RECT back = ArrowRect(false), fwd = ArrowRect(true);
  if (vertical) { r.top = back.bottom; r.bottom = fwd.top; } else { r.left = back.right; r.right = fwd.left; }
  return r;
}

RECT ScrollBar::ThumbRect() const {
  RECT track = TrackRect();
  if (!Needed()) return RECT{0, 0, 0, 0};
  const int length = vertical ? track.bottom - track.top : track.right - track.left;
  // The thumb takes the visible share of the track, but at least 10 pixels at 96 dpi so that it
  // can be grabbed. The lower bound is itself capped at length, since std::clamp needs low <=
  // high. Track 100, page 10, total 40 gives 25.
  const int thumb = std::clamp(int(int64_t(length) * page / std::max(total, 1)), std::min(length, Scale(10)), length);
  // The free track is shared out over MaxPos: with 75 free and pos 15 of 30 the thumb starts at
  // 37.
  const int offset = int(int64_t(length - thumb) * pos / std::max(MaxPos(), 1));
  if (vertical) { track.top += offset; track.bottom = track.top + thumb; }
  else { track.left += offset; track.right = track.left + thumb; }
  return track;
}

ScrollBar::Part ScrollBar::HitTest(POINT p) const {
  if (!RectContains(area, p.x, p.y)) return None;
  if (RectContains(ArrowRect(false), p.x, p.y)) return LineBack;
  if (RectContains(ArrowRect(true), p.x, p.y)) return LineForward;
  const RECT thumb = ThumbRect();
  // Without a thumb there is nothing to page towards, so the track does not respond.
  if (RectEmpty(thumb)) return None;
  if (RectContains(thumb, p.x, p.y)) return Thumb;
  const bool before = vertical ? p.y < thumb.top : p.x < thumb.left;
  return before ? PageBack : PageForward;
}

bool ScrollBar::Step(Part part) {
  const int was = pos;
  const int step = std::max(1, page - line);
  switch (part) {
    case LineBack: pos -= line; break;
    case LineForward: pos += line; break;
    case PageBack: pos -= step; break;
    case PageForward: pos += step; break;
    default: break;
  }
  Clamp();
  return pos != was;
}

bool ScrollBar::Press(POINT p) {
  const Part part = HitTest(p);
  last_ = p;
  if (part == Thumb) {
    const RECT thumb = ThumbRect();
    dragging_ = true;
    // Remembering where the thumb was gripped keeps it from jumping under the pointer when the
    // drag starts.
    grab_ = vertical ? p.y - thumb.top : p.x - thumb.left;
    return false;
  }
  held_ = part;
  return Step(part);
}

bool ScrollBar::Repeat() {
  if (held_ == None || HitTest(last_) != held_) return false;  // the track part moves away under a still pointer
  return Step(held_);
}

bool ScrollBar::Drag(POINT p) {
  // Recorded even without a drag, because Repeat checks whether the pointer is still on the held
  // part.
  last_ = p;
  if (!dragging_) return false;
  const RECT track = TrackRect(), thumb = ThumbRect();
  const int length = vertical ? track.bottom - track.top : track.right - track.left;
  const int thumbLength = vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
  const int room = length - thumbLength;
  if (room <= 0) return false;
  const int at = (vertical ? p.y - track.top : p.x - track.left) - grab_;
  const int was = pos;
  // ThumbRect's offset turned round, with room / 2 added to round to the nearest position: room
  // 75, MaxPos 30 and at 37 give 1147 / 75 = 15. A pointer beyond the track's ends gives a value
  // out of range, which Clamp brings back.
  pos = int((int64_t(at) * MaxPos() + room / 2) / room);
  Clamp();
  return pos != was;
}

void ScrollBar::Draw(HDC dc) const {
  if (RectEmpty(area)) return;
  Fill(dc, area, kTrack);
  for (bool forward : {false, true}) {
    RECT box = ArrowRect(forward);
    Fill(dc, box, kFace);
    Frame(dc, box, kSoftFrame);
    const Arrow a = vertical ? (forward ? Arrow::Down : Arrow::Up) : (forward ? Arrow::Right : Arrow::Left);
    // Grey arrows show that there is nothing to scroll; ThumbRect is empty then, so no thumb
    // follows.
    DrawArrow(dc, box, a, Needed() ? kText : kGrayText);
  }
  const RECT thumb = ThumbRect();
  if (!RectEmpty(thumb)) {
    Fill(dc, thumb, kFace);
    Frame(dc, thumb, kSoftFrame);
  }
}

}  // namespace platform::controls::listlook
