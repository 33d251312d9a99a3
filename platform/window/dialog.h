// Dialogs: creation from binary dialog templates, modal and modeless, the dialog
// procedure protocol, the dialog helpers and dialog-unit conversion.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/window.h"

#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The fixed part of a template's header; the variable fields follow it in memory.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

HWND CreateDialogIndirectParam(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE module, const WCHAR* templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE module, const WCHAR* templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, MSG* msg);

BOOL MapDialogRect(HWND dialog, RECT* rect);  // dialog units to pixels, from the dialog's font
LONG GetDialogBaseUnits();                    // of "System" 10 at the screen's dpi

BOOL SetDlgItemText(HWND dialog, int id, const WCHAR* text);
UINT GetDlgItemText(HWND dialog, int id, WCHAR* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// The predefined control classes, by the numbers that templates use for them.
#define DIALOG_CLASS_BUTTON 0x0080
#define DIALOG_CLASS_EDIT 0x0081
#define DIALOG_CLASS_STATIC 0x0082
#define DIALOG_CLASS_LISTBOX 0x0083
#define DIALOG_CLASS_SCROLLBAR 0x0084
#define DIALOG_CLASS_COMBOBOX 0x0085

// The class name under which dialogs are created.
#define WC_DIALOG u"#32770"

namespace platform::layout {

// Readable declarations of dialog layouts, turned into binary templates. A page keeps
// its three layouts (portrait, landscape, square) beside its dialog procedure.
enum class Kind {
  Label,        // static, left-aligned text
  LabelCenter,  // static, centred text
  LabelRight,   // static, right-aligned text
  Bitmap,       // static showing bitmap resource `image`
  Icon,         // static showing icon resource `image`
  Button,       // push button
  DefButton,    // default push button
  CheckBox,     // automatic check box
  RadioButton,  // automatic radio button
  GroupBox,     // group box
  Edit,         // single-line edit box, bordered, auto horizontal scroll
  DropList,     // drop-down list combo box
  ListView,     // list view; its style bits come in `style`
  Tab,          // tab control, tabs along the bottom
  TabTop,       // tab control, tabs along the top
  Progress,     // progress bar, bordered
};

struct Control {
  WORD id;
  Kind kind;
  const WCHAR* text;  // initial text; nullptr for none
  short x, y, cx, cy; // dialog units
  DWORD style = 0;    // extra style bits, or-ed onto the kind's own
  WORD image = 0;     // resource id for Bitmap and Icon
  DWORD exStyle = 0;
};

struct Dialog {
  WORD id;                       // resource id of the template
  short cx, cy;                  // size in dialog units
  const WCHAR* title;
  WORD pointSize;                // of the "System" font
  std::vector<Control> controls; // in template order
  DWORD style = 0;               // extra dialog style bits (WS_VISIBLE to show at creation)
};

// The binary template in the platform's standard format (header, font, 4-byte aligned
// control records with numbered predefined classes).
std::vector<uint8_t> BuildTemplate(const Dialog& dialog);

}  // namespace platform::layout
