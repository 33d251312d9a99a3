// The Tips page's dialog procedure: the two boxes and their reference texts, the total
// worked out while the user types, the input panel following the edit boxes' focus, and
// the filter in front of the edit boxes.
#include "tools/tips_page.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/profile_store.h"
#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "tools/reference_page.h"
#include "tools/tip_table.h"

namespace {

#define EDIT_CHARS 64          // room for a whole edit box text; the boxes take no more
#define TOTAL_BUFFER 400       // room for "%.2f" of any double
#define DEFAULT_COUNTRY 4      // "China", for a country box without a selection
#define DEFAULT_SERVICE 0      // "Restarant"

WNDPROC editProc;              // the edit boxes' own procedure, shared by all three

const int numberEdits[] = {IDC_TIPS_TIP_PERCENT, IDC_TIPS_TAX_PERCENT, IDC_TIPS_BILL};

bool IsNumberCharacter(WPARAM ch) { return (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == VK_BACK; }

// The leading decimal number of an edit box's text; 0 when the text does not start with one.
double ReadNumber(HWND page, int id) {
  WCHAR wide[EDIT_CHARS];
  GetDlgItemText(page, id, wide, EDIT_CHARS);
  char narrow[EDIT_CHARS];
  NarrowFromWide(wide, narrow);
  double value = 0;
  std::from_chars(narrow, narrow + std::strlen(narrow), value, std::chars_format::fixed);
  return value;
}

// A total whose two-decimal text is longer than the label's 15 characters is shown with
// eight significant digits and an exponent instead, never as a cut-off number.
void ShowTotal(HWND page) {
  const double tip = IsDlgButtonChecked(page, IDC_TIPS_ADD_TIP) ? ReadNumber(page, IDC_TIPS_TIP_PERCENT) : 0;
  const double tax = IsDlgButtonChecked(page, IDC_TIPS_ADD_TAX) ? ReadNumber(page, IDC_TIPS_TAX_PERCENT) : 0;
  const double bill = ReadNumber(page, IDC_TIPS_BILL);
  const double total = bill * (1 + (tax + tip) * 0.01);
  char text[TOTAL_BUFFER];
  std::snprintf(text, sizeof text, "%.2f", total);
  if (std::strlen(text) > TIPS_TOTAL_CHARS) std::snprintf(text, sizeof text, "%.7e", total);
  WCHAR wide[TOTAL_BUFFER];
  WideFromNarrow(text, wide);
  SetDlgItemText(page, IDC_TIPS_TOTAL, wide);
}

int SelectionOr(HWND page, int id, int count, int fallback) {
  const LRESULT selection = SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0);
  return selection >= 0 && selection < count ? int(selection) : fallback;
}

void ShowReference(HWND page) {
  const int country = SelectionOr(page, IDC_TIPS_COUNTRY, TIP_COUNTRIES, DEFAULT_COUNTRY);
  const int service = SelectionOr(page, IDC_TIPS_SERVICE, TIP_SERVICES, DEFAULT_SERVICE);
  const TipReference& pair = tipReferences[service * TIP_COUNTRIES + country];
  SetDlgItemText(page, IDC_TIPS_TIP_TEXT, pair.tip);
  SetDlgItemText(page, IDC_TIPS_TAX_TEXT, pair.tax);
}

void FillBoxes(HWND page) {
  for (int i = 0; i < TIP_COUNTRIES; ++i)
    SendDlgItemMessage(page, IDC_TIPS_COUNTRY, CB_INSERTSTRING, WPARAM(i), LPARAM(tipCountries[i]));
  for (int i = 0; i < TIP_SERVICES; ++i)
    SendDlgItemMessage(page, IDC_TIPS_SERVICE, CB_INSERTSTRING, WPARAM(i), LPARAM(tipServices[i]));
  // "Hong Kong" and "Restarant": the reference texts the templates start with are that pair's.
  SendDlgItemMessage(page, IDC_TIPS_COUNTRY, CB_SETCURSEL, 10, 0);
  SendDlgItemMessage(page, IDC_TIPS_SERVICE, CB_SETCURSEL, 0, 0);
}

void Create(HWND page) {
  InitReferencePage(page);
  for (int id : numberEdits) {
    HWND edit = GetDlgItem(page, id);
    SendMessage(edit, EM_LIMITTEXT, EDIT_CHARS - 1, 0);
    editProc = WNDPROC(SetWindowLong(edit, GWL_WNDPROC, LONG_PTR(DigitsOnlyEditProc)));
  }
  FillBoxes(page);
  SetDlgItemText(page, IDC_TIPS_BILL, u"100");
  SetDlgItemText(page, IDC_TIPS_TIP_PERCENT, u"10");
  SetDlgItemText(page, IDC_TIPS_TAX_PERCENT, u"0");
  CheckDlgButton(page, IDC_TIPS_ADD_TIP, BST_CHECKED);
  ShowTotal(page);  // ticking tells nobody: the total follows the box here
}

void EditCommand(HWND page, int code) {
  if (code == EN_SETFOCUS) SHSipPreference(page, SIP_UP);
  else if (code == EN_KILLFOCUS) SHSipPreference(page, SIP_DOWN);
  ShowTotal(page);
}

INT_PTR Command(HWND page, int id, int code) {
  switch (id) {
    case IDOK:
      CloseReferencePage(page);
      return TRUE;
    case IDC_TIPS_COUNTRY:
    case IDC_TIPS_SERVICE:
      if (code == CBN_CLOSEUP) ShowReference(page);
      return TRUE;
    case IDC_TIPS_BILL:
    case IDC_TIPS_TIP_PERCENT:
    case IDC_TIPS_TAX_PERCENT:
      EditCommand(page, code);
      return TRUE;
    case IDC_TIPS_ADD_TIP:
    case IDC_TIPS_ADD_TAX:
      ShowTotal(page);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

LRESULT DigitsOnlyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && !IsNumberCharacter(wParam)) {
    MessageBeep(MB_OK);
    return 0;
  }
  return CallWindowProc(editProc, edit, message, wParam, lParam);
}

INT_PTR TipsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Create(page);
      return TRUE;
    case WM_SIZE:
      RelayoutReferencePage(page, IDD_TIPS_PORTRAIT, IDD_TIPS_LANDSCAPE, IDD_TIPS_SQUARE);
      return TRUE;
    case WM_PAINT:
      PaintReferencePage(page);
      return TRUE;
    case WM_COMMAND:
      return Command(page, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}
