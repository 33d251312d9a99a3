// The handheld shell services: full-screen shell dialogs with the Done button, the menu
// bar, the soft input panel, the activation record, and shell execution. Declared from
// the platform's documented behaviour.
#pragma once

// Shell dialogs are dialogs that load resources and draw: their headers come along.
#include "platform/gdi/gdi.h"
#include "platform/window/dialog.h"
#include "platform/window/resources.h"
#include "platform/window/window.h"

// ---- shell dialogs -----------------------------------------------------------------------

#define SHIDIM_FLAGS 0x0001

#define SHIDIF_DONEBUTTON 0x0001          // the navigation bar shows "ok", which sends IDOK
#define SHIDIF_SIZEDLG 0x0002             // size to the work area
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004   // size to the work area (the input panel aside)
#define SHIDIF_SIPDOWN 0x0008             // lower the input panel
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010 // down to the bottom edge: no menu bar below

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};

BOOL SHInitDialog(SHINITDLGINFO* info);

// ---- menu bar ----------------------------------------------------------------------------

#define SHCMBF_EMPTYBAR 0x0001        // no buttons
#define SHCMBF_HIDDEN 0x0002          // created hidden
#define SHCMBF_HIDESIPBUTTON 0x0004   // no input-panel button at the right

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;       // the owner: commands go to it, the bar dies with it
  DWORD dwFlags;
  UINT nToolBarId;       // the menu-bar resource
  HINSTANCE hInstRes;    // the module holding it, its menu and its caption strings
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;           // out: the bar
  COLORREF clrBk;
};

BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// Messages to the bar. SHCMBM_GETSUBMENU: lParam is a button's command; returns the
// popup that button opens (the very menu shown, so marks set on it show).
#define SHCMBM_SETSUBMENU (WM_USER + 400)
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)

// ---- soft input panel --------------------------------------------------------------------

#define SIP_UP 0
#define SIP_DOWN 1        // lowered once pending messages are handled, unless raised again
#define SIP_FORCEUP 2
#define SIP_FORCEDOWN 3   // lowered at once
#define SIP_UNCHANGED 4

BOOL SHSipPreference(HWND window, int request);

#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;          // SIPF_ON while the panel is up
  RECT rcVisibleDesktop;   // the work area the panel leaves free
  RECT rcSipRect;          // the panel's rectangle
  DWORD dwImDataSize;
  void* pvImData;
};

BOOL SipShowIM(DWORD flags);
BOOL SipGetInfo(SIPINFO* info);

// The activation record a window keeps for the input panel: on deactivation the panel's
// state is remembered, on activation it is restored.
struct SHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};

BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info,
                        DWORD flags);

// ---- shell execution ---------------------------------------------------------------------

#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

// hInstApp values on failure (success leaves a value above 32).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

#define ERROR_NO_ASSOCIATION 1155

struct SHELLEXECUTEINFO {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;                 // owner of any error message
  const WCHAR* lpVerb;       // "open" (nullptr means the same)
  const WCHAR* lpFile;       // a device path: a document, or a program of this build
  const WCHAR* lpParameters; // passed to a program; ignored for documents
  const WCHAR* lpDirectory;
  int nShow;
  HINSTANCE hInstApp;        // out
  void* lpIDList;
  const WCHAR* lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;           // out, with SEE_MASK_NOCLOSEPROCESS: not provided (nullptr)
};

// Opens a document with the desktop's opener, or starts a program of this build by its
// device path "\Program Files\Tarvo\Wendaro\NAME.exe". FALSE with the last error on
// failure; without SEE_MASK_FLAG_NO_UI a failure is also shown in a message box.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
