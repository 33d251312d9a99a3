// A gallery of the platform: a dialog with every kind of control on three layouts
// (portrait, landscape, square) that follows rotation, and a drawing page with text in
// the three dialog font sizes, a bitmap, colour-key copies and polylines. Built, not
// installed; used to check the look by screenshots.
#include <cstdio>

#include "platform/backends/backend.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/dialog.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

const int kPortrait = 900, kLandscape = 901, kSquare = 902;  // the controls dialog's templates
const int kDrawing = 903;                                    // the drawing page's template
// Set once by RegisterLayouts; main and the WM_SIZE case look up their templates in it, so
// registration has to come first.
HINSTANCE module;                                            // the gallery's resources
// Kept here so that ControlsProc, which is handed only its own window, can place both windows
// again.
HWND drawingPage;                                            // the drawing samples' window
// Declared ahead because ControlsProc calls it and its definition comes after both window
// procedures.
void Place(HWND controls, HWND drawing);

// Builds one control list for all three layouts. dx and dy shift every control, and column is the
// x of the right-hand column before that shift. With (20, -4, 100) the button at (4, 36) lands at
// (24, 32) and the edit box at (120, 38).
std::vector<Control> ControlsAt(int dx, int dy, int column) {
  auto at = [&](short x, short y) { return std::pair<short, short>{short(x + dx), short(y + dy)}; };
  auto c = [&](WORD id, Kind kind, const WCHAR* text, short x, short y, short cx, short cy, DWORD style = 0) {
    auto p = at(x, y);
    return Control{id, kind, text, p.first, p.second, cx, cy, style};
  };
  const short second = short(column);
  // WS_GROUP on 1006 starts the radio group that 1007 continues. The ids do not depend on the
  // layout, so Fill can address the controls whichever template is in use.
  return {
      c(1001, Kind::Label, u"Label left", 4, 4, 60, 8),
      c(1002, Kind::LabelCenter, u"Centred", 4, 14, 60, 8),
      c(1003, Kind::LabelRight, u"Right", 4, 24, 60, 8),
      c(1004, Kind::Button, u"Button", 4, 36, 44, 12),
      c(1005, Kind::CheckBox, u"Check box", 4, 52, 60, 10),
      c(1006, Kind::RadioButton, u"Radio one", 4, 64, 60, 10, WS_GROUP),
      c(1007, Kind::RadioButton, u"Radio two", 4, 76, 60, 10),
      c(1008, Kind::GroupBox, u"Group", second, 4, 66, 34),
      c(1009, Kind::Label, u"Inside", short(second + 6), 16, 40, 8),
      c(1010, Kind::Edit, nullptr, second, 42, 60, 12),
      c(1011, Kind::DropList, nullptr, second, 58, 60, 60, CBS_SORT),
      c(1012, Kind::Progress, nullptr, second, 76, 60, 10),
      c(1013, Kind::ListView, nullptr, 4, 90, 130, 40, LVS_REPORT | WS_BORDER),
  };
}

void RegisterLayouts() {
  module = platform::resources::CreateModule("gallery");
  // BuildTemplate needs no qualification: it is found through the namespace of its Dialog
  // argument.
  platform::resources::AddDialog(module, kPortrait, BuildTemplate(Dialog{kPortrait, 137, 151, u"Gallery", 10, ControlsAt(0, 0, 70), WS_VISIBLE}));
  platform::resources::AddDialog(module, kLandscape, BuildTemplate(Dialog{kLandscape, 183, 105, u"Gallery", 10, ControlsAt(20, -4, 100), WS_VISIBLE}));
  platform::resources::AddDialog(module, kSquare, BuildTemplate(Dialog{kSquare, 139, 106, u"Gallery", 10, ControlsAt(0, -6, 72), WS_VISIBLE}));
  platform::resources::AddDialog(module, kDrawing, BuildTemplate(Dialog{kDrawing, 137, 151, u"Drawing", 10, {}, WS_VISIBLE}));
}

// Runs once, from WM_INITDIALOG; a later change of layout does not come through here again.
void Fill(HWND dialog) {
  HWND combo = GetDlgItem(dialog, 1011);
  for (const WCHAR* city : {u"Paris", u"london", u"Tokyo", u"Berlin"}) SendMessage(combo, CB_ADDSTRING, 0, LPARAM(city));
  // The box has CBS_SORT, so position 1 counts in sorted order, not in the order of adding.
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  SendDlgItemMessage(dialog, 1012, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendDlgItemMessage(dialog, 1012, PBM_SETPOS, 60, 0);
  CheckDlgButton(dialog, 1005, BST_CHECKED);
  // Checks 1006 and clears the rest of the range 1006 to 1007.
  CheckRadioButton(dialog, 1006, 1007, 1006);
  SetDlgItemText(dialog, 1010, u"Edit me");
  HWND list = GetDlgItem(dialog, 1013);
  // Writable arrays rather than literals, because pszText is a pointer to non-const text.
  WCHAR country[] = u"Country", code[] = u"Code";
  LVCOLUMN column{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 150, country, 0, 0, 0, 0};
  ListView_InsertColumn(list, 0, &column);
  // The same structure describes the second column; only the width and the text differ.
  column.cx = 60;
  column.pszText = code;
  ListView_InsertColumn(list, 1, &column);
  const WCHAR* rows[][2] = {{u"Afghanistan", u"93"}, {u"Albania", u"355"}, {u"Algeria", u"213"}};
  for (int i = 0; i < 3; ++i) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<WCHAR*>(rows[i][0]);
    // The second column is set through the index that the insertion returned, so the text reaches
    // the right row even if the list places it elsewhere than i.
    int at = ListView_InsertItem(list, &item);
    ListView_SetItemText(list, at, 1, rows[i][1]);
  }
}

// Setup, layout and rotation meet here. A rotation arrives as WM_SETTINGCHANGE, Place resizes both
// windows, and the WM_SIZE that follows picks the template that suits the new screen.
INT_PTR ControlsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Fill(dialog);
      return TRUE;
    case WM_SIZE:
      ApplyDialogLayout(module, dialog, TemplateForLayout(kPortrait, kLandscape, kSquare));
      return FALSE;
    case WM_SETTINGCHANGE:
      Place(dialog, drawingPage);
      return TRUE;
    case WM_CLOSE:
      // Posts the quit message that ends the loop in main; its 0 becomes the program's exit code.
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

// A small generated picture: a ring on black, so that the colour-key copy shows.
HBITMAP MakeRing(HDC reference) {
  HDC memory = CreateCompatibleDC(reference);
  // Made compatible with the reference, not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and the picture would lose its colour.
  HBITMAP ring = CreateCompatibleBitmap(reference, 40, 40);
  HGDIOBJ old = SelectObject(memory, ring);
  // A new bitmap's pixels are undefined, and the black laid here is also the key colour of the
  // transparent copies.
  PatBlt(memory, 0, 0, 40, 40, BLACKNESS);
  HBRUSH pink = CreateSolidBrush(RGB(240, 150, 190));
  HGDIOBJ oldBrush = SelectObject(memory, pink);
  Ellipse(memory, 2, 2, 38, 38);
  // The brush has to leave the DC before it is deleted.
  SelectObject(memory, oldBrush);
  DeleteObject(pink);
  // A bitmap can be selected into only one DC at a time, and the caller selects this one into its
  // own. The caller also has to delete it.
  SelectObject(memory, old);
  DeleteDC(memory);
  return ring;
}

void PaintDrawing(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
  int y = 4;
  // Each size takes 18 pixels, so the lines start at 4, 22 and 40 and the bitmaps at 58.
  for (int points : {8, 9, 10}) {
    HFONT font = platform::gdi::CreateDialogFont(u"System", points, GetDeviceCaps(dc, LOGPIXELSX));
    HGDIOBJ old = SelectObject(dc, font);
    WCHAR line[64];
    const char* text = "System %d: Local time 14:05:09";
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, text, points);
    int i = 0;
    // Widening unit by unit is enough because the text is plain ASCII; line is as large as narrow,
    // so the terminator fits too.
    for (; narrow[i]; ++i) line[i] = WCHAR(narrow[i]);
    line[i] = 0;
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 4, y, line, i);
    SelectObject(dc, old);
    DeleteObject(font);
    y += 18;
  }
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP ring = MakeRing(dc);
  HGDIOBJ old = SelectObject(memory, ring);
  BitBlt(dc, 4, y, 40, 40, memory, 0, 0, SRCCOPY);
  // Black pixels are skipped, so the corners stay white here and show the blue band in the copy
  // further right.
  TransparentBlt(dc, 50, y, 40, 40, memory, 0, 0, 40, 40, RGB(0, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(49, 106, 197));
  RECT band{96, y + 10, 150, y + 30};
  FillRect(dc, &band, blue);
  TransparentBlt(dc, 100, y, 40, 40, memory, 0, 0, 40, 40, RGB(0, 0, 0));
  DeleteObject(blue);
  // The bitmap is taken out of the memory DC first, since a selected one cannot be deleted.
  SelectObject(memory, old);
  DeleteObject(ring);
  DeleteDC(memory);
  y += 48;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  POINT kite[5] = {{60, y + 8}, {65, y + 0}, {60, y + 27}, {55, y}, {60, y + 8}};
  // Mirrors the kite within its 30-pixel height: offsets 8, 0 and 27 become 22, 30 and 3.
  for (POINT& p : kite) p.y = y + 30 - (p.y - y);
  Polyline(dc, kite, 5);
  POINT zigzag[6] = {{80, y}, {100, y + 30}, {120, y}, {140, y + 30}, {160, y}, {180, y + 30}};
  Polyline(dc, zigzag, 6);
  SelectObject(dc, oldPen);
}

INT_PTR DrawingProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint also validates the window; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    PaintDrawing(dialog, dc);
    EndPaint(dialog, &ps);
    return TRUE;
  }
  // TRUE for WM_INITDIALOG alone; other messages are left to the default handling.
  return message == WM_INITDIALOG;
}

void Place(HWND controls, HWND drawing) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(controls, nullptr, 0, 0, w, h / 2, SWP_NOZORDER | SWP_NOACTIVATE);
  // The lower window takes the odd pixel: a height of 241 is split into 120 and 121.
  SetWindowPos(drawing, nullptr, 0, h / 2, w, h - h / 2, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  // When Start returns false the program ends at once with the code Start supplied.
  if (!platform::Start(argc, argv, &exitCode)) return exitCode;
  RegisterLayouts();
  HWND controls = CreateDialogParam(module, MAKEINTRESOURCE(TemplateForLayout(kPortrait, kLandscape, kSquare)),
                                    nullptr, ControlsProc, 0);
  HWND drawing = CreateDialogParam(module, MAKEINTRESOURCE(kDrawing), nullptr, DrawingProc, 0);
  drawingPage = drawing;
  Place(controls, drawing);
  MSG msg;
  // GetMessage returns 0 for the quit message, whose wParam is still in msg when main returns it.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  platform::Stop();
  return int(msg.wParam);
}
