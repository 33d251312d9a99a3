// The drawing interface the system's code calls: device contexts, bitmaps, pens,
// brushes, fonts, icons, raster operations, lines, shapes and text.
#pragma once

#include "platform/base/types.h"

// ---- Objects ---------------------------------------------------------------------------
// Drawing-object handles are keys into an object table, so a stale or foreign handle is
// refused (the call fails) rather than followed. Objects belong to the interface thread.

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Stock objects: shared, never deleted (DeleteObject on one succeeds and does nothing).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_DASH 1   // 18 pixels on, 6 off
#define PS_DOT 2    // 3 on, 3 off
#define PS_NULL 5

#define CLR_INVALID 0xFFFFFFFF
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)

struct BITMAP {
  LONG bmType;        // always 0
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;  // bytes per row (rows are not padded: width * 4)
  WORD bmPlanes;      // 1
  WORD bmBitsPixel;   // 32
  void* bmBits;       // top-down rows of 0x00RRGGBB, valid while the bitmap lives
};

struct LOGPEN { UINT lopnStyle; POINT lopnWidth; COLORREF lopnColor; };
struct LOGBRUSH { UINT lbStyle; COLORREF lbColor; ULONG_PTR lbHatch; };
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

HDC CreateCompatibleDC(HDC dc);           // a memory DC holding a 1 x 1 stock bitmap
BOOL DeleteDC(HDC dc);                    // memory DCs only; selected objects survive
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // 32-bit, contents undefined until drawn
// 32-bit bitmaps only (planes 1, bitsPerPixel 32); bits, if given, are top-down 0x00RRGGBB.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ GetStockObject(int which);
// Selects a bitmap (memory DCs only; a bitmap lives in at most one DC), pen, brush or font;
// returns the previous object of that kind, or NULL on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// Fails (FALSE) for an object still selected into a DC or an unknown handle.
BOOL DeleteObject(HGDIOBJ object);
// Fills BITMAP, LOGPEN, LOGBRUSH or LOGFONT; returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);
UINT GetObjectType(HGDIOBJ object);

// ---- System colours --------------------------------------------------------------------
// Indices may carry the handheld's index flag (0x40000000), which is ignored.
#define SYS_COLOR_INDEX_FLAG 0x40000000
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_STATIC 25
#define COLOR_STATICTEXT 26
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_COUNT 27

DWORD GetSysColor(int index);
// A shared brush of that colour: never deleted. A brush handle of the value index + 1
// is also accepted wherever a brush is, as window classes use it.
HBRUSH GetSysColorBrush(int index);

// ---- Device capabilities ---------------------------------------------------------------
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90
int GetDeviceCaps(HDC dc, int index);

// ---- Coordinates and clipping ----------------------------------------------------------
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR 0

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
// Return the kind of the clip region that results, RGN_ERROR on a bad DC.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);

// ---- Raster operations -----------------------------------------------------------------
// Any of the 256 ternary raster operations works; these are the named ones.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);  // with the selected brush
// Scales by nearest pixel; widths and heights must be positive.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
// Copies, scaling by nearest pixel, every source pixel that is not the key colour;
// pixels of the key colour leave the destination as it was.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, COLORREF key);
BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                      int srcWidth, int srcHeight, COLORREF key);
// The same with a bitmap as the source.
BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HBITMAP src, int srcX,
                      int srcY, int srcWidth, int srcHeight, COLORREF key);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);  // one-pixel border inside rect
BOOL InvertRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // CLR_INVALID when clipped
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside

// ---- Lines and shapes ------------------------------------------------------------------
// Lines follow the platform's pixel rules: each segment is a Bresenham line from its first
// point up to, but not including, its last point. A polyline therefore paints every point
// but its final one, a segment whose ends coincide paints nothing, and fewer than two points
// is an error. LineTo moves the current position to its end point. Pens one pixel wide are
// exact; wider pens paint a square of the pen's width centred on each line pixel.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
// Shapes fill with the selected brush and outline with the selected pen. The shape covers
// [left, right) x [top, bottom): the right and bottom edges are outside it.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth,
               int ellipseHeight);
BOOL Polygon(HDC dc, const POINT* points, int count);  // even-odd fill, closed outline

// ---- Fonts and text --------------------------------------------------------------------
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define VARIABLE_PITCH 2
#define FF_SWISS 0x20

// lfHeight < 0: the em size in pixels; > 0: the cell height (ascent + descent); 0: default.
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;        // ignored: glyphs keep their proportions
  LONG lfEscapement;   // ignored: text runs left to right
  LONG lfOrientation;  // ignored
  LONG lfWeight;       // FW_SEMIBOLD and above draw the bold face
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];  // a host family by name; "System", "Tahoma", none and
                                  // families the host lacks draw with the dialog's face
};

struct TEXTMETRIC {
  LONG tmHeight;            // ascent + descent
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;   // tmHeight minus the em size
  LONG tmExternalLeading;
  LONG tmAveCharWidth;      // width of 'x'
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

HFONT CreateFontIndirect(const LOGFONT* font);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);  // returns the previous mode, 0 on failure
int GetBkMode(HDC dc);

// Where TextOut and ExtTextOut place the reference point on the text.
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
// count is in UTF-16 units; dx, if given, holds each unit's advance in pixels.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text,
                UINT count, const INT* dx);
BOOL TextOut(HDC dc, int x, int y, const WCHAR* text, int count);
BOOL GetTextExtentPoint32(HDC dc, const WCHAR* text, int count, SIZE* size);
// fit (if given) receives how many units fit in maxExtent; dx (if given) the extent of the
// first 1, 2, ... count units, which are the caret positions after each of them.
BOOL GetTextExtentExPoint(HDC dc, const WCHAR* text, int count, int maxExtent, INT* fit,
                          INT* dx, SIZE* size);

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004      // with DT_SINGLELINE only
#define DT_BOTTOM 0x0008       // with DT_SINGLELINE only
#define DT_WORDBREAK 0x0010    // break lines between words to fit the width
#define DT_SINGLELINE 0x0020   // line breaks are ignored
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400     // measure only: set rect's right and bottom
#define DT_NOPREFIX 0x0800     // '&' is an ordinary character
#define DT_EDITCONTROL 0x2000  // with DT_WORDBREAK: a word wider than the line is broken too
#define DT_END_ELLIPSIS 0x8000 // a line too wide ends in "..."
// Draws text (count -1: up to the NUL) formatted in rect; returns the height drawn.
// Without DT_NOPREFIX, "&x" underlines x and "&&" shows one '&'.
int DrawText(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);

// ---- Icons -----------------------------------------------------------------------------
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Blends the icon through its alpha channel; width or height 0 takes the icon's own size.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFree, UINT flags);
BOOL DestroyIcon(HICON icon);

// ---- Image files -----------------------------------------------------------------------
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
// Loads a BMP or PNG file by device path; NULL when missing or malformed.
HBITMAP SHLoadDIBitmap(const WCHAR* devicePath);
