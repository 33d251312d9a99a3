// The list view's geometry and drawing: the report view's header and rows, and the
// small-icon view's entries laid out in columns that scroll sideways.
#include <algorithm>

#include "platform/controls/listview_internal.h"

namespace platform::controls::listview {

// Works out where rows, entries, header and bars lie, and uses that one geometry for both drawing
// and hit testing. LayOut also writes to the state: it clamps the scroll positions and sets up the
// bars, so code that moves a position calls it again before relying on the result. EntryCell and
// RowCell turn a row index into a rectangle, ItemRect cuts that into check box and label, and
// HitTest goes the other way, from point to row. Paint lays out afresh, then draws the frame parts
// before clipping to the body for the rows.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008

namespace {

// Any view type other than report gets the small-icon layout.
bool IsReport(DWORD style) { return (style & LVS_TYPEMASK) == LVS_REPORT; }

// The taller of text and check box sets the height, even in a list without check boxes, so turning
// them on does not move the rows.
int RowHeightFor(const State& s) {
  return std::max(listlook::LineHeight(s.font) + listlook::Scale(4), listlook::CheckBoxSize() + listlook::Scale(4));
}

int TotalColumnWidth(const State& s) {
  int w = 0;
  for (const Column& c : s.columns) w += c.width;
  return w;
}

// Where an entry's content starts in its cell: the check box, then the text.
int BoxLeft(int cellLeft) { return cellLeft + listlook::Scale(2); }
// With a 13-pixel box and no scaling, text starts at 2 + 13 + 3 = 18 from the cell's left, or at 4
// without check boxes. Drawing, label rectangles and entry width all rely on this one offset.
int TextLeft(const State& s, int cellLeft) {
  return HasCheckBoxes(s) ? BoxLeft(cellLeft) + listlook::CheckBoxSize() + listlook::Scale(3) : cellLeft + listlook::Scale(4);
}

void LayOutReport(HWND lv, State* s, Layout* l) {
  const DWORD style = StyleOf(lv);
  const int n = int(s->rows.size());
  const int bar = listlook::ScrollBarSize(), width = TotalColumnWidth(*s);
  const bool may = !(style & LVS_NOSCROLL);
  l->headerHeight = (style & LVS_NOCOLUMNHEADER) ? 0 : listlook::LineHeight(s->font) + listlook::Scale(5);
  const int clientWidth = l->client.right - l->client.left;
  const int rowsHeight = l->client.bottom - l->client.top - l->headerHeight;
  // Each bar takes room from the other's direction, so settle the two together.
  bool vertical = false, horizontal = false;
  // Take 200 pixels of height, 20-pixel rows, 10 rows, a 16-pixel bar, and columns 300 wide in a
  // 250-pixel client. The first pass finds that the rows fit but the columns do not; the second
  // has 184 pixels left, room for 9 rows, and adds the vertical bar. A bar once on stays on, since
  // the other only takes room away.
  for (int pass = 0; pass < 3; ++pass) {
    vertical = may && n > std::max(1, (rowsHeight - (horizontal ? bar : 0)) / l->rowHeight);
    horizontal = may && width > clientWidth - (vertical ? bar : 0);
  }
  l->body = l->client;
  l->body.top += l->headerHeight;
  if (vertical) l->body.right -= bar;
  if (horizontal) l->body.bottom -= bar;
  // At least 1, so a list lower than one row can still page and scroll.
  l->perPage = std::max(1, int(l->body.bottom - l->body.top) / l->rowHeight);
  s->bar.vertical = true;
  s->bar.total = n;
  s->bar.page = l->perPage;
  // The vertical bar starts at the client's top, beside the header, and ends where the horizontal
  // bar begins. An empty rectangle stands for no bar.
  s->bar.area = vertical ? RECT{l->body.right, l->client.top, l->client.right, l->body.bottom} : RECT{0, 0, 0, 0};
  // With 30 rows and 10 a page the last top is 20, so a top of 25 left over from a longer list
  // drops to 20. The inner max keeps the upper bound from going below 0 when the rows fit.
  s->top = std::clamp(s->top, 0, std::max(0, n - l->perPage));
  s->bar.pos = s->top;
  const int shown = l->body.right - l->body.left;
  s->hbar.vertical = false;
  s->hbar.total = width;
  s->hbar.page = shown;
  s->hbar.line = listlook::Scale(16);
  s->hbar.area = horizontal ? RECT{l->client.left, l->body.bottom, l->body.right, l->client.bottom} : RECT{0, 0, 0, 0};
  // Without a horizontal bar the offset goes back to 0, which also undoes any sideways drag.
  s->scrollX = horizontal ? std::clamp(s->scrollX, 0, std::max(0, width - shown)) : 0;
  s->hbar.pos = s->scrollX;
}

void LayOutSmallIcons(HWND lv, State* s, Layout* l) {
  const int n = int(s->rows.size());
  int widest = 0;
  for (const Row& r : s->rows) widest = std::max(widest, listlook::TextWidth(s->font, TextOf(r, 0)));
  // TextLeft from 0 is the room before the text, so each entry is wide enough for the longest
  // label and its check box.
  l->entryWidth = std::max(listlook::Scale(40), TextLeft(*s, 0) + widest + listlook::Scale(8));
  const int width = l->client.right - l->client.left, height = l->client.bottom - l->client.top;
  l->body = l->client;
  l->visibleColumns = std::max(1, width / l->entryWidth);
  l->perColumn = std::max(1, height / l->rowHeight);
  // Rounds up, so a part-filled column counts: 10 rows at 4 per column make 3.
  l->columns = (n + l->perColumn - 1) / l->perColumn;
  s->bar.vertical = false;
  s->bar.area = RECT{0, 0, 0, 0};
  // This view scrolls with `bar` alone; emptying hbar clears what the report view may have left
  // there.
  s->hbar.area = RECT{0, 0, 0, 0};
  s->hbar.total = 0;
  if (l->columns > l->visibleColumns && !(StyleOf(lv) & LVS_NOSCROLL)) {
    const int bar = listlook::ScrollBarSize();
    // The bar takes height, so the columns are counted again: 13 rows in 100 pixels with 20-pixel
    // rows fill 3 columns of 5, but 4 columns of 4 once a 16-pixel bar is in. Fewer rows per
    // column never means fewer columns, so the bar stays needed and one correction is enough.
    l->perColumn = std::max(1, (height - bar) / l->rowHeight);
    l->columns = (n + l->perColumn - 1) / l->perColumn;
    l->body.bottom -= bar;
    s->bar.area = RECT{l->client.left, l->client.bottom - bar, l->client.right, l->client.bottom};
  }
  s->bar.total = l->columns;
  s->bar.page = l->visibleColumns;
  s->firstColumn = std::clamp(s->firstColumn, 0, std::max(0, l->columns - l->visibleColumns));
  s->bar.pos = s->firstColumn;
}

// The cell of a row in the small-icon view.
RECT EntryCell(const State& s, const Layout& l, int row) {
  const int column = row / l.perColumn - s.firstColumn, line = row % l.perColumn;
  const int x = l.body.left + column * l.entryWidth, y = l.body.top + line * l.rowHeight;
  return RECT{x, y, x + l.entryWidth, y + l.rowHeight};
}

RECT RowCell(const State& s, const Layout& l, int row) {
  // Rows above top get a y above the body, and scrollX moves the cell left; nothing is clipped
  // here.
  const int y = l.body.top + (row - s.top) * l.rowHeight, x = l.body.left - s.scrollX;
  return RECT{x, y, x + TotalColumnWidth(s), y + l.rowHeight};
}

UINT TextFormat(int columnFormat) {
  // DT_NOPREFIX draws an ampersand as it is, and text too long for its cell ends in an ellipsis.
  UINT f = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (columnFormat & LVCFMT_CENTER) f |= DT_CENTER;
  else if (columnFormat & LVCFMT_RIGHT) f |= DT_RIGHT;
  return f;
}

// Draws the check box and text of an entry whose first cell is `cell`.
void DrawEntryStart(HDC dc, const State& s, const Row& row, RECT cell, int format, COLORREF colour) {
  if (HasCheckBoxes(s)) {
    const int box = listlook::CheckBoxSize();
    const bool checked = ((row.state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    listlook::DrawCheckBox(dc, BoxLeft(cell.left), (cell.top + cell.bottom - box) / 2, checked);
  }
  RECT text{TextLeft(s, cell.left), cell.top, cell.right - listlook::Scale(2), cell.bottom};
  listlook::Text(dc, s.font, TextOf(row, 0), text, TextFormat(format), colour);
}

struct Colours {
  bool marked;                           // the selection shows on this row
  COLORREF back, text;
};

Colours ColoursFor(HWND lv, const State& s, const Row& row) {
  const bool enabled = IsWindowEnabled(lv);
  const bool selected = (row.state & LVIS_SELECTED) != 0;
  // A list without the focus hides its selection unless LVS_SHOWSELALWAYS is set; the row keeps
  // its selected bit but is painted like any other.
  const bool shown = selected && (s.focused || (StyleOf(lv) & LVS_SHOWSELALWAYS));
  if (!shown) return {false, listlook::kWindow, enabled ? listlook::kText : listlook::kGrayText};
  if (s.focused) return {true, listlook::kHighlight, listlook::kHighlightText};
  return {true, listlook::kInactiveSelection, listlook::kText};
}

void PaintHeader(HDC dc, const State& s, const Layout& l) {
  // The strip stops at the body's right edge, because a vertical bar takes the space beside it.
  const RECT strip{l.client.left, l.client.top, l.body.right, l.client.top + l.headerHeight};
  listlook::Fill(dc, strip, listlook::kFace);
  // The titles start from the same scrolled edge as the rows, so they stay above their columns.
  int x = l.body.left - s.scrollX;
  for (const Column& c : s.columns) {
    RECT cell{x + listlook::Scale(4), strip.top, x + c.width - listlook::Scale(3), strip.bottom};
    listlook::Text(dc, s.font, c.title, cell, TextFormat(c.format), listlook::kText);
    x += c.width;
    // x has already moved to the next column, so x - 1 is the last pixel column of this one.
    listlook::VLine(dc, x - 1, strip.top + listlook::Scale(2), strip.bottom - listlook::Scale(2), listlook::kSoftFrame);
  }
  listlook::HLine(dc, strip.left, strip.right, strip.bottom - 1, listlook::kSoftFrame);
}

void PaintReportRow(HWND lv, HDC dc, const State& s, const Layout& l, int index) {
  const Row& row = s.rows[size_t(index)];
  const RECT bounds = RowCell(s, l, index);
  const Colours c = ColoursFor(lv, s, row);
  const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
  // Filled before any text is drawn, or it would cover it.
  if (c.marked) listlook::Fill(dc, fullRow ? bounds : ItemRect(lv, s, l, index, LVIR_LABEL), c.back);
  int x = bounds.left;
  for (size_t col = 0; col < s.columns.size(); ++col) {
    const Column& column = s.columns[col];
    RECT cell{x, bounds.top, x + column.width, bounds.bottom};
    // Without full-row selection only the item's own label carries the selection colours.
    const COLORREF colour = (col == 0 || fullRow) ? c.text : (IsWindowEnabled(lv) ? listlook::kText : listlook::kGrayText);
    // The first column shows text 0 and the check box whatever its subItem says; the others look
    // their text up by subItem.
    if (col == 0) {
      DrawEntryStart(dc, s, row, cell, column.format, colour);
    } else {
      RECT text{x + listlook::Scale(6), cell.top, cell.right - listlook::Scale(2), cell.bottom};
      listlook::Text(dc, s.font, TextOf(row, column.subItem), text, TextFormat(column.format), colour);
    }
    x += column.width;
  }
  // With no columns RowCell has no width, so the item's text gets the rest of the body instead.
  if (s.columns.empty()) DrawEntryStart(dc, s, row, RECT{bounds.left, bounds.top, l.body.right, bounds.bottom}, 0, c.text);
  if (s.focused && !c.marked && (row.state & LVIS_FOCUSED))  // a selected row shows itself
    listlook::FocusFrame(dc, fullRow ? bounds : ItemRect(lv, s, l, index, LVIR_LABEL), listlook::kText);
}

void PaintEntry(HWND lv, HDC dc, const State& s, const Layout& l, int index) {
  const Row& row = s.rows[size_t(index)];
  const Colours c = ColoursFor(lv, s, row);
  // Only the label is filled, so the check box keeps its plain background.
  if (c.marked) listlook::Fill(dc, ItemRect(lv, s, l, index, LVIR_LABEL), c.back);
  DrawEntryStart(dc, s, row, EntryCell(s, l, index), LVCFMT_LEFT, c.text);
  if (s.focused && !c.marked && (row.state & LVIS_FOCUSED))  // a selected row shows itself
    listlook::FocusFrame(dc, ItemRect(lv, s, l, index, LVIR_LABEL), listlook::kText);
}

}  // namespace

Layout LayOut(HWND lv, State* s) {
  Layout l;
  GetClientRect(lv, &l.client);
  l.report = IsReport(StyleOf(lv));
  // Both layouts divide by the row height, so it must be set before either runs.
  l.rowHeight = RowHeightFor(*s);
  if (l.report) LayOutReport(lv, s, &l); else LayOutSmallIcons(lv, s, &l);
  return l;
}

RECT ItemRect(HWND lv, const State& s, const Layout& l, int row, int part) {
  RECT cell = l.report ? RowCell(s, l, row) : EntryCell(s, l, row);
  const int firstWidth = l.report ? (s.columns.empty() ? cell.right - cell.left : s.columns[0].width) : l.entryWidth;
  const int box = listlook::CheckBoxSize();
  // The label ends with its text or at the column's edge, whichever comes first: in a 100-pixel
  // column with text starting at 18, 40 pixels of text end at 62, and 120 pixels are cut off at
  // 100.
  const int textEnd = std::min<int>(cell.left + firstWidth,
                                    TextLeft(s, cell.left) + listlook::TextWidth(s.font, TextOf(s.rows[size_t(row)], 0)) + listlook::Scale(4));
  switch (part) {
    case LVIR_ICON:
      // Without check boxes the icon part is an empty rectangle at the cell's left edge.
      return HasCheckBoxes(s) ? RECT{BoxLeft(cell.left), cell.top, BoxLeft(cell.left) + box, cell.bottom}
                              : RECT{cell.left, cell.top, cell.left, cell.bottom};
    case LVIR_LABEL: return RECT{TextLeft(s, cell.left) - listlook::Scale(2), cell.top, textEnd, cell.bottom};
    case LVIR_SELECTBOUNDS: return RECT{cell.left, cell.top, textEnd, cell.bottom};
    // The bounds span every column in report view, but stop at the end of the text in small-icon
    // view.
    default: return l.report ? cell : RECT{cell.left, cell.top, textEnd, cell.bottom};
  }
}

int HitTest(HWND lv, const State& s, const Layout& l, POINT p, UINT* flags, int* subItem) {
  UINT f = LVHT_NOWHERE;
  int sub = 0, row = -1;
  if (RectContains(l.body, p.x, p.y)) {
    const int line = (p.y - l.body.top) / l.rowHeight;
    int candidate;
    if (l.report) {
      candidate = s.top + line;
    } else {
      const int column = s.firstColumn + (p.x - l.body.left) / l.entryWidth;
      candidate = line < l.perColumn ? column * l.perColumn + line : -1;
    }
    if (candidate >= 0 && candidate < int(s.rows.size())) {
      const RECT icon = ItemRect(lv, s, l, candidate, LVIR_ICON);
      const RECT label = ItemRect(lv, s, l, candidate, LVIR_LABEL);
      const RECT whole = ItemRect(lv, s, l, candidate, LVIR_BOUNDS);
      const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
      // The check box answers taps a little beyond its drawn edge, as a finger needs.
      if (HasCheckBoxes(s) && p.x >= icon.left - listlook::Scale(2) && p.x < icon.right + listlook::Scale(2)) f = LVHT_ONITEMSTATEICON;
      else if (p.x < label.right) f = LVHT_ONITEMLABEL;
      else if (fullRow && l.report && p.x < whole.right) f = LVHT_ONITEMLABEL;
      // The blank space after a label gives no row, unless full-row selection makes it count in
      // report view.
      if (f != LVHT_NOWHERE) row = candidate;
      if (l.report) {
        int x = l.body.left - s.scrollX;
        for (const Column& c : s.columns) {
          // Looks for the column even when the point missed the label, so a sub-item can come back
          // with row -1.
          if (p.x >= x && p.x < x + c.width) sub = c.subItem;
          x += c.width;
        }
      }
    }
  }
  // Callers may pass null for either result they do not want.
  if (flags) *flags = f;
  if (subItem) *subItem = sub;
  return row;
}

void Paint(HWND lv, State* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(lv, &ps);
  const Layout l = LayOut(lv, s);
  listlook::Fill(dc, l.client, listlook::kWindow);
  if (l.headerHeight) PaintHeader(dc, *s, l);
  if (s->bar.Needed()) s->bar.Draw(dc);
  if (s->hbar.Needed()) s->hbar.Draw(dc);
  // With both bars showing, neither covers the corner where they meet, so it is filled here.
  if (s->bar.Needed() && s->hbar.Needed())
    listlook::Fill(dc, RECT{s->bar.area.left, s->hbar.area.top, l.client.right, l.client.bottom}, listlook::kFace);
  // Clips only after the header and bars are drawn, since they lie outside the body; from here a
  // part-shown row or a scrolled cell cannot paint over them.
  IntersectClipRect(dc, l.body.left, l.body.top, l.body.right, l.body.bottom);
  const int n = int(s->rows.size());
  if (l.report) {
    // Goes one row past the full page, for the row cut off at the bottom: top 3 with 10 a page
    // draws rows 3 to 13.
    for (int i = s->top; i < n && i <= s->top + l.perPage; ++i) PaintReportRow(lv, dc, *s, l, i);
  } else {
    const int first = s->firstColumn * l.perColumn;
    // The extra column is the one partly shown at the right edge; min stops at the last row when
    // that column is short or absent.
    const int last = std::min(n, (s->firstColumn + l.visibleColumns + 1) * l.perColumn);
    for (int i = first; i < last; ++i) PaintEntry(lv, dc, *s, l, i);
  }
  EndPaint(lv, &ps);
}

}  // namespace platform::controls::listview
