// Analog clock faces: the hand shapes and their rotation, the table of face pictures,
// and the one back buffer into which the Clocks and Map pages paint a whole frame.
#pragma once

#include "platform/base/types.h"

#define CLOCK_HANDS 3         // hour, minute, second, in this order
#define CLOCK_HAND_POINTS 5   // points of one hand's outline
#define CLOCK_FACES 3         // face sets to choose from

// Hand outlines in a frame centred on the dial, x to the right and y up (towards
// twelve o'clock), in the order hour, minute, second.
extern const POINT bigHandShapes[CLOCK_HANDS][CLOCK_HAND_POINTS];    // for 100-pixel faces
extern const POINT smallHandShapes[CLOCK_HANDS][CLOCK_HAND_POINTS];  // for small faces

// One face set: a big and a small picture in the program directory.
struct ClockFace {
  const WCHAR* name;       // shown in the face list
  const WCHAR* bigPath;    // 100 x 100 picture, dial centre in its middle
  const WCHAR* smallPath;  // small picture, dial centre about 25 pixels right of and below its corner
};
extern const ClockFace clockFaces[CLOCK_FACES];  // by face index 0-2

// The angles of the hour, minute and second hands of `time`, in whole degrees clockwise
// from twelve o'clock.
void ClockHandAngles(const SYSTEMTIME* time, int angles[CLOCK_HANDS]);

// Rotates `count` points in place by `angle` whole degrees clockwise, turning the hand
// frame (y up) into screen offsets (y down); coordinates are truncated toward zero.
void RotateHandPoints(POINT* points, int count, int angle);

// Draw the hour, minute and second hands of `time` centred at (centreX, centreY), each as
// one five-point polyline with the pen selected into `dc`; at 192 dpi, where the faces come
// at twice the size, the rotated shapes are twice as long.
void DrawBigClockHands(HDC dc, const SYSTEMTIME* time, int centreX, int centreY);
void DrawSmallClockHands(HDC dc, const SYSTEMTIME* time, int centreX, int centreY);

// The off-screen frame of a paint; exists only from CreateBackBuffer to FreeBackBuffer.
struct BackBuffer {
  HDC dc;             // memory device context compatible with the window's
  HBITMAP bitmap;     // the frame, width x height, selected into dc
  HBITMAP oldBitmap;  // what dc held before, selected back before it is deleted
  int width;          // of the window's client area when the paint began
  int height;
};
extern BackBuffer backBuffer;  // the one back buffer of the program; no two paints overlap

// Creates the back buffer for a frame of width x height compatible with `windowDC` and
// fills it with white. Returns its device context, or nullptr when none could be made
// (the paint then draws nowhere and presents nothing).
HDC CreateBackBuffer(HDC windowDC, int width, int height);

// Copies the whole back buffer to the window's client area at (0, 0) through a device
// context obtained from the window and released afterwards.
void PresentBackBuffer(HWND window);

// Deletes the back buffer's device context and bitmap.
void FreeBackBuffer();
