// One frame of the Clocks page as the page paints it, shared by the idle-cost program
// and the frame benchmark so that both measure the same work.
#pragma once

#include "platform/base/types.h"

// Paints the big face and two small faces with their hands for the device's local time
// into a fresh back buffer of width x height, presents it to `window` and frees it all.
void PaintClockFrame(HWND window, HDC paintDC, int width, int height);
