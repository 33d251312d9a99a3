// A page of the main window on the headless screen, created the way the shell creates it
// (owned by the main dialog, which the hidden main window owns), with input by taps, keys
// and typing, and readers of the page's controls and of where its templates put them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"
#include "tests/support/headless_test.h"

namespace test_support {

// A screen at 96 dpi.
struct Shape {
  const char* name;
  int width, height;
};
inline constexpr Shape kPortrait{"portrait", 240, 320};
inline constexpr Shape kLandscape{"landscape", 320, 240};
inline constexpr Shape kSquare{"square", 240, 240};

// The selected entry of a drop-down list, "(none)" without one.
std::u16string SelectedOf(HWND dialog, int comboId);

// A control's rectangle in its dialog's client pixels, shown. Combo boxes are compared by
// their left, top and right (`combo`): a template's height for them includes the list.
std::string PlacedOf(HWND dialog, int id, bool combo = false);

// Checks that every control of `dialog` that template `templateId` of `module` names sits
// where the template puts it (dialog units through the dialog's own font); returns how
// many were checked.
int ExpectAtTemplate(HINSTANCE module, HWND dialog, int templateId, const std::string& what);

class PageTest : public HeadlessTest {
 protected:
  // `registerLayouts` puts the page's templates into the program's module.
  explicit PageTest(void (*registerLayouts)(HINSTANCE)) : registerLayouts_(registerLayouts) {}

  // Starts the screen (a start before it is stopped first) with the program's module and
  // its program directory.
  void Start(int width = 240, int height = 320, int dpi = 96, const char* clockUtc = kClockUtc);
  void Start(const Shape& shape, int dpi = 96) { Start(shape.width * dpi / 96, shape.height * dpi / 96, dpi); }
  void Stop() override;

  // Creates the page from `templateId` as the shell does, shows it and handles everything
  // due; the other form takes the template for the screen's shape.
  void Open(int templateId, DLGPROC proc);
  void Open(DLGPROC proc, int portrait, int landscape, int square) {
    Open(TemplateForLayout(portrait, landscape, square), proc);
  }

  // ---- input ----------------------------------------------------------------------------
  static void Run(std::vector<Step> steps);  // the steps, until the script runs out
  static void TapAt(POINT p);
  static void Tap(HWND window) { TapAt(Centre(window)); }
  // A control under the raised input panel is tapped as a person does: first the panel
  // goes down, as the menu bar's input-panel button does it.
  void Tap(int id) const;
  Step TapOn(int id) const;  // a tap on the control's centre, to run later
  static void Key(const std::string& name, int times = 1);
  static void Type(const std::string& text);
  static void Rotate();
  static void TapOk();  // Done on the navigation bar
  // Empties an edit box and types `text` into it, as a person does: tap, End, backspaces.
  void Retype(int id, const std::string& text) const;
  // Chooses an entry of a drop-down list as a person does: a tap opens the list, the
  // arrow keys move to the entry (by its index, or found by its text) and Return closes
  // the list on it.
  void Choose(int comboId, int index) const;
  void Choose(int comboId, const std::u16string& entry) const;

  // ---- reading ---------------------------------------------------------------------------
  HWND Item(int id) const { return GetDlgItem(page_, id); }
  std::u16string Text(int id) const { return TextOf(page_, id); }
  std::u16string Selected(int comboId) const { return SelectedOf(page_, comboId); }
  std::vector<std::u16string> Entries(int comboId) const;
  std::string Placed(int id, bool combo = false) const { return PlacedOf(page_, id, combo); }
  // Where a template's rectangle in dialog units lands in the page's client pixels.
  std::string FromTemplate(int x, int y, int cx, int cy) const;
  int ExpectAtTemplate(int templateId, const std::string& what) const {
    return test_support::ExpectAtTemplate(module_, page_, templateId, what);
  }
  static bool InputPanelUp();
  static RECT InputPanelRect();
  static uint32_t Pixel(int x, int y) { return ScreenPixel(x, y); }
  // The columns of a control, relative to its left edge, that hold ink (not white).
  std::vector<int> InkColumns(int id) const;

  // Done on the navigation bar asks the owner to close; a close message to the page ends
  // the program's message loop with exit code 0.
  void ExpectDoneAndClose();

  // With WENDARO_SHOTS naming a folder, writes the screen there as NAME.png once
  // everything due is painted.
  static void Shot(const std::string& name);

  static inline int ownerCloses = 0;  // close requests the page passed on to its owner

  HINSTANCE module_ = nullptr;  // the program's, with the page's templates
  HWND hidden_ = nullptr;       // stands for the program's hidden main window
  HWND owner_ = nullptr;        // stands for the main dialog
  HWND page_ = nullptr;

 private:
  static LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void (*registerLayouts_)(HINSTANCE);
};

}  // namespace test_support
