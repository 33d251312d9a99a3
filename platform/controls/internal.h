// Inside the controls: the registration of each control's window class, and what the
// controls share. Each Register function lives in its control's file.
#pragma once

#include "platform/controls/controls.h"

namespace platform::controls {

void RegisterStatic();
void RegisterButton();
void RegisterEdit();
void RegisterComboBox();
void RegisterListView();
void RegisterTabControl();
void RegisterProgress();
void RegisterMenus();
void RegisterMessageBox();

// The innermost message box now open on the interface thread, or nullptr; its buttons
// have the ids IDOK, IDCANCEL, IDYES and IDNO.
HWND OpenMessageBox();

}  // namespace platform::controls
