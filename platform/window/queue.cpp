// The message queue: posting from any thread, sending across threads, retrieval in the
// platform's order (sent, posted, quit, input, paint, timers), dispatch, timers, input
// translation, key state and accelerators.
#include <algorithm>
#include <climits>

#include "platform/backends/backend.h"
#include "platform/system/clock.h"
#include "platform/window/internal.h"

namespace platform::win {
namespace {

std::condition_variable sentDone;  // signalled when a cross-thread call has been handled
int beeps = 0;                     // message beeps so far, for tests

void RunSentCalls() {
  State& s = S();
  for (;;) {
    SentCall* call = nullptr;
    {
      std::lock_guard<std::mutex> hold(s.queueLock);
      if (s.sent.empty()) return;
      call = s.sent.front();
      s.sent.pop_front();
    }
    LRESULT result = 0;
    if (call->work) result = call->work();
    else if (Window* w = FromHandle(call->window)) result = Send(w, call->message, call->wParam, call->lParam);
    {
      std::lock_guard<std::mutex> hold(s.queueLock);
      call->result = result;
      call->done = true;
    }
    sentDone.notify_all();
  }
}

bool InFilter(const MSG& m, HWND window, UINT low, UINT high) {
  if (window && m.hwnd != window && !IsChild(window, m.hwnd)) return false;
  if (low == 0 && high == 0) return true;
  return m.message >= low && m.message <= high;
}

// When the next timer the filter admits is due; -1 for none. A wait must not end for a
// timer its retrieval will not take, or it would spin.
int64_t NextTimerDue(HWND window = nullptr, UINT low = 0, UINT high = 0) {
  int64_t due = -1;
  for (const Timer& t : S().timers)
    if ((due < 0 || t.due < due) && InFilter(MSG{t.window, WM_TIMER, 0, 0, 0, POINT{0, 0}}, window, low, high))
      due = t.due;
  return due;
}

// The earliest due timer the filter admits.
bool TakeTimer(MSG* msg, bool remove, HWND window, UINT low, UINT high) {
  State& s = S();
  const int64_t now = platform::clock::NowMs();
  Timer* best = nullptr;
  for (Timer& t : s.timers)
    if (t.due <= now && (!best || t.due < best->due) &&
        InFilter(MSG{t.window, WM_TIMER, 0, 0, 0, POINT{0, 0}}, window, low, high))
      best = &t;
  if (!best) return false;
  *msg = MSG{best->window, WM_TIMER, best->id, LPARAM(best->proc), DWORD(now), POINT{0, 0}};
  if (remove) {
    best->due += best->period;
    if (best->due <= now) best->due = now + std::max<UINT>(best->period, 1);
  }
  return true;
}

bool DisabledOnTheWay(Window* w) {
  for (; w; w = w->parent)
    if (w->style & WS_DISABLED) return true;
  return false;
}

void PostToWindow(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (w) PostMessage(w->handle, message, wParam, lParam);
}

LPARAM ClientPoint(Window* w, int x, int y) {
  RECT c = ClientScreenRect(w);
  return MAKELPARAM(x - c.left, y - c.top);
}

WPARAM MouseKeys() {
  State& s = S();
  WPARAM k = s.pointerDown ? MK_LBUTTON : 0;
  if (s.keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (s.keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

void TranslatePointer(const InputEvent& e) {
  State& s = S();
  Window* target = s.capture;
  if (!target) target = FromHandle(WindowFromPoint(POINT{e.x, e.y}));
  if (e.type == InputEvent::PointerDown) s.pointerDown = true;
  if (e.type == InputEvent::PointerUp) s.pointerDown = false;
  s.pointerAt = POINT{e.x, e.y};
  if (!target) return;
  if (e.type == InputEvent::PointerDown) {
    if (DisabledOnTheWay(target)) {
      MessageBeep(MB_OK);
      return;
    }
    Window* top = TopLevelOf(target);
    const HWND handle = target->handle;  // activation may destroy it
    if (IsTopLevel(top) && top != s.active && !(top->exStyle & WS_EX_NOACTIVATE))
      ActivateWindow(top, WA_CLICKACTIVE);
    if (!FromHandle(handle)) return;
    PostToWindow(target, WM_LBUTTONDOWN, MouseKeys(), ClientPoint(target, e.x, e.y));
  } else if (e.type == InputEvent::PointerUp) {
    PostToWindow(target, WM_LBUTTONUP, MouseKeys(), ClientPoint(target, e.x, e.y));
  } else {
    PostToWindow(target, WM_MOUSEMOVE, MouseKeys(), ClientPoint(target, e.x, e.y));
  }
}

void TranslateKey(const InputEvent& e) {
  State& s = S();
  Window* target = s.focus ? s.focus : s.active;
  if (e.type == InputEvent::KeyDown) s.keys[e.key & 0xFF] |= 0x80;
  if (e.type == InputEvent::KeyUp) s.keys[e.key & 0xFF] &= 0x7F;
  if (e.type == InputEvent::KeyDown && (e.key == VK_F1 || e.key == VK_F2) && s.softKey && s.softKey(e.key)) return;
  if (!target) return;
  // The character a key types rides in the scan-code byte, for TranslateMessage.
  LPARAM info = 1 | (LPARAM(e.ch & 0xFF) << 16);
  if (e.type == InputEvent::KeyDown) PostToWindow(target, WM_KEYDOWN, e.key, info);
  else PostToWindow(target, WM_KEYUP, e.key, info | (LPARAM(3) << 30));
}

// The wheel reaches the window that holds the pointer (an open list) or the one under it;
// DefWindowProc hands it on to the parent, so a control inside a list scrolls the list.
void TranslateWheel(const InputEvent& e) {
  State& s = S();
  Window* target = s.capture ? s.capture : FromHandle(WindowFromPoint(POINT{e.x, e.y}));
  s.pointerAt = POINT{e.x, e.y};
  if (target) PostToWindow(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), WORD(short(e.delta * WHEEL_DELTA))),
                           MAKELPARAM(e.x, e.y));
}

}  // namespace

void Wake() {
  if (S().backend) S().backend->Wake();
}

void PushInput(const InputEvent& event) {
  {
    std::lock_guard<std::mutex> hold(S().queueLock);
    S().input.push_back(event);
  }
  if (!OnInterfaceThread()) Wake();
}

bool TakeInput(MSG*) {
  State& s = S();
  InputEvent e;
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    if (s.input.empty()) return false;
    e = s.input.front();
    s.input.pop_front();
  }
  switch (e.type) {
    case InputEvent::PointerDown:
    case InputEvent::PointerMove:
    case InputEvent::PointerUp: TranslatePointer(e); break;
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: TranslateKey(e); break;
    case InputEvent::Char:
      if (Window* target = s.focus ? s.focus : s.active) PostToWindow(target, WM_CHAR, e.ch, 1);
      break;
    case InputEvent::Wheel: TranslateWheel(e); break;
    case InputEvent::Rotate: TurnScreen(); break;
    case InputEvent::Quit: PostQuitMessage(0); break;
  }
  return true;
}

// One retrieval in the platform's order. `wait`: block until something arrives.
bool Retrieve(MSG* msg, HWND window, UINT low, UINT high, bool remove, bool wait) {
  State& s = S();
  for (;;) {
    RunSentCalls();
    {
      std::lock_guard<std::mutex> hold(s.queueLock);
      auto it = std::find_if(s.posted.begin(), s.posted.end(),
                             [&](const MSG& m) { return InFilter(m, window, low, high); });
      if (it != s.posted.end()) {
        *msg = *it;
        if (remove) s.posted.erase(it);
        return true;
      }
      if (s.quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(s.quitCode), 0, GetTickCount(), POINT{0, 0}};
        if (remove) s.quitPosted = false;
        return true;
      }
    }
    if (TakeInput(msg)) continue;
    // Paint and timers obey the filter as posted messages do: a filtered loop that
    // got a paint it cannot remove would spin, and one that got a timer would eat it.
    const bool paintAdmitted = (low == 0 && high == 0) || (WM_PAINT >= low && WM_PAINT <= high);
    Window* within = window ? FromHandle(window) : nullptr;
    if (Window* w = paintAdmitted && (within || !window) ? NextWindowToPaint(within) : nullptr) {
      *msg = MSG{w->handle, WM_PAINT, 0, 0, GetTickCount(), POINT{0, 0}};
      return true;
    }
    if (TakeTimer(msg, remove, window, low, high)) return true;
    if (!wait) {
      PresentScreen();
      return false;
    }
    PresentScreen();
    if (!s.backend) return false;
    s.backend->Wait(NextTimerDue(window, low, high));
  }
}

// Hands a call to the interface thread and waits until it has been handled.
LRESULT SendAcross(SentCall* call) {
  State& s = S();
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    if (!s.serving) return 0;  // nobody is left to handle it
    s.sent.push_back(call);
  }
  Wake();
  std::unique_lock<std::mutex> hold(s.queueLock);
  sentDone.wait(hold, [&] { return call->done; });
  return call->result;
}

LRESULT RunOnInterfaceThread(std::function<LRESULT()> work) {
  if (OnInterfaceThread()) return work();
  SentCall call{nullptr, 0, 0, 0, std::move(work)};
  return SendAcross(&call);
}

int BeepCount() { return beeps; }

void StartServing() {
  std::lock_guard<std::mutex> hold(S().queueLock);
  S().serving = true;
}

void StopServing() {
  State& s = S();
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    s.serving = false;
    // Threads still waiting for the interface thread get an answer of 0 instead of
    // waiting for ever.
    for (SentCall* call : s.sent) {
      call->result = 0;
      call->done = true;
    }
    s.sent.clear();
  }
  sentDone.notify_all();
}

void ResetQueue() {
  State& s = S();
  std::lock_guard<std::mutex> hold(s.queueLock);
  s.posted.clear();
  s.input.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.timers.clear();
  beeps = 0;
}

}  // namespace platform::win

using namespace platform::win;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (OnInterfaceThread()) return Send(FromHandle(window), message, wParam, lParam);
  SentCall call{window, message, wParam, lParam, nullptr};
  return SendAcross(&call);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    s.posted.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
  }
  if (!OnInterfaceThread()) Wake();
  return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  State& s = S();
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    s.quitPosted = true;
    s.quitCode = exitCode;
  }
  if (!OnInterfaceThread()) Wake();
}

BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!Retrieve(msg, window, filterMin, filterMax, true, true)) {
    *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, POINT{0, 0}};
    return FALSE;
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  return Retrieve(msg, window, filterMin, filterMax, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  State& s = S();
  {
    std::lock_guard<std::mutex> hold(s.queueLock);
    if (!s.posted.empty() || !s.input.empty() || !s.sent.empty() || s.quitPosted) return TRUE;
  }
  PresentScreen();
  if (s.backend) s.backend->Wait(NextTimerDue());
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WCHAR ch = WCHAR((msg->lParam >> 16) & 0xFF);
  if (!ch) return FALSE;
  PostMessage(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  Window* w = msg->hwnd ? FromHandle(msg->hwnd) : nullptr;
  if (msg->message == WM_TIMER && msg->lParam && (w || !msg->hwnd)) {
    // Timers without a window have nothing but their procedure.
    TIMERPROC proc = TIMERPROC(msg->lParam);
    proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), msg->time);
    return 0;
  }
  if (!w) return 0;
  if (msg->message == WM_PAINT) return DispatchPaint(w);
  return Send(w, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage() { return FALSE; }

BOOL MessageBeep(UINT) {
  ++beeps;
  return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  State& s = S();
  if (window && !FromHandle(window)) return 0;
  const int64_t due = platform::clock::NowMs() + std::max<UINT>(elapseMs, 1);
  for (Timer& t : s.timers)
    if (t.window == window && t.id == id && (window || id)) {
      t.period = std::max<UINT>(elapseMs, 1);
      t.due = due;
      t.proc = proc;
      return id ? id : 1;
    }
  if (!window) {
    // A timer without a window gets an id of its own unless it names one it has: the
    // returned id is what KillTimer takes.
    static UINT_PTR nextThreadTimer = 0;
    auto used = [&](UINT_PTR candidate) {
      return std::any_of(s.timers.begin(), s.timers.end(),
                         [&](const Timer& t) { return !t.window && t.id == candidate; });
    };
    do {
      if (++nextThreadTimer == 0) ++nextThreadTimer;
      id = nextThreadTimer;
    } while (used(id));
  }
  s.timers.push_back(Timer{window, id, std::max<UINT>(elapseMs, 1), due, proc});
  return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  // Like the platform, a WM_TIMER already waiting in the queue is not retracted; ours are
  // generated on retrieval, so none is.
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  return (S().keys[virtualKey & 0xFF] & 0x80) ? SHORT(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

namespace {
struct AcceleratorTable {
  std::vector<ACCEL> entries;
};
}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  auto* table = new AcceleratorTable;
  if (entries && count > 0) table->entries.assign(entries, entries + count);
  return reinterpret_cast<HACCEL>(table);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  delete reinterpret_cast<AcceleratorTable*>(table);
  return TRUE;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  auto* t = reinterpret_cast<AcceleratorTable*>(table);
  if (!t || !msg || !window) return 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
             alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : t->entries) {
    bool match;
    if (a.fVirt & FVIRTKEY) {
      match = (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == a.key &&
              ctrl == bool(a.fVirt & FCONTROL) && shift == bool(a.fVirt & FSHIFT) &&
              alt == bool(a.fVirt & FALT);
    } else {
      match = msg->message == WM_CHAR && msg->wParam == a.key;
    }
    if (match) {
      SendMessage(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}

HCURSOR LoadCursor(HINSTANCE, const WCHAR* name) {
  return reinterpret_cast<HCURSOR>(const_cast<WCHAR*>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  State& s = S();
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  if (s.backend) s.backend->SetBusy(cursor == LoadCursor(nullptr, IDC_WAIT));
  return old;
}
