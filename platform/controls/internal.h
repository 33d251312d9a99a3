// Inside the controls: the registration of each control's window class, and what the
// controls share. Each Register function lives in its control's file.
#pragma once

#include "platform/controls/controls.h"

namespace platform::controls {

void RegisterStatic() __attribute__((weak));
void RegisterButton() __attribute__((weak));
void RegisterEdit() __attribute__((weak));
void RegisterComboBox() __attribute__((weak));
void RegisterListView() __attribute__((weak));
void RegisterTabControl() __attribute__((weak));
void RegisterProgress() __attribute__((weak));
void RegisterMenus() __attribute__((weak));
void RegisterMessageBox() __attribute__((weak));

// The innermost message box now open on the interface thread, or nullptr; its buttons
// have the ids IDOK, IDCANCEL, IDYES and IDNO.
HWND OpenMessageBox();

}  // namespace platform::controls
