// The Today-screen host protocol: the item record the host keeps for each item, the
// messages between the host and an item window, and the two exports an item library
// offers by ordinal. Declared from the platform's documented behaviour.
//
// The host loads an item library (LoadLibrary), finds ordinal 240 and calls it for the
// item's window, which it places as a child of its own window. About every two seconds
// it sends the window WM_TODAYCUSTOM_QUERYREFRESHCACHE; a TRUE answer means the item
// set `cyp` and wants to be laid out and drawn again. While `cyp` is 0 the item has no
// room and is not drawn. The options dialog is the library's dialog template with the
// procedure of ordinal 241, given the item record as its initialisation parameter.
#pragma once

#include "platform/base/types.h"
#include "platform/window/window.h"

#define MAX_ITEMNAME 32

enum TODAYLISTITEMTYPE {
  tlitOwnerInfo = 0,
  tlitAppointments,
  tlitMail,
  tlitTasks,
  tlitCustom,
  tlitNil
};

// One item of the Today screen, as the host keeps it.
struct TODAYLISTITEM {
  WCHAR szName[MAX_ITEMNAME];   // the item's name: where the host keeps its settings
  TODAYLISTITEMTYPE tlit;       // tlitCustom for items from a library
  DWORD dwOrder;                // items stand in this order, from the top
  DWORD cyp;                    // the item's height in pixels, set by the item
  BOOL fEnabled;                // shown on the Today screen
  BOOL fOptions;                // the library has an options dialog (ordinal 241)
  DWORD grfFlags;               // the item's own settings; the host keeps them across runs
  WCHAR szDLLPath[MAX_PATH];    // the library's device path
  HINSTANCE hinstDLL;           // the loaded library, for its resources
  HWND hwndCustom;              // the item's window
  BOOL fSizeOnDraw;             // unused by this host
  BYTE* prgbCachedData;         // the item's own cache, if it keeps one
  DWORD cbCachedData;
};

// TODAYM_DRAWWATERMARK: draw the Today background into `hdc` for the part `rc` of
// window `hwnd` (in that window's client coordinates).
struct TODAYDRAWWATERMARKINFO {
  HDC hdc;
  RECT rc;
  HWND hwnd;
};

// Messages an item sends to its parent, the host.
#define TODAYM_GETCOLOR (WM_USER + 100)       // wParam TODAYCOLOR_*: returns a COLORREF
#define TODAYM_DRAWWATERMARK (WM_USER + 101)  // lParam TODAYDRAWWATERMARKINFO*: returns TRUE
#define TODAYM_TOOKSELECTION (WM_USER + 102)

// Messages the host sends to an item window; wParam is the item's TODAYLISTITEM*.
#define WM_TODAYCUSTOM_CLEARCACHE (WM_USER + 242)
#define WM_TODAYCUSTOM_QUERYREFRESHCACHE (WM_USER + 243)

// Colours a host answers TODAYM_GETCOLOR with.
#define TODAYCOLOR_TEXT 0x10000004
#define TODAYCOLOR_HIGHLIGHT 0x10000022
#define TODAYCOLOR_HIGHLIGHTEDTEXT 0x10000023

// The options dialog's template in an item library's resources.
#define IDD_TODAY_CUSTOM 500

// The ordinals of an item library's exports.
#define TODAY_ORDINAL_INITIALIZE 240      // InitializeCustomItem
#define TODAY_ORDINAL_OPTIONS 241         // CustomItemOptionsDlgProc

// Ordinal 240: creates the item's window as a child of `parent` and returns it.
typedef HWND (*PFNCUSTOMINITIALIZEITEM)(TODAYLISTITEM* item, HWND parent);
// Ordinal 241: the options dialog's procedure (a dialog procedure).
typedef INT_PTR (*PFNCUSTOMOPTIONSDLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
