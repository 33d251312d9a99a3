// The shell's start and stop, shell dialogs (SHInitDialog and the work area), and what
// the shell does when the screen turns or the foreground window changes.
#include <algorithm>
#include <map>

#include "platform/shell/internal.h"
#include "platform/system/handles.h"
#include "platform/system/threads.h"

namespace platform::shell {
namespace {

std::map<HWND, DWORD> shellDialogs;  // windows SHInitDialog has seen, with their flags
bool barsInUse = false;              // a shell dialog or a menu bar exists in this run
HANDLE shellReady = nullptr;         // "SYSTEM/ShellAPIReady", set while the shell runs

constexpr DWORD kSizing = SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN;

void SizeToWorkArea(HWND dialog, DWORD flags) {
  const RECT area = WorkArea(!(flags & SHIDIF_FULLSCREENNOMENUBAR));
  MoveWindow(dialog, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

int OwnerDepth(const win::Window* w) {
  int depth = 0;
  for (const win::Window* o = w->owner; o; o = o->owner) ++depth;
  return depth;
}

// After a turn: every full-screen shell dialog takes the new work area, each one after
// the windows it owns, so that an owner that places its owned windows itself has the last
// word; then the bars move to the new edges and every top-level window hears of it.
void OnScreenTurned() {
  win::State& s = win::S();
  std::vector<std::pair<int, HWND>> order;
  for (auto it = shellDialogs.begin(); it != shellDialogs.end();) {
    win::Window* w = win::FromHandle(it->first);
    if (!w) { it = shellDialogs.erase(it); continue; }
    if ((it->second & kSizing) && win::IsTopLevel(w)) order.emplace_back(OwnerDepth(w), it->first);
    ++it;
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, dialog] : order) {
    auto found = shellDialogs.find(dialog);
    if (found != shellDialogs.end() && win::FromHandle(dialog)) SizeToWorkArea(dialog, found->second);
  }
  PlaceNavigationBar();
  PlaceMenuBars();
  PlaceInputPanel();
  std::vector<HWND> tops;
  for (win::Window* t : s.topLevels) tops.push_back(t->handle);
  for (HWND h : tops)
    if (win::FromHandle(h)) SendMessage(h, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
}

void OnActiveChanged() {
  UpdateNavigationBar();
  UpdateMenuBars();
}

void OnTitleChanged(HWND window) {
  if (window == GetActiveWindow()) UpdateNavigationBar();
  win::TopLevelsChanged();
}

}  // namespace

int Scaled(int pixels) { return pixels * win::S().dpi / 96; }

RECT WorkArea(bool menuBarBelow) {
  const win::State& s = win::S();
  RECT area{0, Scaled(kBarHeight), s.screen.width, s.screen.height};
  if (menuBarBelow) area.bottom -= Scaled(kBarHeight);
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

bool IsShellDialog(HWND window, DWORD* flags) {
  auto it = shellDialogs.find(window);
  if (it == shellDialogs.end() || !win::FromHandle(window)) return false;
  if (flags) *flags = it->second;
  return true;
}

bool BarsInUse() { return barsInUse; }

void UseBars() {
  if (barsInUse) return;
  barsInUse = true;
  UpdateNavigationBar();
}

std::u16string LowerText(const std::u16string& text) {
  std::u16string out = text;
  for (WCHAR& c : out)
    if (c >= u'A' && c <= u'Z') c = WCHAR(c + 32);
  return out;
}

}  // namespace platform::shell

using namespace platform::shell;
namespace win = platform::win;

BOOL SHInitDialog(SHINITDLGINFO* info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS) || !win::FromHandle(info->hDlg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD flags = info->dwFlags;
  shellDialogs[info->hDlg] = flags;
  UseBars();
  if ((flags & kSizing) && win::IsTopLevel(win::FromHandle(info->hDlg))) SizeToWorkArea(info->hDlg, flags);
  if (flags & SHIDIF_SIPDOWN) SHSipPreference(info->hDlg, SIP_FORCEDOWN);
  UpdateNavigationBar();
  UpdateMenuBars();
  return TRUE;
}

void platform::win::StartShellServices() {
  State& s = S();
  CreateNavigationBar();
  RegisterMenuBarClasses();
  RegisterInputPanelClass();
  s.screenTurned = OnScreenTurned;
  s.activeChanged = OnActiveChanged;
  s.titleChanged = OnTitleChanged;
  s.softKey = PressSoftKey;
  StartInstanceService();
  if (!shellReady) shellReady = CreateEvent(nullptr, TRUE, TRUE, u"SYSTEM/ShellAPIReady");
  if (shellReady) SetEvent(shellReady);
}

void platform::win::StopShellServices() {
  State& s = S();
  StopInstanceService();
  ReapChildren();
  s.screenTurned = nullptr;
  s.activeChanged = nullptr;
  s.titleChanged = nullptr;
  s.softKey = nullptr;
  ForgetInputPanel();
  ForgetMenuBars();
  if (HWND bar = NavigationBar()) DestroyWindow(bar);
  shellDialogs.clear();
  barsInUse = false;
  if (shellReady) CloseHandle(shellReady);
  shellReady = nullptr;
}
