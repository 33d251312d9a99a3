// The Pocket PC look the controls share: colours, metrics scaled to the screen's
// resolution, the font a control draws with, a few drawing routines, notifications and
// the per-window record each control keeps.
#pragma once

#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/internal.h"

namespace platform::controls::look {

inline constexpr COLORREF kText = RGB(0x00, 0x00, 0x00);
inline constexpr COLORREF kDisabledText = RGB(0x99, 0x99, 0x99);
inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kFrame = RGB(0x00, 0x00, 0x00);
inline constexpr COLORREF kGreyFrame = RGB(0x8C, 0x8C, 0x8C);
inline constexpr COLORREF kFace = RGB(0xF2, 0xF2, 0xF2);       // push button face
inline constexpr COLORREF kPressedFace = RGB(0x00, 0x00, 0x00);  // push button held down
inline constexpr COLORREF kHighlight = RGB(0x31, 0x6A, 0xC5);   // selections, bars, titles
inline constexpr COLORREF kHighlightText = RGB(0xFF, 0xFF, 0xFF);

// Pixels at 96 dpi to pixels at the screen's resolution.
int Scale(int pixels);

// The font a control set through WM_SETFONT, or the system font without one.
HFONT FontOr(HFONT font);

void Fill(HDC dc, const RECT& r, COLORREF colour);
void Frame(HDC dc, const RECT& r, COLORREF colour);  // 1-px outline inside r
void FocusRect(HDC dc, const RECT& r);              // dotted outline inside r

// Draws text in `colour` on a transparent background with DrawText's `format`.
void Text(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour);
int TextHeight(HDC dc);  // of the font selected into dc

// Fills a control's background the way its parent wants it: the brush the parent
// answers to WM_CTLCOLORSTATIC (which may also set the text colour on dc), else the
// parent's class background, else white.
void FillParentBackground(HWND control, HDC dc, const RECT& r);

// WM_COMMAND to the parent with the control's id and `code`.
void Notify(HWND control, WORD code);

// The record a control keeps in its first window-extra slot.
template <class T>
T* Record(HWND window) {
  return reinterpret_cast<T*>(GetWindowLong(window, 0));
}
template <class T>
T* CreateRecord(HWND window) {
  T* record = new T;
  SetWindowLong(window, 0, LONG_PTR(record));
  return record;
}
template <class T>
void DeleteRecord(HWND window) {
  delete Record<T>(window);
  SetWindowLong(window, 0, 0);
}

// The size of a bitmap (IMAGE_BITMAP) or icon (IMAGE_ICON); 0 x 0 for a bad handle.
SIZE ImageSize(HGDIOBJ image, UINT type);
// Draws a bitmap or an icon at its own size with its top-left corner at (x, y).
void DrawImage(HDC dc, HGDIOBJ image, UINT type, int x, int y);

// The control's own window text.
std::u16string WindowText(HWND window);

// Registers a control class with one extra slot for its record.
void RegisterControlClass(const WCHAR* name, WNDPROC proc);

}  // namespace platform::controls::look
