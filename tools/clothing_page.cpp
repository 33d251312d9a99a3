// The Clothing size page's dialog procedure: the kind box and the chart it shows, which
// changes when the box's list closes.
#include "tools/clothing_page.h"

#include <algorithm>
#include <iterator>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "tools/clothing_charts.h"
#include "tools/reference_page.h"

namespace {

// The rows line their sizes up with runs of spaces half a digit wide, and a size is told
// from the next by one such space: the dialog's narrow face leaves too little of a gap
// there, so the rows take a face of regular width at the dialog's size.
const WCHAR kRowFace[] = u"Liberation Sans";
const int kRows[4] = {IDC_CLOTHING_US, IDC_CLOTHING_EUROPE, IDC_CLOTHING_UK, IDC_CLOTHING_FOURTH};

HFONT rowFont = nullptr;  // made with the page, deleted with it

void GiveRowsTheirFace(HWND page) {
  LOGFONT face{};
  GetObject(HFONT(SendMessage(page, WM_GETFONT, 0, 0)), sizeof face, &face);
  static_assert(std::size(kRowFace) <= LF_FACESIZE, "the face's name fits its record");
  std::copy(std::begin(kRowFace), std::end(kRowFace), face.lfFaceName);
  rowFont = CreateFontIndirect(&face);
  for (int row : kRows) SendDlgItemMessage(page, row, WM_SETFONT, WPARAM(rowFont), FALSE);
}

void ShowChart(HWND page, int index) {
  const ClothingChart& chart = clothingCharts[index];
  SetDlgItemText(page, IDC_CLOTHING_TITLE, chart.title);
  SetDlgItemText(page, IDC_CLOTHING_US, chart.us);
  SetDlgItemText(page, IDC_CLOTHING_EUROPE, chart.europe);
  SetDlgItemText(page, IDC_CLOTHING_UK, chart.uk);
  SetDlgItemText(page, IDC_CLOTHING_FOURTH_LABEL, chart.fourthLabel);
  SetDlgItemText(page, IDC_CLOTHING_FOURTH, chart.fourth);
}

void InitClothingSizePage(HWND page) {
  InitReferencePage(page);
  GiveRowsTheirFace(page);
  for (const ClothingChart& chart : clothingCharts)
    SendDlgItemMessage(page, IDC_CLOTHING_KIND, CB_ADDSTRING, 0, LPARAM(chart.item));
  SendDlgItemMessage(page, IDC_CLOTHING_KIND, CB_SETCURSEL, 0, 0);
  ShowChart(page, 0);
}

// The kind list closed: its chart shows; without a selection the page stays as it is.
void ChooseKind(HWND page) {
  const LRESULT kind = SendDlgItemMessage(page, IDC_CLOTHING_KIND, CB_GETCURSEL, 0, 0);
  if (kind >= 0 && kind < CLOTHING_CHARTS) ShowChart(page, int(kind));
}

INT_PTR Command(HWND page, int id, int code) {
  switch (id) {
    case IDOK:
      CloseReferencePage(page);
      return TRUE;
    case IDC_CLOTHING_KIND:
      if (code == CBN_CLOSEUP) ChooseKind(page);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR ClothingSizePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitClothingSizePage(page);
      return TRUE;
    case WM_COMMAND:
      return Command(page, LOWORD(wParam), HIWORD(wParam));
    case WM_SIZE:
      RelayoutReferencePage(page, IDD_CLOTHING_PORTRAIT, IDD_CLOTHING_LANDSCAPE, IDD_CLOTHING_SQUARE);
      return TRUE;
    case WM_PAINT:
      PaintReferencePage(page);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
    case WM_DESTROY:
      DeleteObject(rowFont);
      rowFont = nullptr;
      return TRUE;
  }
  return FALSE;
}
