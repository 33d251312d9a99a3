// Inside the combo box: its state and the drop-down list window that it opens.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/list_look.h"

namespace platform::controls::combo {

struct Item {
  std::u16string text;
  LPARAM data = 0;                 // CB_SETITEMDATA
};

struct State {
  std::vector<Item> items;         // in list order
  int selection = -1;              // CB_GETCURSEL; -1 for none
  bool extendedUI = false;         // Down opens the list instead of moving the selection
  HFONT font = nullptr;            // from WM_SETFONT; the stock font when null
  int droppedHeight = 0;           // the template's height: box and list together
  int closedHeight = 0;            // the box itself
  bool focused = false;
  bool resizing = false;           // our own resize to the closed height is under way

  // The drop-down list.
  HWND list = nullptr;             // created at the first drop, kept hidden between drops
  bool dropped = false;
  int highlight = -1;              // the row a choice would take
  int top = 0;                     // first row shown
  int rows = 1;                    // rows the list shows at once
  bool pressed = false;            // the pointer went down inside the list since it opened
  bool scrolling = false;          // the pointer went down on the list's scroll bar
  listlook::ScrollBar bar;             // used when the items do not all fit
};

State* StateOf(HWND combo);
int ItemHeight(const State& s);

// Opens the list below the box (above it when there is no room below): CBN_DROPDOWN first.
void OpenList(HWND combo);
// Closes the list; with `choose` the highlighted row becomes the selection (CBN_SELCHANGE
// when it changed, CBN_SELENDOK), otherwise CBN_SELENDCANCEL; then CBN_CLOSEUP.
void CloseList(HWND combo, bool choose);
// Moves the list's highlight to `row`, scrolling it into view.
void HighlightRow(HWND combo, int row);
void RegisterListClass();

}  // namespace platform::controls::combo
