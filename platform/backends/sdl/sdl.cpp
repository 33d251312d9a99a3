// The SDL2 back end: the device screen zoomed in a desktop window, pointer, keys and
// text as the platform's input, F5 or Ctrl+R to turn the screen, closing to quit.
// On X11 it sleeps on the display connection and a wake-up descriptor until input, a
// wake-up or the next timer, so that a timer tick costs no event pumping; elsewhere in
// SDL_WaitEventTimeout. It sends only the changed part of the screen to the window surface.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/system/device_root.h"
#include "platform/window/internal.h"

namespace platform::backend {
namespace {

using win::InputEvent;

struct KeyMap {
  SDL_Keycode sdl;
  UINT key;
  WCHAR ch;  // the character the key types; letters come as text input instead
};

const KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN, u'\r'}, {SDLK_KP_ENTER, VK_RETURN, u'\r'}, {SDLK_ESCAPE, VK_ESCAPE, 27},
    {SDLK_BACKSPACE, VK_BACK, 8},    {SDLK_TAB, VK_TAB, u'\t'},         {SDLK_SPACE, VK_SPACE, 0},
    {SDLK_UP, VK_UP, 0},             {SDLK_DOWN, VK_DOWN, 0},           {SDLK_LEFT, VK_LEFT, 0},
    {SDLK_RIGHT, VK_RIGHT, 0},       {SDLK_HOME, VK_HOME, 0},           {SDLK_END, VK_END, 0},
    {SDLK_PAGEUP, VK_PRIOR, 0},      {SDLK_PAGEDOWN, VK_NEXT, 0},       {SDLK_DELETE, VK_DELETE, 0},
    {SDLK_LCTRL, VK_CONTROL, 0},     {SDLK_RCTRL, VK_CONTROL, 0},       {SDLK_LSHIFT, VK_SHIFT, 0},
    {SDLK_RSHIFT, VK_SHIFT, 0},      {SDLK_F1, VK_F1, 0},               {SDLK_F2, VK_F2, 0},
    {SDLK_F4, VK_F4, 0},
    {SDLK_LALT, VK_MENU, 0},         {SDLK_RALT, VK_MENU, 0},
};

// Ends a wait early from any thread, and from a signal handler: an eventfd the wait watches.
int wakeFd = -1;
std::atomic<bool> quitSignalled{false};

extern "C" void QuitOnSignal(int) {
  quitSignalled = true;
  const uint64_t one = 1;
  if (wakeFd >= 0) (void)!::write(wakeFd, &one, sizeof one);
}

// SDL turns an interrupt or a termination into a quit only when its events are pumped;
// the wait on the connection pumps only when the display has something, so on X11 these
// signals wake the wait themselves. Like SDL's, they take only signals left at their
// default: an ignored one stays ignored.
void QuitOnSignals() {
  for (int s : {SIGINT, SIGTERM}) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction quit {};
    quit.sa_handler = QuitOnSignal;
    quit.sa_flags = SA_RESTART;  // as SDL's: other threads' reads and writes go on
    sigemptyset(&quit.sa_mask);
    sigaction(s, &quit, nullptr);
  }
}

bool VirtualKey(SDL_Keycode code, UINT* key, WCHAR* ch) {
  for (const KeyMap& k : kKeys)
    if (k.sdl == code) { *key = k.key; *ch = k.ch; return true; }
  if (code >= SDLK_a && code <= SDLK_z) { *key = UINT('A' + (code - SDLK_a)); *ch = 0; return true; }
  if (code >= SDLK_0 && code <= SDLK_9) { *key = UINT('0' + (code - SDLK_0)); *ch = 0; return true; }
  return false;
}

class Sdl : public Backend {
 public:
  Sdl(int width, int height, int zoom, const char* title)
      : title_(title), width_(width), height_(height), zoom_(zoom) {
    wakeEvent_ = SDL_RegisterEvents(1);
  }

  ~Sdl() override {
    if (busyCursor_) SDL_FreeCursor(busyCursor_);
    ForgetImage();
    if (gc_) XFreeGC(display_, gc_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void Wait(int64_t deadlineMs) override {
    int timeout = -1;
    if (deadlineMs >= 0) timeout = int(std::clamp<int64_t>(deadlineMs - clock::NowMs(), 0, 1 << 30));
    if (display_) {
      WaitOnConnection(timeout);
    } else {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, timeout)) {
        Handle(event);
        while (SDL_PollEvent(&event)) Handle(event);
      }
    }
    if (quitSignalled.exchange(false)) win::PushInput(InputEvent{InputEvent::Quit});
  }

  // Both ways, so that a wait of either kind ends.
  void Wake() override {
    const uint64_t one = 1;
    (void)!::write(wakeFd, &one, sizeof one);
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

  void Present(const gdi::Surface& screen, const RECT& damage) override {
    if (!MakeWindow()) return;
    RECT changed = Changed(screen, damage);
    if (RectEmpty(changed)) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target || target->format->BytesPerPixel != 4) return;
    SDL_LockSurface(target);
    const SDL_PixelFormat* format = target->format;
    // The usual X11 surface holds 0x00RRGGBB already: then a pixel is copied as it is.
    const bool same = format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 && format->Bmask == 0xFF;
    // Only the changed span of each row is converted; the display gets their bounding box.
    for (const RECT& span : spans_) {
      const int top = int(span.top) * zoom_;
      if (top >= target->h) break;
      const int left = int(span.left) * zoom_;
      const int right = std::min(int(span.right) * zoom_, target->w);
      const uint32_t* from = &screen.pixels[size_t(span.top) * size_t(screen.width)];
      auto* first = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(top) * size_t(target->pitch));
      WidenSpan(from, span.left, span.right, first, target->w, format, same);
      // The other rows of a zoomed pixel row are copies of the first.
      for (int zy = 1; zy < zoom_ && top + zy < target->h; ++zy)
        std::memcpy(reinterpret_cast<uint8_t*>(first) + size_t(zy) * size_t(target->pitch) + size_t(left) * 4,
                    first + left, size_t(right - left) * 4);
    }
    SDL_UnlockSurface(target);
    std::vector<SDL_Rect>& rects = Rectangles(changed);
    if (!PutSmall(target, rects)) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    if (!firstShown_) ReportFirstFrame();
  }

  bool SendsOnlyChanges() const override { return true; }

  void ScreenChanged(int width, int height) override {
    width_ = width;
    height_ = height;
    if (window_) SDL_SetWindowSize(window_, width * zoom_, height * zoom_);
    shown_.clear();
  }

  // The wait cursor is made when first needed: each system cursor is a round trip to the
  // X server, and the first frame should not wait for one that may never be shown.
  void SetBusy(bool busy) override {
    if (busy && !busyCursor_) busyCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_SetCursor(busy && busyCursor_ ? busyCursor_ : SDL_GetDefaultCursor());
  }
  void BringToFront() override {
    if (window_) SDL_RaiseWindow(window_);
  }

  // The first icon offered is the window's; kept until the window is made.
  void SetIcon(int width, int height, const std::vector<uint32_t>& argb) override {
    if (!icon_.empty() || width <= 0 || height <= 0 || argb.size() < size_t(width) * size_t(height)) return;
    iconWidth_ = width;
    iconHeight_ = height;
    icon_.assign(argb.begin(), argb.begin() + ptrdiff_t(size_t(width) * size_t(height)));
    ShowIcon();
  }

 private:
  // Writes screen pixels [left, right) of a row into the first of its zoomed rows of the
  // window, `width` pixels wide, each pixel zoom_ times.
  void WidenSpan(const uint32_t* from, LONG left, LONG right, uint32_t* to, int width, const SDL_PixelFormat* format,
                 bool same) const {
    uint32_t source = ~from[left], mapped = 0;
    auto map = [&](uint32_t p) {
      if (p != source) {
        source = p;
        mapped = same ? (p & 0xFFFFFF) | format->Amask : SDL_MapRGB(format, Uint8(p >> 16), Uint8(p >> 8), Uint8(p));
      }
      return mapped;
    };
    // The window's default zoom, away from its right edge: two pixels for each, no edge test.
    LONG x = left;
    if (zoom_ == 2)
      for (; x < right && 2 * int(x) + 2 <= width; ++x) to[2 * x] = to[2 * x + 1] = map(from[x]);
    for (; x < right; ++x) {
      const uint32_t pixel = map(from[x]);
      const int column = int(x) * zoom_;
      for (int zx = 0; zx < zoom_ && column + zx < width; ++zx) to[column + zx] = pixel;
    }
  }

  // Sleeps on the display connection and the wake-up descriptor. Events are pumped when
  // the display sent some (or already had), after a wake-up or a signal, and now and then
  // for SDL's periodic duties (keeping the screen saver off); a timer's deadline alone
  // pumps nothing.
  void WaitOnConnection(int timeout) {
    SDL_Event event;
    // Right after our flush, with no request since, there is nothing to send and what the
    // display sent was read: the events already queued tell all. Else XPending flushes
    // and reads.
    const bool justFlushed = flushedBefore_ != 0 && NextRequest(display_) == flushedBefore_;
    flushedBefore_ = 0;
    bool pump = SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
                (justFlushed ? XEventsQueued(display_, QueuedAlready) : XPending(display_)) > 0;
    if (!pump) {
      pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd, POLLIN, 0}};
      const int ready = ::poll(watched, 2, timeout);
      uint64_t count;
      if (watched[1].revents & POLLIN) (void)!::read(wakeFd, &count, sizeof count);
      pump = ready != 0 || SDL_GetTicks64() - lastPumpMs_ >= kPumpAtLeastEveryMs;
    }
    if (!pump) return;
    lastPumpMs_ = SDL_GetTicks64();
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
  }

  // The X11 connection of the window, once it is made: the wait sleeps on it.
  void FindConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11 || wakeFd < 0) return;
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
  }

  // A small update goes to the display as plain image requests, which the server takes
  // without a round trip; SDL's own (shared memory, then waiting for the server to have
  // read it) serves large ones, for which sending the pixels would cost more than the wait.
  bool PutSmall(SDL_Surface* target, std::vector<SDL_Rect>& rects) {
    constexpr size_t kMostBytes = 64 * 1024;
    size_t bytes = 0;
    for (const SDL_Rect& r : rects) bytes += size_t(r.w) * size_t(r.h) * 4;
    if (!display_ || bytes > kMostBytes || !ImageOver(target)) return false;
    // The largest last: a request too large for Xlib's buffer is written at once, with what
    // the buffer holds, so that the display is woken once for all of them.
    std::sort(rects.begin(), rects.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.w * a.h < b.w * b.h; });
    for (const SDL_Rect& r : rects)
      XPutImage(display_, xwindow_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h));
    XFlush(display_);  // which also reads what the display sent
    flushedBefore_ = NextRequest(display_);
    return true;
  }

  // An X image over the window surface's own pixels (made again when SDL makes a new
  // surface, as after a turn); false when the window's visual does not take them as they are.
  bool ImageOver(SDL_Surface* target) {
    if (image_ && image_->data == target->pixels && image_->width == target->w && image_->height == target->h)
      return true;
    ForgetImage();
    if (!visual_) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, xwindow_, &attributes)) return false;
      visual_ = attributes.visual;
      depth_ = attributes.depth;
    }
    const SDL_PixelFormat* f = target->format;
    if (!visual_ || (depth_ != 24 && depth_ != 32) || f->BitsPerPixel != 32 || f->Rmask != visual_->red_mask ||
        f->Gmask != visual_->green_mask || f->Bmask != visual_->blue_mask)
      return false;
    if (!gc_) gc_ = XCreateGC(display_, xwindow_, 0, nullptr);
    image_ = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, static_cast<char*>(target->pixels),
                          unsigned(target->w), unsigned(target->h), 32, target->pitch);
    if (!image_) return false;
    image_->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    return true;
  }

  // The image's pixels are SDL's: they go with the surface, not with the image.
  void ForgetImage() {
    if (!image_) return;
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }

  // For measuring start-up (bench/measure_idle.sh): with WENDARO_LAUNCH_NS set to the
  // real-time clock's nanoseconds at launch, the first frame tells how long it took.
  void ReportFirstFrame() {
    firstShown_ = true;
    const char* launch = std::getenv("WENDARO_LAUNCH_NS");
    if (!launch || !*launch) return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    std::fprintf(stderr, "first frame %.1f ms after launch\n", double(nowNs - std::atoll(launch)) / 1e6);
  }

  // The desktop window is made when there is a first frame to show, not at start: a
  // second start that only hands over to the running copy never maps a window of its
  // own, and so takes neither the screen nor the keyboard focus from it.
  bool MakeWindow() {
    if (window_ || failed_) return window_ != nullptr;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_ * zoom_,
                               height_ * zoom_, 0);
    if (!window_) {
      failed_ = true;
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      win::PushInput(InputEvent{InputEvent::Quit});
      return false;
    }
    FindConnection();
    ShowIcon();
    return true;
  }

  void ShowIcon() {
    if (!window_ || iconSet_ || icon_.empty()) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), iconWidth_, iconHeight_, 32, iconWidth_ * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    iconSet_ = true;
  }

  // What the display copies, zoomed: the rows' changed spans, those of neighbouring rows
  // that start and end near each other merged, so that a hand moving across a face sends
  // the strip it swept rather than the box around it. Too many pieces: the bounding box.
  std::vector<SDL_Rect>& Rectangles(const RECT& box) {
    constexpr LONG kNear = 16;
    constexpr size_t kMostPieces = 32;
    auto zoomed = [&](const RECT& r) {
      return SDL_Rect{int(r.left) * zoom_, int(r.top) * zoom_, int(r.right - r.left) * zoom_,
                      int(r.bottom - r.top) * zoom_};
    };
    rects_.clear();
    RECT piece{0, 0, 0, 0};
    for (const RECT& span : spans_) {
      if (!RectEmpty(piece) && span.top == piece.bottom && std::abs(span.left - piece.left) <= kNear &&
          std::abs(span.right - piece.right) <= kNear) {
        piece = RectUnion(piece, span);
        continue;
      }
      if (!RectEmpty(piece)) rects_.push_back(zoomed(piece));
      piece = span;
    }
    if (!RectEmpty(piece)) rects_.push_back(zoomed(piece));
    if (rects_.size() > kMostPieces) rects_.assign(1, zoomed(box));
    return rects_;
  }

  // The part of `damage` whose pixels differ from what the window shows now; updates the copy.
  RECT Changed(const gdi::Surface& screen, const RECT& damage) {
    if (shown_.size() != screen.pixels.size() || showWhole_) {
      shown_ = screen.pixels;
      showWhole_ = false;
      spans_.clear();
      for (LONG y = 0; y < screen.height; ++y) spans_.push_back(RECT{0, y, screen.width, y + 1});
      return RECT{0, 0, screen.width, screen.height};
    }
    spans_.clear();
    RECT box{0, 0, 0, 0};
    const LONG width = damage.right - damage.left;
    if (width <= 0) return box;
    // Rows that only copies changed say where; the others are compared with the copy.
    const bool rowsKnown = screen.rowChanges.size() == size_t(screen.height);
    for (LONG y = damage.top; y < damage.bottom; ++y) {
      const size_t row = size_t(y) * size_t(screen.width);
      if (rowsKnown && !screen.rowChanges[size_t(y)].drawn) {
        const gdi::RowChange& change = screen.rowChanges[size_t(y)];
        if (change.left == change.right) continue;
        std::memcpy(&shown_[row + size_t(change.left)], &screen.pixels[row + size_t(change.left)],
                    size_t(change.right - change.left) * 4);
        spans_.push_back(RECT{change.left, y, change.right, y + 1});
      } else {
        LONG first, last;
        if (!gdi::CopyChangedPixels(&shown_[row + size_t(damage.left)], &screen.pixels[row + size_t(damage.left)],
                                    width, &first, &last))
          continue;
        spans_.push_back(RECT{damage.left + first, y, damage.left + last + 1, y + 1});
      }
      box = RectUnion(box, spans_.back());
    }
    return box;
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        win::PushInput(InputEvent{InputEvent::Quit});
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          showWhole_ = true;
          win::S().screen.AddDamage(RECT{0, 0, win::S().screen.width, win::S().screen.height});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
          win::PushInput(InputEvent{event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown : InputEvent::PointerUp,
                                    event.button.x / zoom_, event.button.y / zoom_});
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK)
          win::PushInput(InputEvent{InputEvent::PointerMove, event.motion.x / zoom_, event.motion.y / zoom_});
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const int clicks = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        InputEvent wheel{InputEvent::Wheel, x / zoom_, y / zoom_};
        wheel.delta = clicks;
        if (clicks) win::PushInput(wheel);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Key(event.key, event.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT: {
        std::u16string text = device::Utf16FromUtf8(event.text.text);
        for (WCHAR c : text) win::PushInput(InputEvent{InputEvent::Char, 0, 0, 0, c});
        break;
      }
      default:
        break;
    }
  }

  void Key(const SDL_KeyboardEvent& key, bool down) {
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (down && (key.keysym.sym == SDLK_F5 || (ctrl && key.keysym.sym == SDLK_r))) {
      win::PushInput(InputEvent{InputEvent::Rotate});
      return;
    }
    UINT vk;
    WCHAR ch;
    if (!VirtualKey(key.keysym.sym, &vk, &ch)) return;
    win::PushInput(InputEvent{down ? InputEvent::KeyDown : InputEvent::KeyUp, 0, 0, vk, down ? ch : WCHAR(0)});
  }

  std::string title_;             // the window's, the program's name on the desktop
  SDL_Window* window_ = nullptr;  // made at the first frame
  bool failed_ = false;           // making it failed: the program is told to quit
  int width_, height_;            // the device screen, for the window's size
  int zoom_;
  Uint32 wakeEvent_;              // the event type that ends SDL's wait early
  Display* display_ = nullptr;    // the window's X11 connection, waited on; else SDL waits
  ::Window xwindow_ = 0;          // the window there
  GC gc_ = nullptr;               // for small updates sent as images
  XImage* image_ = nullptr;       // over the window surface's pixels
  Visual* visual_ = nullptr;      // the window's, once asked for
  int depth_ = 0;
  Uint64 lastPumpMs_ = 0;         // SDL's ticks at the latest pump of its events
  unsigned long flushedBefore_ = 0;  // the next request's number after our latest flush, 0 for none
  static constexpr Uint64 kPumpAtLeastEveryMs = 10000;
  SDL_Cursor* busyCursor_ = nullptr;  // the wait cursor, once it was asked for; else SDL's arrow
  std::vector<uint32_t> shown_;   // what the window shows, to send only real changes
  std::vector<RECT> spans_;       // the changed part of each row of the latest present
  std::vector<SDL_Rect> rects_;   // those spans merged and zoomed, as Rectangles makes them
  bool showWhole_ = true;         // the next present sends everything
  bool firstShown_ = false;       // the first frame went to the display
  bool iconSet_ = false;          // the window shows the program's icon
  std::vector<uint32_t> icon_;    // that icon, 0xAARRGGBB, offered before the window was made
  int iconWidth_ = 0, iconHeight_ = 0;
};

// SDL falls back to drivers that draw into memory when no display opens; those show
// nothing to anyone, so they count only when the user asked for them by name.
bool ShowsAWindow() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

// The name of this program's executable file, such as "wendaro".
std::string ProgramFileName() {
  const std::string path = device::ExecutablePath();
  return path.substr(path.rfind('/') + 1);
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Backend> CreateSdl(const Options& options, const char* title) {
  if (!DisplayNamed()) {
    std::fprintf(stderr, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    return nullptr;
  }
  // Without this SDL backs the window surface with a GL texture: on a machine without a
  // GPU that loads a software GL stack with a thread per core, ~100 MiB, and costs a
  // full-window upload per present. The plain X11 surface sends only the changed rects.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // The window's class is the program's name, by which the desktop groups its windows and
  // its menu entry (StartupWMClass) finds them; SDL reads it when it opens the display.
  const std::string name = ProgramFileName();
  if (!name.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
  }
  // Opening the display here tells at once when there is none; the window itself comes
  // with the first frame.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return nullptr;
  }
  if (!ShowsAWindow()) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "no display: cannot open %s\n", display && *display ? display : "the Wayland display");
    SDL_Quit();
    return nullptr;
  }
  if (wakeFd < 0) wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (wakeFd >= 0 && driver && std::strcmp(driver, "x11") == 0) QuitOnSignals();
  return std::make_unique<Sdl>(options.width, options.height, options.zoom, title);
}

}  // namespace platform::backend
