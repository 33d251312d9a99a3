// A page whose Part this build does not hold yet: an empty full-screen page that
// behaves like the others (Done closes, size messages re-lay it out).
#pragma once

#include "platform/window/dialog.h"

INT_PTR PlaceholderPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the three templates of a page with their sizes in dialog units: each holds
// only the page's name, centred, so that a screen shows which page is in front.
void RegisterPlaceholderLayouts(HINSTANCE module, const int ids[3], const short sizes[3][2], const WCHAR* name);
