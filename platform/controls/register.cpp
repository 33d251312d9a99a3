// Registers the window classes of every control.
#include "platform/controls/internal.h"
#include "platform/window/internal.h"

void platform::win::RegisterControlClasses() {
  using namespace platform::controls;
  for (void (*registration)() : {RegisterStatic, RegisterButton, RegisterEdit, RegisterComboBox,
                                 RegisterListView, RegisterTabControl, RegisterProgress, RegisterMenus,
                                 RegisterMessageBox})
    registration();
}
