// Inside the shell services: what the bars, the input panel, shell execution and the
// single-instance service share. Not for the system's own code.
#pragma once

#include <string>

#include "platform/shell/shell.h"
#include "platform/window/internal.h"

namespace platform::shell {

// Pocket PC metrics at 96 dpi, scaled by dpi / 96.
constexpr int kBarHeight = 26;       // the navigation bar and the menu bar
constexpr int kPanelHeight = 80;     // the input panel's keyboard
int Scaled(int pixels);

// The screen between the navigation bar and the menu bar (or the bottom edge).
RECT WorkArea(bool menuBarBelow);

// Shell dialogs: windows that SHInitDialog has seen, with their flags.
bool IsShellDialog(HWND window, DWORD* flags);
// True once this run uses the shell's bars (a shell dialog or a menu bar was made).
bool BarsInUse();
void UseBars();

// The navigation bar across the top.
void CreateNavigationBar();
void UpdateNavigationBar();          // the foreground or its title changed
void PlaceNavigationBar();           // the screen turned
HWND NavigationBar();

// Menu bars at the bottom, one per owner, and the empty bar shown under shell dialogs
// that have none.
void RegisterMenuBarClasses();
void UpdateMenuBars();               // the foreground changed: show the right bar
void PlaceMenuBars();                // the screen turned
bool PressSoftKey(UINT key);         // F1 or F2 opens the shown bar's first or second button
void ForgetMenuBars();
void RefreshSipButtons();            // the input panel went up or down

// The soft input panel.
void RegisterInputPanelClass();
bool InputPanelUp();
void PlaceInputPanel();
void ForgetInputPanel();
RECT InputPanelRect();

// Shell execution keeps the children it started until they are reaped.
void ReapChildren();

// For "\Program Files\Tarvo\Wendaro\NAME<extension>" (any case, either separator), NAME:
// letters, digits, '_' and '-' only; false for anything else. Such paths name a program
// (".exe") or a library (".dll") of this build rather than a file on the device.
bool NameInProgramDirectory(const WCHAR* file, const std::u16string& extension, std::string* name);

// The single-instance service: this process's published windows and its listener, in
// the user's private instance directory (empty while the service is off).
void StartInstanceService();
void StopInstanceService();
std::string InstanceDirectory();
std::string StartLockFile();  // the name, in that directory, of this device root's start lock

// A top-level window's class name and title, lower-cased, for comparisons.
std::u16string LowerText(const std::u16string& text);

}  // namespace platform::shell
