// Start-up and the main window: the single-instance rule, the hidden main window, the
// main dialog with its nine tabs and menus, page switching, rotation, About and the manual.
#pragma once

#include "platform/window/dialog.h"

// The program's entry after the platform has started: returns the exit code.
int WendaroMain(HINSTANCE instance);

INT_PTR MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Brings page `pageId` to the front, creating it on first use.
void ShowPage(int pageId, bool byTab);

// The Packing list page tells the shell which of its list dialogs is current.
void SetPackingListDialog(HWND listDialog);

// Registers the shell's strings, icon, logo, menus, accelerators and dialog templates.
void RegisterShellResources(HINSTANCE module);
