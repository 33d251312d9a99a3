// Inside the window system: the window record, the interface thread's state and the
// routines the parts of the window system share. Not for the system's own code.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"

#define WM_NCHITTEST 0x0084
#define HTTRANSPARENT (-1)
#define HTCLIENT 1

namespace platform::backend { class Backend; }

namespace platform::win {

struct WindowClass {
  std::u16string name;
  WNDCLASS info{};
};

// VisibleRegion's latest answer for a window: the region and what it was made from.
struct VisibleMemo {
  bool valid = false;
  RECT start{};                        // the window's rectangle within its ancestors and the screen
  std::vector<RECT> cuts;              // the rectangles cut away from it, in order
  Region region;
};

struct Window {
  HWND handle = nullptr;
  std::u16string className;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window* parent = nullptr;            // child windows only
  Window* owner = nullptr;             // top-level windows only
  std::vector<Window*> children;       // front (top of the z-order) first
  RECT rect{};                         // window rectangle: parent's client coordinates, or screen
  std::u16string text;
  UINT_PTR id = 0;                     // child id
  LONG_PTR userData = 0;               // GWL_USERDATA
  std::vector<LONG_PTR> extra;         // class extra bytes, in LONG_PTR slots
  Region update;                       // invalid part, client coordinates
  bool erase = false;                  // the update region wants WM_ERASEBKGND
  bool ncDirty = false;                // the frame needs drawing
  bool destroying = false;
  HWND savedFocus = nullptr;           // the control that had the focus when deactivated
  mutable VisibleMemo visibleMemo[2];  // of the window's whole rectangle and of its client area

  // Dialogs.
  bool isDialog = false;
  DLGPROC dialogProc = nullptr;
  LONG_PTR msgResult = 0;              // DWL_MSGRESULT
  LONG_PTR dialogUser = 0;             // DWL_USER
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  HWND modalOwner = nullptr;           // the owner its modal loop disabled, until it ends
  int fontPoints = 0;                  // point size of the dialog's font; 0 for none
  HFONT font = nullptr;                // WM_GETFONT of a dialog (owned by it)
};

// Deferred positioning batches.
struct DeferBatch {
  std::vector<WINDOWPOS> moves;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT period;
  int64_t due;
  TIMERPROC proc;
};

struct SentCall {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::function<LRESULT()> work;       // when set, run this instead of sending
  LRESULT result = 0;
  bool done = false;
};

struct InputEvent {
  enum Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Char, Rotate, Quit, Wheel } type;
  int x = 0, y = 0;                    // screen pixels, pointer and wheel events
  UINT key = 0;                        // virtual key, key events
  WCHAR ch = 0;                        // character a key types (0: none), or a Char event's
  int delta = 0;                       // wheel notches, positive away from the user
};

struct State {
  std::unordered_map<ULONG_PTR, std::unique_ptr<Window>> windows;
  ULONG_PTR nextHandle = 0x10000;
  std::vector<Window*> topLevels;      // front first
  std::map<std::u16string, WindowClass> classes;  // by lower-cased name
  Window* desktop = nullptr;
  Window* focus = nullptr;
  Window* active = nullptr;
  Window* capture = nullptr;
  std::vector<Timer> timers;
  std::thread::id interfaceThread;
  gdi::Surface screen;
  int dpi = 96;
  BYTE keys[256] = {};                 // bit 0x80: down
  bool pointerDown = false;
  POINT pointerAt{0, 0};               // screen point of the latest pointer input
  HCURSOR cursor = nullptr;
  std::function<void()> screenTurned;  // shell's reaction to a rotation (full-screen resize, notices)
  std::function<void()> activeChanged; // the shell's bars follow the active window
  std::function<bool(UINT)> softKey;   // the shell's menu bar takes F1 and F2; true when it did
  std::function<void(HWND)> titleChanged;  // and its title
  backend::Backend* backend = nullptr;

  // Reached from any thread: guarded by queueLock.
  std::mutex queueLock;
  std::deque<MSG> posted;
  std::deque<SentCall*> sent;
  std::deque<InputEvent> input;
  bool quitPosted = false;
  bool serving = false;                // the interface thread handles calls from other threads
  int quitCode = 0;
};

State& S();
bool OnInterfaceThread();

Window* FromHandle(HWND window);       // nullptr for an invalid or destroyed handle
Window* TopLevelOf(Window* w);
bool IsTopLevel(const Window* w);
bool ReallyVisible(const Window* w);   // it and all its ancestors are visible
RECT ScreenRect(const Window* w);      // window rectangle in screen coordinates
RECT ClientScreenRect(const Window* w);
RECT ClientRectOf(const Window* w);    // (0, 0, width, height) of the client area
int BorderWidth(const Window* w);      // 1 for bordered windows

LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);  // interface thread
void Wake();                           // wakes the interface thread's wait

// Painting and exposure.
Region VisibleRegion(const Window* w, bool client);  // screen coordinates
void InvalidateScreenArea(const RECT& screenRect);    // everything under it repaints
// exposure: the window was shown, moved or uncovered, so its children repaint too; false
// for the program's own InvalidateRect, which leaves the children (always clipped) alone.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool exposure = true);
Window* NextWindowToPaint(Window* within = nullptr);  // within: it or its descendants only
void ForgetPaint(Window* w);
LRESULT DispatchPaint(Window* w);

// Activation after a window went away or was hidden.
void ActivateSomethingElse(Window* leaving);
void ActivateWindow(Window* w, WORD how);

// Z-order of top-level windows: front of its band (topmost or not), owned windows above owners.
void RaiseTopLevel(Window* w);

// Input.
void PushInput(const InputEvent& event);   // any thread
bool TakeInput(MSG* msg);                  // interface thread: the next input as a message

// The screen: size and dpi; Turn swaps width and height.
void SetScreen(int width, int height, int dpi);
void TurnScreen();

// Presents what was drawn since the last time, through the back end.
void PresentScreen();

// Dialog support shared with the dialog manager.
int DialogUnitsToPixelsX(int units, int points);
int DialogUnitsToPixelsY(int units, int points);

// Runs `work` on the interface thread and returns its result; from another thread the
// caller waits, as for a sent message.
LRESULT RunOnInterfaceThread(std::function<LRESULT()> work);
bool Retrieve(MSG* msg, HWND window, UINT low, UINT high, bool remove, bool wait);
int BeepCount();

void StartWindowSystem(int width, int height, int dpi, backend::Backend* backend);
void StopWindowSystem();

// Destroys every window, timer and queued message; used between tests.
void ResetState();
void ResetQueue();
void StartServing();
void StopServing();  // answers waiting cross-thread calls with 0

// The controls' and the shell services' parts of starting and stopping.
void RegisterControlClasses();
void StartShellServices();
void StopShellServices();

// Windows of the same user's other processes, as the shell's single-instance service
// finds them. Their handles are never local ones.
HWND FindRemoteWindow(const WCHAR* className, const WCHAR* windowName);
bool IsRemoteWindow(HWND window);
bool RaiseRemoteWindow(HWND window);  // the lowest bit asks for the owned windows too
// A top-level window came, went or was renamed: the service publishes the new list.
void TopLevelsChanged();

}  // namespace platform::win
