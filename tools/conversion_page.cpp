// The Conversion page's dialog procedure: the kind box, the two unit boxes and the result,
// which changes only when one of the drop-down lists closes.
#include "tools/conversion_page.h"

#include "platform/controls/controls.h"
#include "tools/conversion_tables.h"
#include "tools/reference_page.h"

namespace {

const int kFirstFrom = 0;  // the units a new kind starts with, and what a unit box
const int kFirstTo = 1;    // without a selection counts as

// The box's selection, or `fallback` when it has none or one outside `count`, so that
// every cell read lies inside the tables.
int SelectionOr(HWND page, int box, int fallback, int count) {
  const LRESULT selection = SendDlgItemMessage(page, box, CB_GETCURSEL, 0, 0);
  return selection >= 0 && selection < count ? int(selection) : fallback;
}

void ShowResult(HWND page, int kind, int from, int to) {
  if (const WCHAR* text = ConversionCell(kind, from, to)) SetDlgItemText(page, IDC_CONV_RESULT, text);
}

// Fills both unit boxes afresh with the units of `kind` and shows its first relation.
void StartKind(HWND page, int kind) {
  const ConversionKind& k = conversionKinds[kind];
  for (int box : {IDC_CONV_FROM, IDC_CONV_TO}) {
    SendDlgItemMessage(page, box, CB_RESETCONTENT, 0, 0);
    for (int unit = 0; unit < k.unitCount; ++unit) SendDlgItemMessage(page, box, CB_ADDSTRING, 0, LPARAM(k.units[unit]));
  }
  SendDlgItemMessage(page, IDC_CONV_FROM, CB_SETCURSEL, kFirstFrom, 0);
  SendDlgItemMessage(page, IDC_CONV_TO, CB_SETCURSEL, kFirstTo, 0);
  ShowResult(page, kind, kFirstFrom, kFirstTo);
}

void InitConversionPage(HWND page) {
  InitReferencePage(page);
  SendDlgItemMessage(page, IDC_CONV_KIND, CB_SETEXTENDEDUI, TRUE, 0);
  SendDlgItemMessage(page, IDC_CONV_KIND, CB_RESETCONTENT, 0, 0);
  for (int kind : conversionKindsAdded)
    SendDlgItemMessage(page, IDC_CONV_KIND, CB_ADDSTRING, 0, LPARAM(conversionKinds[kind].name));
  StartKind(page, CONVERSION_LENGTH);
  SendDlgItemMessage(page, IDC_CONV_KIND, CB_SETCURSEL, CONVERSION_LENGTH, 0);
}

// The kind list closed: a new kind starts over; without a selection nothing changes.
void ChooseKind(HWND page) {
  const LRESULT kind = SendDlgItemMessage(page, IDC_CONV_KIND, CB_GETCURSEL, 0, 0);
  if (kind >= 0 && kind < CONVERSION_KINDS) StartKind(page, int(kind));
}

// A unit list closed: the result follows the three boxes.
void ChooseUnits(HWND page) {
  const int kind = SelectionOr(page, IDC_CONV_KIND, CONVERSION_LENGTH, CONVERSION_KINDS);
  const int units = conversionKinds[kind].unitCount;
  ShowResult(page, kind, SelectionOr(page, IDC_CONV_FROM, kFirstFrom, units),
             SelectionOr(page, IDC_CONV_TO, kFirstTo, units));
}

INT_PTR Command(HWND page, int id, int code) {
  switch (id) {
    case IDOK:
      CloseReferencePage(page);
      return TRUE;
    case IDC_CONV_KIND:
      if (code == CBN_CLOSEUP) ChooseKind(page);
      return TRUE;
    case IDC_CONV_FROM:
    case IDC_CONV_TO:
      if (code == CBN_CLOSEUP) ChooseUnits(page);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR ConversionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitConversionPage(page);
      return TRUE;
    case WM_COMMAND:
      return Command(page, LOWORD(wParam), HIWORD(wParam));
    case WM_SIZE:
      RelayoutReferencePage(page, IDD_CONVERSION_PORTRAIT, IDD_CONVERSION_LANDSCAPE, IDD_CONVERSION_SQUARE);
      return TRUE;
    case WM_PAINT:
      PaintReferencePage(page);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}
