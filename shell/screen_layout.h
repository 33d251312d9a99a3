// The screen's shape, and the relayout of a live dialog to another of its templates.
#pragma once

#include "platform/window/window.h"

enum ScreenLayout { Portrait, Landscape, Square };

// Portrait when the screen is narrower than tall, Landscape when wider, Square otherwise;
// computed afresh from the whole display every time.
ScreenLayout CurrentScreenLayout();

// Moves and sizes the dialog's controls to the positions of dialog template `templateId`
// of `instance`, all in one deferred batch, keeping contents, selections, check marks and
// visibility; statics take the template's style and, like buttons, reload a numbered
// icon or bitmap (the old one destroyed); list and combo boxes re-select their selection.
// Returns 1 when every control was found and moved and at most one moved control has
// id 65535, else 0.
int ApplyDialogLayout(HINSTANCE instance, HWND dialog, int templateId);

// Pixels of a 96-dpi layout (the pages' picture and clock positions) at the screen's
// resolution: twice as many at 192 dpi, where pictures come at twice the size too.
int ScaleForScreen(int pixels);

// The template id of a dialog for the current shape, from its three ids.
inline int TemplateForLayout(int portrait, int landscape, int square) {
  switch (CurrentScreenLayout()) {
    case Portrait: return portrait;
    case Landscape: return landscape;
    default: return square;
  }
}
