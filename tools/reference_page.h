// What the five reference pages do alike as pages of the main window: they start as
// full-screen dialogs with a Done button and the input panel lowered, follow the screen's
// shape with their three templates, paint nothing of their own, and pass Done on to the
// main dialog.
#pragma once

#include "platform/window/dialog.h"

// Initialises `page` as a Pocket PC dialog: Done button, full-screen size, input panel down.
void InitReferencePage(HWND page);

// Moves the page's controls to its template for the screen's current shape.
void RelayoutReferencePage(HWND page, int portrait, int landscape, int square);

// Validates the page's area; the background and the controls paint themselves.
void PaintReferencePage(HWND page);

// Done (the OK command): asks the page's owner, the main dialog, to close.
void CloseReferencePage(HWND page);
