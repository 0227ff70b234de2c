#include "platform/window.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/formview.h"
#include "platform/input.h"
#include "platform/png.h"
#include "platform/surface.h"

namespace wingraph::window {

namespace {

using detail::picture;
using detail::surface;
using detail::paletteVersion;
constexpr auto kFrame = std::chrono::milliseconds(25);  // 40 frames per second
// Showing whole pictures, the window shows the surface as it stands instead
// once the drawing thread has worked this long without finishing a sweep: a
// slow sweep is watched being drawn, a paused program (which polls on) is
// seen as it stands. Its own processor time counts, not the wall clock, so a
// loaded machine that leaves it unrun for a moment shows no half sweep.
constexpr auto kPictureWork = std::chrono::milliseconds(100);
// ... or once this long has passed on the wall clock: a drawing thread that
// waits (for Enter on the console) uses no processor time at all.
constexpr auto kPictureWait = std::chrono::seconds(1);

// Processor time of the drawing thread; the wall clock when it is unknown.
std::chrono::nanoseconds DrawingTime() {
  timespec t{};
  if (!picture.haveDrawingClock || clock_gettime(picture.drawingClock, &t) != 0)
    return std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

struct GraphWindow {
  SDL_Window* window = nullptr;
  SDL_Surface* indexed = nullptr;  // wraps surface.pixels
  SDL_Surface* whole = nullptr;    // wraps picture.pixels
  bool exposed = false;
  unsigned paletteSeen = 0;  // paletteVersion when the colours were taken
  bool showingPicture = false;  // the window shows a picture, not the surface
  bool asked = false;           // a picture has been asked for since the last one
  std::chrono::steady_clock::time_point wantedSince;
  std::chrono::nanoseconds workedSince{0};  // DrawingTime() when a picture was asked for
};

struct FormWindow {
  SDL_Window* window = nullptr;
  forms::Form* form = nullptr;
  std::vector<std::uint8_t> rgb;
  int pressed = -1;  // button held down by the mouse
  bool dirty = true;
};

// The platform thread and the work other threads hand to it.
class Platform {
 public:
  // Starts the thread and SDL video on it (once); false when video fails.
  bool Start() {
    std::unique_lock<std::mutex> guard(startLock_);
    if (thread_) return videoOk_;
    if (wakePipe_[0] < 0 && pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0)
      wakePipe_[0] = wakePipe_[1] = -1;
    std::promise<bool> started;
    std::future<bool> ok = started.get_future();
    thread_ = new std::thread([this, &started] { Main(started); });
    videoOk_ = ok.get();
    if (!videoOk_) {
      // No video now (no display, say); a later call may try again.
      thread_->join();
      delete thread_;
      thread_ = nullptr;
    } else {
      std::atexit([] { Instance().Stop(); });
    }
    return videoOk_;
  }

  bool Running() const { return running_ && !lost_; }
  bool Lost() const { return lost_; }
  long CloseRequests() const { return closeRequests_; }
  long Enters() const { return enters_; }
  int WakeFd() const { return wakePipe_[0]; }

  // Runs `work` on the platform thread and waits for it; false when the
  // thread is not running or the display is lost, before or meanwhile (the
  // thread then never runs anything again, so `work` cannot outlive us).
  bool Call(const std::function<void()>& work) {
    bool done = false;
    if (!Post([&] {
          work();
          {
            std::lock_guard<std::mutex> guard(stateLock_);
            done = true;
          }
          stateCv_.notify_all();
        }))
      return false;
    std::unique_lock<std::mutex> guard(stateLock_);
    stateCv_.wait(guard, [&] { return done || lost_; });
    return done;
  }

  // Hands work over; false once the thread has stopped taking any, so that
  // nothing handed over is left undone. The thread finds it within a frame:
  // waking it through SDL would make this thread talk to the X server, and
  // only the platform thread may ever meet a lost connection.
  bool Post(std::function<void()> work) {
    std::lock_guard<std::mutex> guard(queueLock_);
    if (!accepting_) return false;
    queue_.push_back(std::move(work));
    return true;
  }

  // Ends the thread (from an exit procedure). Nothing to wait for once the
  // display is lost: the thread has stopped where it was.
  void Stop() {
    if (!running_) return;
    quit_ = true;
    if (!thread_ || thread_->get_id() == std::this_thread::get_id()) return;
    {
      std::unique_lock<std::mutex> guard(stateLock_);
      stateCv_.wait(guard, [&] { return finished_ || lost_; });
      if (!finished_) return;
    }
    if (thread_->joinable()) thread_->join();
  }

  // The connection to the display is gone. Called by Xlib on the thread that
  // met it, which is always the platform thread. It records the loss and
  // wakes every wait of the other threads; then it stops here for good, since
  // Xlib would end the process if it returned, and the thread would only
  // meet the dead connection again. The thread that runs the program sees
  // the loss at its next poll and ends the program in order; the process
  // ending takes this thread with it.
  static int DisplayGone(Display*) {
    Platform& p = Instance();
    if (std::this_thread::get_id() != p.platformId_) return 0;  // Xlib ends the process
    p.Lose();
    for (;;) pause();
  }

  void Lose() {
    if (lost_.exchange(true)) return;
    {
      std::lock_guard<std::mutex> guard(queueLock_);
      accepting_ = false;
    }
    {
      std::lock_guard<std::mutex> guard(stateLock_);
    }
    stateCv_.notify_all();
    input::Abandon();
    forms::Application::Terminate();
    Wake();
  }

  // Wakes a wait for the console (WaitForConsoleLine).
  void Wake() {
    const char byte = 1;
    // A full pipe holds a wake-up already.
    if (wakePipe_[1] >= 0 && write(wakePipe_[1], &byte, 1) < 0) return;
  }

  GraphWindow graph;
  FormWindow form;
  SDL_AudioDeviceID audio = 0;
  bool audioTried = false;

  static Platform& Instance() {
    static Platform* p = new Platform;  // lives to the very end of the program
    return *p;
  }

 private:
  void Main(std::promise<bool>& started) {
    // Xlib's default error handler ends the process on any error the server
    // reports about one request, such as an event sent to a window that has
    // just been destroyed. Such an error leaves the program's own windows
    // intact, so it is ignored; SDL puts this handler back after its own
    // temporary ones. A lost connection is DisplayGone's.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    platformId_ = std::this_thread::get_id();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window surfaces go straight to the window system (XShm on X11):
    // an accelerated framebuffer would bring up OpenGL for a plain copy and
    // make SDL replace the window it has just shown.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A write to the window system's connection after its server has gone
    // would end the process by SIGPIPE before Xlib could report the loss;
    // ignored, the write fails and DisplayGone takes the loss as it should.
    std::signal(SIGPIPE, SIG_IGN);
    if (!InitVideo()) {
      started.set_value(false);
      return;
    }
    // After SDL's start-up, which may put handlers of its own.
    XSetIOErrorHandler(DisplayGone);
    running_ = true;
    {
      std::lock_guard<std::mutex> guard(queueLock_);
      accepting_ = true;
    }
    started.set_value(true);
    auto nextFrame = std::chrono::steady_clock::now();
    auto nextFullFrame = nextFrame;
    while (!quit_) {
      RunQueued();
      // Sleep until the next frame is due; work handed over wakes us early.
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
          nextFrame - std::chrono::steady_clock::now());
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, std::clamp<int>(int(wait.count()), 1, 25))) {
        Handle(e);
        while (SDL_PollEvent(&e)) Handle(e);
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= nextFrame) {
        // Once a second the whole surface goes out again, whatever the window
        // system may have lost on the way.
        if (now >= nextFullFrame) {
          graph.exposed = true;
          nextFullFrame = now + std::chrono::seconds(1);
        }
        PresentGraph();
        PresentForm();
        nextFrame = now + kFrame;
      }
    }
    {
      std::lock_guard<std::mutex> guard(queueLock_);
      accepting_ = false;
    }
    RunQueued();
    DestroyGraph();
    DestroyForm();
    if (audio) SDL_CloseAudioDevice(audio);
    running_ = false;
    {
      std::lock_guard<std::mutex> guard(stateLock_);
      finished_ = true;
    }
    stateCv_.notify_all();
    // No SDL_Quit: the thread ends only as the program ends, and SDL_Quit
    // would unload the X libraries it opened while their allocations are
    // still owned by the connection the process is about to drop anyway.
  }

  // A desktop video system only: left to itself SDL falls back to an
  // invisible offscreen driver when there is no display, and the program
  // would run with nothing on the screen. SDL_VIDEODRIVER still overrides.
  static bool InitVideo() {
    for (const char* driver : {"x11", "wayland"}) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    return false;
  }

  void RunQueued() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> guard(queueLock_);
      work.swap(queue_);
    }
    for (auto& w : work) w();
  }

 public:
  // The drawing's lock is never held across a call that reaches the display:
  // a connection lost there would stop this thread with the lock held.
  void DestroyGraph() {
    const GraphWindow gone = graph;
    graph = GraphWindow{};
    {
      const auto guard = detail::Lock();
      picture.wanted = false;
      picture.ready = false;
      picture.pixels.clear();
    }
    if (gone.whole) SDL_FreeSurface(gone.whole);
    if (gone.indexed) SDL_FreeSurface(gone.indexed);
    if (gone.window) SDL_DestroyWindow(gone.window);
  }

  void DestroyForm() {
    if (form.window) SDL_DestroyWindow(form.window);
    form = FormWindow{};
  }

  void PresentGraph() {
    if (!graph.window) return;
    SDL_Surface* target = SDL_GetWindowSurface(graph.window);
    if (!target) return;
    if (const unsigned v = paletteVersion.load(); v != graph.paletteSeen) {
      graph.paletteSeen = v;
      TakePalette();
      graph.exposed = true;
    }
    if (GetPresentation() != Presentation::WholePictures) {
      // A picture asked for now would be stale when whole pictures are
      // shown again.
      picture.wanted = false;
      graph.asked = false;
    } else {
      // The picture buffer changes hands through the two flags: the drawing
      // copies into it only after `wanted`, the window reads it only after
      // `ready`, and `wanted` is raised again only once the window is done
      // with it. So neither holds the drawing's lock for the other.
      const auto now = std::chrono::steady_clock::now();
      const bool presented = picture.ready.exchange(false);
      if (presented) PresentPicture(target);
      if (presented || !graph.asked) {
        graph.asked = true;
        graph.wantedSince = now;
        graph.workedSince = DrawingTime();
        picture.wanted = true;
      }
      if (presented) return;
      if (DrawingTime() - graph.workedSince < kPictureWork &&
          now - graph.wantedSince < kPictureWait)
        return;
    }
    if (graph.showingPicture) {
      // The surface has moved on from the picture everywhere, not only where
      // it was drawn on since the last present.
      graph.exposed = true;
      graph.showingPicture = false;
    }
    detail::Rect r;
    {
      const auto guard = detail::Lock();
      r = graph.exposed ? surface.Bounds() : surface.TakeDirty();
      if (graph.exposed) surface.TakeDirty();
      graph.exposed = false;
      if (r.Empty()) return;
      SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1};
      SDL_Rect dst = rect;
      SDL_BlitSurface(graph.indexed, &rect, target, &dst);
    }
    SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1};
    SDL_UpdateWindowSurfaceRects(graph.window, &rect, 1);
  }

  void TakePalette() {
    SDL_Color colours[16];
    for (int i = 0; i < 16; ++i) {
      const RGB c = PaletteColour(i);
      colours[i] = SDL_Color{c.r, c.g, c.b, 255};
    }
    if (graph.indexed) SDL_SetPaletteColors(graph.indexed->format->palette, colours, 0, 16);
    if (graph.whole) SDL_SetPaletteColors(graph.whole->format->palette, colours, 0, 16);
  }

  void PresentPicture(SDL_Surface* target) {
    if (!graph.whole) return;
    {
      const auto guard = detail::Lock();
      surface.TakeDirty();
    }
    SDL_BlitSurface(graph.whole, nullptr, target, nullptr);
    graph.exposed = false;
    graph.showingPicture = true;
    SDL_UpdateWindowSurface(graph.window);
    ++picture.shown;
  }

  void PresentForm() {
    if (!form.window || !form.form || !form.dirty) return;
    form.dirty = false;
    forms::detail::Paint(*form.form, form.pressed, form.rgb);
    SDL_Surface* target = SDL_GetWindowSurface(form.window);
    if (!target) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        form.rgb.data(), form.form->Width(), form.form->Height(), 24, form.form->Width() * 3,
        SDL_PIXELFORMAT_RGB24);
    if (!src) return;
    SDL_BlitSurface(src, nullptr, target, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(form.window);
  }

 private:
  static int Buttons(Uint32 sdlState) {
    int b = 0;
    if (sdlState & SDL_BUTTON_LMASK) b |= MouseButtonLeft;
    if (sdlState & SDL_BUTTON_RMASK) b |= MouseButtonRight;
    if (sdlState & SDL_BUTTON_MMASK) b |= MouseButtonMiddle;
    return b;
  }

  static int Button(Uint8 sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT: return MouseButtonLeft;
      case SDL_BUTTON_RIGHT: return MouseButtonRight;
      case SDL_BUTTON_MIDDLE: return MouseButtonMiddle;
      default: return 0;
    }
  }

  bool IsGraph(Uint32 windowId) const {
    return graph.window && SDL_GetWindowID(graph.window) == windowId;
  }
  bool IsForm(Uint32 windowId) const {
    return form.window && SDL_GetWindowID(form.window) == windowId;
  }

  static bool Extended(SDL_Keycode sym, headless::Key& key) {
    using K = headless::Key;
    switch (sym) {
      case SDLK_UP: case SDLK_KP_8: key = K::Up; return sym == SDLK_UP || !(SDL_GetModState() & KMOD_NUM);
      case SDLK_DOWN: case SDLK_KP_2: key = K::Down; return sym == SDLK_DOWN || !(SDL_GetModState() & KMOD_NUM);
      case SDLK_LEFT: case SDLK_KP_4: key = K::Left; return sym == SDLK_LEFT || !(SDL_GetModState() & KMOD_NUM);
      case SDLK_RIGHT: case SDLK_KP_6: key = K::Right; return sym == SDLK_RIGHT || !(SDL_GetModState() & KMOD_NUM);
      case SDLK_PAGEUP: key = K::PageUp; return true;
      case SDLK_PAGEDOWN: key = K::PageDown; return true;
      case SDLK_HOME: key = K::Home; return true;
      case SDLK_END: key = K::End; return true;
      case SDLK_INSERT: key = K::Insert; return true;
      case SDLK_DELETE: key = K::Delete; return true;
      case SDLK_KP_9: key = K::PageUp; return !(SDL_GetModState() & KMOD_NUM);
      case SDLK_KP_3: key = K::PageDown; return !(SDL_GetModState() & KMOD_NUM);
      case SDLK_KP_7: key = K::Home; return !(SDL_GetModState() & KMOD_NUM);
      case SDLK_KP_1: key = K::End; return !(SDL_GetModState() & KMOD_NUM);
      case SDLK_KP_0: key = K::Insert; return !(SDL_GetModState() & KMOD_NUM);
      case SDLK_KP_PERIOD: key = K::Delete; return !(SDL_GetModState() & KMOD_NUM);
      case SDLK_F11: key = K::F11; return true;
      case SDLK_F12: key = K::F12; return true;
      case SDLK_RETURN: case SDLK_KP_ENTER: key = K::Enter; return true;
      case SDLK_ESCAPE: key = K::Escape; return true;
      case SDLK_BACKSPACE: key = K::Backspace; return true;
      case SDLK_TAB: key = K::Tab; return true;
      default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
      key = static_cast<K>(static_cast<int>(K::F1) + (sym - SDLK_F1));
      return true;
    }
    return false;
  }

  void HandleGraph(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN: {
        const Uint16 mod = e.key.keysym.mod;
        const int m = ((mod & KMOD_SHIFT) ? headless::ModShift : 0) |
                      ((mod & KMOD_CTRL) ? headless::ModCtrl : 0) |
                      ((mod & KMOD_ALT) ? headless::ModAlt : 0);
        headless::Key key;
        if (Extended(e.key.keysym.sym, key)) {
          input::PushKey(key, m);
          // Enter in the window answers a wait for Enter on the console,
          // which the full-screen window may hide.
          if (key == headless::Key::Enter) {
            ++enters_;
            Wake();
          }
        } else if ((m & headless::ModCtrl) && !(m & headless::ModAlt) &&
                   e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z) {
          // Control letters give no text; they are the control codes 1..26.
          input::PushChar(static_cast<unsigned char>(e.key.keysym.sym - SDLK_a + 1));
        }
        break;
      }
      case SDL_TEXTINPUT: {
        // UTF-8 to code points, then to the CP850 bytes the program reads.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*s) {
          char32_t cp = *s;
          int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
          if (extra) cp &= (0x3F >> extra);
          ++s;
          for (; extra > 0 && (*s & 0xC0) == 0x80; --extra, ++s) cp = (cp << 6) | (*s & 0x3F);
          const unsigned char b = input::Cp850FromUnicode(cp);
          if (b) input::PushChar(b);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        input::PushMouse(MouseEventType{MouseActionMove, e.motion.x, e.motion.y,
                                        Buttons(e.motion.state), 0, 0});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (Button(e.button.button))
          input::MouseButton(e.button.x, e.button.y, Button(e.button.button),
                             e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL: {
        const int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy) input::MouseWheel(input::MouseX(), input::MouseY(), dy > 0 ? 1 : -1);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          input::PushExtended(input::CloseCode);  // the window stays open
          ++closeRequests_;
          Wake();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          graph.exposed = true;
        }
        break;
      default: break;
    }
  }

  void HandleForm(const SDL_Event& e) {
    if (!form.form) return;
    const bool busy = forms::Application::Busy();
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (!busy && e.button.button == SDL_BUTTON_LEFT) {
          std::lock_guard<std::mutex> guard(forms::detail::itemsLock);
          form.pressed = forms::detail::ButtonAt(*form.form, e.button.x, e.button.y);
          form.dirty = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && form.pressed >= 0) {
          int at;
          {
            std::lock_guard<std::mutex> guard(forms::detail::itemsLock);
            at = forms::detail::ButtonAt(*form.form, e.button.x, e.button.y);
          }
          const int pressed = form.pressed;
          form.pressed = -1;
          form.dirty = true;
          if (!busy && at == pressed) forms::detail::PostClick(*form.form, pressed);
        }
        break;
      case SDL_KEYDOWN: {
        if (busy) break;
        const SDL_Keycode sym = e.key.keysym.sym;
        forms::FormKey key;
        if (sym == SDLK_TAB) {
          key = (e.key.keysym.mod & KMOD_SHIFT) ? forms::FormKey::ShiftTab : forms::FormKey::Tab;
        } else if (sym == SDLK_SPACE) {
          key = forms::FormKey::Space;
        } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
          key = forms::FormKey::Enter;
        } else {
          break;
        }
        const int press = forms::detail::KeyDown(*form.form, key);
        form.dirty = true;
        if (press >= 0) forms::detail::PostClick(*form.form, press);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          // While a circuit or a report holds the main thread, the close
          // also ends any wait for Enter, so the program can end as asked.
          forms::Application::Terminate();
          if (busy) {
            ++closeRequests_;
            Wake();
          }
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          form.dirty = true;
        }
        break;
      default: break;
    }
  }

  void Handle(const SDL_Event& e) {
    Uint32 id = 0;
    switch (e.type) {
      case SDL_KEYDOWN: case SDL_KEYUP: id = e.key.windowID; break;
      case SDL_TEXTINPUT: id = e.text.windowID; break;
      case SDL_MOUSEMOTION: id = e.motion.windowID; break;
      case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
      case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
      case SDL_WINDOWEVENT: id = e.window.windowID; break;
      default: return;  // SDL_QUIT included: only the program decides to end
    }
    if (IsGraph(id)) HandleGraph(e);
    else if (IsForm(id)) HandleForm(e);
  }

  std::mutex startLock_;
  std::thread* thread_ = nullptr;
  std::thread::id platformId_;
  bool videoOk_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> quit_{false};
  std::atomic<bool> lost_{false};
  std::atomic<long> closeRequests_{0};
  std::atomic<long> enters_{0};
  int wakePipe_[2] = {-1, -1};
  // Guards finished_ and every Call's completion; its condition also wakes on
  // a lost display.
  std::mutex stateLock_;
  std::condition_variable stateCv_;
  bool finished_ = false;
  std::mutex queueLock_;
  bool accepting_ = false;
  std::deque<std::function<void()>> queue_;
};

Platform& P() { return Platform::Instance(); }

// Standard error goes to /dev/null for the object's lifetime.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StderrSilenced() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

void FillTone(std::vector<std::int16_t>& samples, int rate, int frequency, int duration_ms) {
  const std::size_t n = static_cast<std::size_t>(rate) * std::max(duration_ms, 0) / 1000;
  samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = std::fmod(double(i) * frequency / rate, 1.0);
    samples[i] = phase < 0.5 ? 6000 : -6000;  // a square wave, as a PC speaker gives
  }
}

}  // namespace

bool OpenGraph(const std::string& title) {
  if (!P().Start()) return false;
  bool ok = false;
  P().Call([&] {
    P().DestroyGraph();
    SDL_Rect desk{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &desk);
    SDL_Window* w = SDL_CreateWindow(title.c_str(), desk.x, desk.y, desk.w, desk.h,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!w) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    SDL_Surface* indexed = nullptr;
    SDL_Surface* whole = nullptr;
    {
      const auto guard = detail::Lock();
      surface.Reset(width, height);
      picture.pixels.assign(surface.pixels.size(), 0);
      indexed = SDL_CreateRGBSurfaceWithFormatFrom(surface.pixels.data(), width, height, 8, width,
                                                   SDL_PIXELFORMAT_INDEX8);
      whole = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), width, height, 8, width,
                                                 SDL_PIXELFORMAT_INDEX8);
      if (!indexed || !whole) {
        surface.Reset(0, 0);
        picture.pixels.clear();
      }
    }
    if (!indexed || !whole) {
      if (indexed) SDL_FreeSurface(indexed);
      if (whole) SDL_FreeSurface(whole);
      SDL_DestroyWindow(w);
      return;
    }
    P().graph.window = w;
    P().graph.indexed = indexed;
    P().graph.whole = whole;
    P().graph.paletteSeen = paletteVersion.load();
    P().TakePalette();
    P().graph.exposed = true;
    SDL_RaiseWindow(w);
    ok = true;
  });
  return ok;
}

void CloseGraph() {
  P().Call([] { P().DestroyGraph(); });
}

void WarpMouse(int x, int y) {
  if (!P().Running()) return;
  P().Post([x, y] {
    SDL_Window* w = P().graph.window;
    if (w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS)) SDL_WarpMouseInWindow(w, x, y);
  });
}

bool ShowForm(forms::Form* form) {
  if (!P().Start()) return false;
  bool ok = false;
  P().Call([&] {
    P().DestroyForm();
    SDL_Window* w = SDL_CreateWindow(form->Caption().c_str(), form->Left(), form->Top(),
                                     form->Width(), form->Height(), SDL_WINDOW_SHOWN);
    if (!w) return;
    P().form.window = w;
    P().form.form = form;
    P().form.dirty = true;
    ok = true;
  });
  return ok;
}

void FormChanged() {
  if (!P().Running()) return;
  P().Post([] { P().form.dirty = true; });
}

void CloseForm() {
  P().Call([] { P().DestroyForm(); });
}

bool SaveFormPng(const std::string& path) {
  bool ok = false;
  P().Call([&] {
    if (!P().form.form) return;
    forms::detail::Paint(*P().form.form, P().form.pressed, P().form.rgb);
    ok = png::WriteRgb(path, P().form.form->Width(), P().form.form->Height(), P().form.rgb.data());
  });
  return ok;
}

bool DisplayLost() { return P().Lost(); }

ConsoleWait WaitForConsoleLine() {
  Platform& p = P();
  const long closes = p.CloseRequests();
  const long enters = p.Enters();
  const int wake = p.WakeFd();  // -1 without a platform thread: poll skips it
  for (;;) {
    if (p.Lost()) return ConsoleWait::DisplayLost;
    if (p.CloseRequests() != closes) return ConsoleWait::CloseRequest;
    if (p.Enters() != enters) return ConsoleWait::Line;
    pollfd f[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    if (poll(f, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return ConsoleWait::Line;
    }
    if (f[1].revents & POLLIN) {
      char drained[64];
      while (read(wake, drained, sizeof drained) > 0) {
      }
      continue;
    }
    if (f[0].revents == 0) continue;
    // A byte at a time, straight from the descriptor: nothing may wait in a
    // buffer where poll cannot see it. End of input or a closed input ends
    // the wait as a line does: there is nobody to wait for.
    char c;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0 || c == '\n') return ConsoleWait::Line;
  }
}

bool PlayTone(int frequency, int duration_ms) {
  Platform& p = P();
  if (!p.Running() || frequency <= 0 || duration_ms <= 0) return false;
  if (!p.audioTried) {
    // SDL's subsystems are set up on the thread that owns SDL.
    p.audioTried = true;
    p.Call([&p] {
      // The sound libraries report a missing device on standard error, line
      // after line; without a device the beep is silent, and says nothing.
      const StderrSilenced quiet;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
      SDL_AudioSpec want{}, have{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      p.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    });
  }
  if (!p.audio) return false;
  std::vector<std::int16_t> samples;
  FillTone(samples, 44100, frequency, duration_ms);
  SDL_ClearQueuedAudio(p.audio);
  SDL_QueueAudio(p.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  SDL_PauseAudioDevice(p.audio, 0);
  // The tone has ended when the device has taken every sample; a stalled
  // device does not hold the caller for long.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(duration_ms + 500);
  while (SDL_GetQueuedAudioSize(p.audio) > 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  SDL_PauseAudioDevice(p.audio, 1);
  return true;
}

}  // namespace wingraph::window
