// Inside the list view: its rows and columns, the geometry of the report and small-icon
// views, and the routines that its message, input and painting files share.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/list_look.h"

namespace platform::controls::listview {

constexpr int kMaxSubItems = 64;         // sub-item texts a row may carry
constexpr DWORD kTypeAheadMs = 1000;     // a longer pause between letters starts a new prefix
constexpr UINT kStateBits = LVIS_FOCUSED | LVIS_SELECTED | LVIS_STATEIMAGEMASK;

struct Column {
  std::u16string title;
  int width = 0;                         // pixels
  int format = LVCFMT_LEFT;
  int subItem = 0;                       // which of a row's texts the column shows
};

struct Row {
  std::vector<std::u16string> texts;     // [0] the item, [n] sub-item n
  UINT state = 0;                        // LVIS_ bits and the state image index
  LPARAM param = 0;
};

// The pointer holding the body of the list: the rows follow it once it has moved.
struct BodyDrag {
  bool held = false;                     // went down on the body and has not let go
  bool moving = false;                   // moved far enough to scroll
  POINT start{0, 0};                     // where it went down, client coordinates
  int startTop = 0;                      // first row (report) or entry column shown then
  int startScrollX = 0;                  // report view: pixels scrolled sideways then
};

struct State {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD exStyle = 0;                     // LVS_EX_ bits
  HFONT font = nullptr;                  // from WM_SETFONT; the stock font when null
  bool focused = false;
  int top = 0;                           // report view: first row shown
  int firstColumn = 0;                   // small-icon view: first column of entries shown
  int scrollX = 0;                       // report view: pixels scrolled to the right
  listlook::ScrollBar bar;               // vertical in report view, horizontal in small-icon view
  listlook::ScrollBar hbar;              // report view: horizontal, when the columns are wider
  listlook::ScrollBar* held = nullptr;   // the bar the pointer holds
  BodyDrag drag;                         // the body the pointer holds
  std::u16string prefix;                 // what type-to-find has gathered
  DWORD lastTyped = 0;                   // GetTickCount of the last letter
};

// Geometry of the current view, worked out from the client size, style and rows.
struct Layout {
  bool report = true;
  RECT client{0, 0, 0, 0};
  int headerHeight = 0;                  // report view with a header
  int rowHeight = 0;
  int perPage = 1;                       // report: rows fully shown
  RECT body{0, 0, 0, 0};                 // where rows or entries are drawn
  // Small-icon view.
  int entryWidth = 0;
  int perColumn = 1;                     // entries in one column
  int columns = 0;                       // columns of entries in all
  int visibleColumns = 1;                // columns fully shown
};

State* StateOf(HWND lv);
DWORD StyleOf(HWND lv);
bool HasCheckBoxes(const State& s);
const std::u16string& TextOf(const Row& row, int subItem);

// Works out the layout and fits the scroll bar and scroll position to it.
Layout LayOut(HWND lv, State* s);

// The row's rectangle, whole (LVIR_BOUNDS), its check box (LVIR_ICON) or label
// (LVIR_LABEL), in client coordinates.
RECT ItemRect(HWND lv, const State& s, const Layout& l, int row, int part);
// The row under a client point, or -1; `flags` gets LVHT_ bits.
int HitTest(HWND lv, const State& s, const Layout& l, POINT p, UINT* flags, int* subItem);

// Changes a row's state bits under `mask`, with LVN_ITEMCHANGING / LVN_ITEMCHANGED.
// Setting the focus takes it from every other row; so does selecting with LVS_SINGLESEL.
// Returns false when the list went away meanwhile.
bool SetRowState(HWND lv, int row, UINT state, UINT mask);
// Selects and focuses one row alone, and scrolls it into view.
void SelectOnly(HWND lv, int row);
void ToggleCheck(HWND lv, int row);
void EnsureVisible(HWND lv, State* s, int row);
void ScrollBy(HWND lv, State* s, int amount);  // rows (report) or columns (small icon)
void ScrollSideways(HWND lv, State* s, int pixels);  // report view

void Paint(HWND lv, State* s);
void OnPointerDown(HWND lv, State* s, POINT p);
void OnPointerMove(HWND lv, State* s, POINT p);
void OnPointerUp(HWND lv, State* s, POINT p);
void OnRepeat(HWND lv, State* s);            // the held scroll bar's timer
// Dragging the body scrolls it, as a finger moves a list on the device (listview_drag.cpp).
void StartBodyDrag(HWND lv, State* s, POINT p);
void FollowBodyDrag(HWND lv, State* s, POINT p);
void EndBodyDrag(HWND lv, State* s);
void OnKeyDown(HWND lv, State* s, UINT key);
void OnChar(HWND lv, State* s, WCHAR ch);

}  // namespace platform::controls::listview
