// Start-up, the main dialog and page switching.
#include "shell/main_window.h"

#include <cstdlib>

#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "platform/window/resources.h"
#include "shell/page_table.h"
#include "shell/screen_layout.h"
#include "shell/shell_ids.h"

namespace {

const int kPackingListPage = 4;   // its list dialog is shown and hidden with it
const int kAreaCodesPage = 6;     // chosen by tab, these two are 3 pixels wider
const int kClothingSizePage = 7;

HINSTANCE instance;               // the program's module, for every resource load
HWND hiddenWindow;                // found by later starts through its class and title
HWND pages[kPageCount];           // the page windows, each empty until first shown
HWND currentPage;                 // the page in front
int currentPageId;                // its PageId
bool packingListShown;            // the Packing list page is the current page
HWND packingListDialog;           // that page's current list dialog
RECT pageArea;                    // the tab control's client rectangle
HWND tabs;                        // control 1001 of the main dialog
WNDPROC tabsOwnProc;              // the tab control's own procedure, behind TabsKeyProc
HWND menuBar;
HMENU servicesMenu;
SHACTIVATEINFO activation;        // the input panel's state for the main dialog

const int kPageTop = 25;          // the page rectangle's offsets from pageArea, in pixels
const int kPageShorter = 18;      // of a 96-dpi screen
const int kByTabWider = 3;

// The page rectangle's pixel offsets grow with the screen's resolution, as everything does.
int PageTop() { return pageArea.top + ScaleForScreen(kPageTop); }
int PageHeight() { return pageArea.bottom - ScaleForScreen(kPageShorter); }

void PlacePage(HWND page, int width, UINT flags) {
  SetWindowPos(page, HWND_TOP, pageArea.left, PageTop(), width, PageHeight(), flags);
}

void InsertTabs() {
  for (int i = 0; i < kPageCount; ++i) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<WCHAR*>(pageTable[i].tabLabel);
    item.iImage = -1;
    TabCtrl_InsertItem(tabs, i, &item);
  }
  TabCtrl_SetCurSel(tabs, 0);
}

void CreateMenus(HWND dialog) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = dialog;
  info.nToolBarId = IDR_MENUBAR;
  info.hInstRes = instance;
  if (!SHCreateMenuBar(&info)) {
    MessageBox(dialog, u"SHCreateMenuBar Failed", u"Error", MB_OK);
    return;
  }
  menuBar = info.hwndMB;
  servicesMenu = HMENU(SendMessage(menuBar, SHCMBM_GETSUBMENU, 0, IDM_SERVICES));
}

HWND CreatePage(int pageId, HWND owner) {
  const PageRow& row = pageTable[pageId];
  return CreateDialogParam(instance, MAKEINTRESOURCE(TemplateForLayout(row.portrait, row.landscape, row.square)),
                           owner, row.proc, row.portrait);
}

// For measuring one page from the first frame on: WENDARO_START_PAGE=N (a PageId) in the
// environment brings page N forward at start, as if it were chosen from the Services menu.
// -1 without it or for anything else.
int StartPageForMeasuring() {
  const char* text = std::getenv("WENDARO_START_PAGE");
  if (!text || text[0] < '0' || text[0] > '8' || text[1] != '\0') return -1;
  return text[0] - '0';
}

// Return on the tabs goes into the page they show, where the page's focus was, instead
// of reaching the dialog as its OK command, which would end the program.
LRESULT TabsKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT own = CallWindowProc(tabsOwnProc, window, message, wParam, lParam);
  if (message == WM_GETDLGCODE && wParam == VK_RETURN) return own | DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN && wParam == VK_RETURN && currentPage && GetNextDlgTabItem(currentPage, nullptr, FALSE))
    SetFocus(currentPage);
  return own;
}

// A run of the main dialog starts with no pages: those of an earlier run went with it.
void ForgetPages() {
  for (HWND& page : pages) page = nullptr;
  currentPage = nullptr;
  currentPageId = 0;
  packingListDialog = nullptr;
  tabs = nullptr;
  menuBar = nullptr;
  servicesMenu = nullptr;
}

void InitMainDialog(HWND dialog) {
  ForgetPages();
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&init);
  tabs = GetDlgItem(dialog, IDC_TABS);
  tabsOwnProc = WNDPROC(SetWindowLong(tabs, GWL_WNDPROC, LONG_PTR(TabsKeyProc)));
  InsertTabs();
  CreateMenus(dialog);
  activation = SHACTIVATEINFO{};
  activation.cbSize = sizeof activation;
  CheckMenuRadioItem(servicesMenu, IDM_FIRST_PAGE, IDM_LAST_PAGE, IDM_FIRST_PAGE, MF_BYCOMMAND);
  GetClientRect(tabs, &pageArea);
  pages[0] = CreatePage(0, dialog);
  PlacePage(pages[0], pageArea.right, SWP_SHOWWINDOW);
  SetForegroundWindow(dialog);
  WCHAR title[100];
  LoadString(instance, IDS_APP_TITLE, title, 100);
  SetWindowText(dialog, title);
  currentPage = pages[0];
  currentPageId = 0;
  packingListShown = false;
  if (const int start = StartPageForMeasuring(); start > 0) ShowPage(start, false);
}

// `behind`: shown without coming forward, under whatever window is in front.
void ShowPackingListDialog(bool show, bool behind) {
  if (!IsWindow(packingListDialog)) return;
  if (!show) ShowWindow(packingListDialog, SW_HIDE);
  else if (behind) ShowWindow(packingListDialog, SW_SHOWNA);
  else SetWindowPos(packingListDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void Resize(HWND dialog) {
  if (currentPage) SendMessage(currentPage, WM_SIZE, SIZE_RESTORED, 0);
  ApplyDialogLayout(instance, dialog, TemplateForLayout(IDD_MAIN_PORTRAIT, IDD_MAIN_LANDSCAPE, IDD_MAIN_SQUARE));
  if (!tabs) return;
  GetClientRect(tabs, &pageArea);
  if (!currentPage) return;
  MoveWindow(currentPage, pageArea.left, PageTop(), pageArea.right, PageHeight(), TRUE);
  // A box the main dialog or the page runs (About, a forecast, a message) may be open while
  // the screen turns: the page then comes back behind it, so that the box stays in front
  // and keeps the input.
  const bool boxOpen = !IsWindowEnabled(dialog) || !IsWindowEnabled(currentPage);
  for (HWND page : pages)
    if (page) ShowWindow(page, SW_HIDE);
  ShowWindow(currentPage, boxOpen ? SW_SHOWNA : SW_SHOW);
  ShowPackingListDialog(packingListShown, boxOpen);
  TabCtrl_SetCurSel(tabs, currentPageId);
}

void Quit(HWND dialog, int command) {
  for (HWND& page : pages) {
    if (page) DestroyWindow(page);
    page = nullptr;
  }
  currentPage = nullptr;
  packingListDialog = nullptr;
  EndDialog(dialog, command);
  PostQuitMessage(0);
}

void OpenManual() {
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.lpVerb = u"open";
  info.lpFile = u"\\Program Files\\Tarvo\\Wendaro\\Wendaro_Manual.htm";
  info.lpParameters = u"\\Windows\\iexplore.exe";
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteEx(&info))
    MessageBox(nullptr, u"If you can't open user manual, please open it under installation directory.", u"Prompt",
               MB_ICONWARNING | MB_OK);
}

void ShowAbout(HWND dialog) {
  DialogBoxParam(instance, MAKEINTRESOURCE(TemplateForLayout(IDD_ABOUT_PORTRAIT, IDD_ABOUT_LANDSCAPE, IDD_ABOUT_SQUARE)),
                 dialog, AboutDialogProc, 0);
}

bool Command(HWND dialog, int command) {
  if (command >= IDM_FIRST_PAGE && command <= IDM_LAST_PAGE) {
    ShowPage(command - IDM_FIRST_PAGE, false);
  } else if (command == IDOK || command == IDM_QUIT) {
    Quit(dialog, command);
  } else if (command == IDM_ABOUT) {
    ShowAbout(dialog);
  } else if (command == IDM_MANUAL) {
    OpenManual();
  } else {
    return false;
  }
  return true;
}

}  // namespace

void ShowPage(int pageId, bool byTab) {
  if (pageId < 0 || pageId >= kPageCount) return;
  HWND dialog = GetParent(tabs);
  CheckMenuRadioItem(servicesMenu, IDM_FIRST_PAGE, IDM_LAST_PAGE, UINT(IDM_FIRST_PAGE + pageId), MF_BYCOMMAND);
  if (pages[pageId]) SetForegroundWindow(pages[pageId]);
  else pages[pageId] = CreatePage(pageId, dialog);
  HWND page = pages[pageId];
  const bool wider = byTab && (pageId == kAreaCodesPage || pageId == kClothingSizePage);
  PlacePage(page, pageArea.right + (wider ? ScaleForScreen(kByTabWider) : 0), SWP_SHOWWINDOW);
  if (!byTab) TabCtrl_SetCurSel(tabs, pageId);
  currentPage = page;
  currentPageId = pageId;
  packingListShown = pageId == kPackingListPage;
  if (packingListShown) ShowPackingListDialog(true, false);
}

void SetPackingListDialog(HWND listDialog) { packingListDialog = listDialog; }

INT_PTR MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // As the hidden main window's class procedure: the dialog's handlers work on the main
  // dialog's state, so the hidden window leaves them to the default, except the close
  // request, which ends the program here as it does from the dialog.
  if (GetWindowLong(window, DWL_DLGPROC) != LONG_PTR(MainDialogProc)) {
    if (message != WM_CLOSE) return DefWindowProc(window, message, wParam, lParam);
    PostQuitMessage(0);
    return 0;
  }
  switch (message) {
    case WM_INITDIALOG:
      InitMainDialog(window);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->hwndFrom == tabs && header->code == TCN_SELCHANGE) {
        ShowPage(TabCtrl_GetCurSel(tabs), true);
        SetFocus(tabs);  // the keys stay with the tabs, so Left and Right go on choosing pages
      }
      return TRUE;
    }
    case WM_COMMAND:
      return Command(window, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_SIZE:
      Resize(window);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
    case WM_ACTIVATE:
      SHHandleWMActivate(window, wParam, lParam, &activation, FALSE);
      SetWindowLong(window, DWL_MSGRESULT, 0);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return TRUE;
    }
  }
  return FALSE;
}

int WendaroMain(HINSTANCE module) {
  instance = module;
  WCHAR className[100], title[100];
  LoadString(instance, IDS_MAIN_CLASS, className, 100);
  LoadString(instance, IDS_APP_TITLE, title, 100);
  if (HWND running = FindWindow(className, title)) {
    SetForegroundWindow(HWND(ULONG_PTR(running) | 1));
    return 0;
  }
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainDialogProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_APP));
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = className;
  RegisterClass(&wc);
  hiddenWindow = CreateWindow(className, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!hiddenWindow) return 0;
  ShowWindow(hiddenWindow, SW_HIDE);
  UpdateWindow(hiddenWindow);
  // One test after another: normally exactly one holds, unless the screen turned meanwhile.
  if (GetSystemMetrics(SM_CXSCREEN) < GetSystemMetrics(SM_CYSCREEN))
    DialogBoxParam(instance, MAKEINTRESOURCE(IDD_MAIN_PORTRAIT), hiddenWindow, MainDialogProc, 0);
  if (GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN))
    DialogBoxParam(instance, MAKEINTRESOURCE(IDD_MAIN_LANDSCAPE), hiddenWindow, MainDialogProc, 0);
  if (GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN))
    DialogBoxParam(instance, MAKEINTRESOURCE(IDD_MAIN_SQUARE), hiddenWindow, MainDialogProc, 0);
  HACCEL accelerators = LoadAccelerators(instance, MAKEINTRESOURCE(IDR_ACCELERATORS));
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (TranslateAccelerator(msg.hwnd, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DestroyAcceleratorTable(accelerators);
  DestroyWindow(hiddenWindow);
  hiddenWindow = nullptr;
  tabs = nullptr;
  return int(msg.wParam);
}
