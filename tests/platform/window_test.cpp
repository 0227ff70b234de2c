// The real graphics window under a private Xvfb server, driven with xdotool:
// what the X display shows must be the surface, and typed keys and clicks must
// reach the key and mouse rings. Skipped only when no X server can be started.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../entorno.h"
#include "platform/formview.h"
#include "platform/forms.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "platform/xserver.h"
#include "xclient.h"

using namespace wingraph;

namespace {

constexpr int kScreenW = 640, kScreenH = 480;

// One X server for the whole process, stopped after the platform thread has
// let go of it (exit procedures run in reverse order of registration).
const std::string& Display() {
  static const std::string display = [] {
    std::string d = xserver::Start(kScreenW, kScreenH);
    if (!d.empty()) std::atexit(xserver::Stop);
    return d;
  }();
  return display;
}

bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The root window as 0xRRGGBB values, read from `xwd -root` (ZPixmap, 24/32 bit).
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

std::uint32_t Big32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

int Shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

bool CaptureRoot(Capture& cap) {
  const std::string path = testing::TempDir() + "/korvel-root-" + std::to_string(getpid()) + ".xwd";
  if (std::system(("xwd -root -silent -out " + path).c_str()) != 0) return false;
  std::ifstream f(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  if (data.size() < 100) return false;
  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  auto field = [&](int i) { return Big32(d + 4 * i); };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bpp = field(11), bytesPerLine = field(12),
                      redMask = field(14), greenMask = field(15), blueMask = field(16),
                      ncolors = field(19);
  if (format != 2 || (bpp != 32 && bpp != 24)) return false;
  const std::size_t start = headerSize + std::size_t(ncolors) * 12;
  if (data.size() < start + std::size_t(bytesPerLine) * height) return false;
  cap.width = int(width);
  cap.height = int(height);
  cap.rgb.resize(std::size_t(width) * height);
  const int bytes = int(bpp / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = d + start + std::size_t(y) * bytesPerLine + std::size_t(x) * bytes;
      std::uint32_t v = 0;
      for (int i = 0; i < bytes; ++i)
        v |= std::uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : bytes - 1 - i));
      const std::uint32_t r = (v & redMask) >> Shift(redMask), g = (v & greenMask) >> Shift(greenMask),
                          b = (v & blueMask) >> Shift(blueMask);
      cap.rgb[std::size_t(y) * width + x] = (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

std::uint32_t Packed(int colour) {
  const RGB c = PaletteColour(colour);
  return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Display().empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
    display_.emplace("DISPLAY", Display());
    video_.emplace("KORVEL_VIDEO", nullptr);
  }
  void TearDown() override { CloseGraph(); }

  // The headless tests of the same process find their environment again.
  std::optional<pruebas::TENTORNO> display_, video_;

  static void OpenWindow() {
    InitGraph(Palette16Driver, FullScreenMode, "Korvel");
    ASSERT_EQ(GraphResult(), grOk);
    ASSERT_FALSE(headless::Active());
    ASSERT_EQ(GetMaxX(), kScreenW - 1);  // the window covers the whole desktop
    ASSERT_EQ(GetMaxY(), kScreenH - 1);
  }

  // The id of the graphics window once it alone is mapped under its title
  // (SDL may briefly show a window it then replaces).
  static std::string GraphWindowId() {
    std::string ids;
    EXPECT_TRUE(WaitFor([&] {
      ids = Shell("xdotool search --onlyvisible --name '^Korvel$'");
      return !ids.empty() && ids.find('\n') == std::string::npos;
    })) << "windows titled Korvel: " << ids;
    return ids.find('\n') == std::string::npos ? ids : std::string();
  }

  // Gives the graphics window the keyboard focus; its id.
  static std::string FocusGraphWindow() {
    std::string id, focus;
    EXPECT_TRUE(WaitFor([&] {
      id = GraphWindowId();
      Shell("xdotool windowfocus " + id);
      focus = Shell("xdotool getwindowfocus");
      return !id.empty() && focus == id;
    })) << "window " << id << ", focus on " << focus << "; windows:\n"
        << Shell("for w in $(xdotool search --name .); do echo $w $(xdotool getwindowname $w); done");
    return id;
  }
};

}  // namespace

TEST_F(WindowTest, TheXDisplayShowsTheSurface) {
  OpenWindow();
  for (int c = 0; c < 16; ++c) {
    SetFillStyle(SolidFill, c);
    Bar(c * 40, 0, c * 40 + 39, 99);
  }
  SetBkColor(1);
  SetViewPort(0, 100, GetMaxX(), GetMaxY(), true);
  ClearViewPort();
  SetColor(14);
  SetTextStyle(ArialFont, HorizDir, 2);
  OutTextXY(20, 20, "Simulaci\xA2n Korvel");
  SetColor(12);
  Circle(300, 200, 80);
  SetLineStyle(DashDotDotLn, 0, NormWidth);
  Line(0, 0, GetMaxX(), 379);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  const std::string surface = headless::Snapshot();
  ASSERT_EQ(surface.size(), std::size_t(kScreenW * kScreenH));

  Capture cap;
  int mismatches = -1;
  const bool same = WaitFor([&] {
    if (!CaptureRoot(cap) || cap.width != kScreenW || cap.height != kScreenH) return false;
    mismatches = 0;
    for (std::size_t i = 0; i < cap.rgb.size(); ++i)
      mismatches += cap.rgb[i] != Packed(static_cast<unsigned char>(surface[i]));
    return mismatches == 0;
  });
  EXPECT_TRUE(same) << mismatches << " pixels differ from the surface";

  const std::string path = testing::TempDir() + "/korvel-window.png";
  EXPECT_TRUE(SaveScreenshot(path));  // also from the window mode
  std::remove(path.c_str());

  // With or without an audio device, the tone takes its time and returns.
  const auto start = std::chrono::steady_clock::now();
  Sound(1000, 40);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

// The oscillograph closes the window from an exit procedure; the platform
// thread's own exit step may already have run by then.
TEST_F(WindowTest, CloseGraphFromAnExitProcedureEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { CloseGraph(); });
        InitGraph(Palette16Driver, FullScreenMode, "Korvel");
        if (GraphResult() != grOk) std::_Exit(9);
        std::atexit([] { CloseGraph(); });
        Line(0, 0, 100, 100);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

// The X server going away stops the platform thread for good and wakes
// every wait of the drawing thread: nothing waits any more, nothing reaches
// the dead connection, and the program still ends through its exit
// procedures. (In a child with an X server of its own, which it stops.)
TEST_F(WindowTest, ALostDisplayWakesEveryWaitAndTheProgramStillEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { CloseGraph(); });
        InitGraph(Palette16Driver, FullScreenMode, "Korvel");
        if (GraphResult() != grOk) std::_Exit(9);
        ClearKeyBuffer();
        if (DisplayLost() || KeyPressed()) std::_Exit(10);
        xserver::Stop();
        if (!WaitFor([] { return DisplayLost(); })) std::_Exit(11);
        if (!KeyPressed() || ReadKey() != 0) std::_Exit(12);  // no wait for a key
        if (WaitForConsoleLine() != ConsoleWait::DisplayLost) std::_Exit(13);
        CloseGraph();
        InitGraph(Palette16Driver, FullScreenMode, "Korvel");
        if (GraphResult() != grNoWindow) std::_Exit(14);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

// The close request a window manager sends (WM_DELETE_WINDOW) queues 0 and
// 107 and leaves the window open.
TEST_F(WindowTest, CloseRequestQueuesAKeyPairAndKeepsTheWindow) {
  OpenWindow();
  ClearKeyBuffer();
  const std::string id = GraphWindowId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(SendCloseRequest(Display(), std::stoul(id)));

  std::vector<int> keys;
  EXPECT_TRUE(WaitFor([&] {
    while (KeyPressed()) keys.push_back(static_cast<unsigned char>(ReadKey()));
    return keys.size() >= 2;
  }));
  EXPECT_EQ(keys, (std::vector<int>{0, 107}));
  EXPECT_TRUE(GraphOpen());
  EXPECT_EQ(GraphWindowId(), id);
}

TEST_F(WindowTest, TypedKeysAndClicksReachTheRings) {
  OpenWindow();
  ClearKeyBuffer();
  const std::string id = FocusGraphWindow();
  ASSERT_FALSE(id.empty());

  Shell("xdotool key a Up Return");
  std::vector<int> keys;
  EXPECT_TRUE(WaitFor([&] {
    while (KeyPressed()) keys.push_back(static_cast<unsigned char>(ReadKey()));
    return keys.size() >= 4;
  }));
  EXPECT_EQ(keys, (std::vector<int>{'a', 0, 72, 13}));

  Shell("xdotool mousemove 100 120 click 1");
  bool pressed = false, released = false;
  EXPECT_TRUE(WaitFor([&] {
    MouseEventType e;
    while (GetMouseEvent(e)) {
      if (e.action == MouseActionPress && e.button == MouseButtonLeft && e.x == 100 && e.y == 120)
        pressed = true;
      if (pressed && e.action == MouseActionRelease && e.button == MouseButtonLeft) released = true;
    }
    return pressed && released;
  }));
  EXPECT_EQ(GetMouseX(), 100);
  EXPECT_EQ(GetMouseY(), 120);
  EXPECT_EQ(GetMouseButtons(), 0);

  // With the focus, SetMouseXY moves the X pointer.
  SetMouseXY(210, 220);
  EXPECT_TRUE(WaitFor([] {
    return Shell("xdotool getmouselocation").rfind("x:210 y:220", 0) == 0;
  }));

  CloseGraph();
  CloseGraph();  // safe twice
  EXPECT_TRUE(WaitFor([] {
    return Shell("xdotool search --onlyvisible --name '^Korvel$'").empty();
  }));
}

// In a process of its own: a platform thread already serving another display
// would open the window there.
TEST(WindowFailure, NoDisplayGivesANonZeroGraphResult) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("KORVEL_VIDEO");
        setenv("DISPLAY", ":987654", 1);  // no server there
        InitGraph(Palette16Driver, FullScreenMode, "Korvel");
        const bool failed = GraphResult() != grOk && !GraphOpen();
        CloseGraph();  // harmless after a failed open
        std::_Exit(failed ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(WindowTest, FormButtonClickRunsOnTheMainThread) {
  forms::Application::Initialize();
  forms::Form& form = forms::Application::CreateForm(20, 30, 200, 120, "Lanzador");
  form.AddStaticText(10, 5, 180, 20, "Simulaciones", {"Arial", -14, true}, forms::clHighlight);
  std::thread::id handlerThread;
  std::atomic<int> clicks{0};
  bool shown = false;
  form.AddButton(60, 50, 75, 25, "Sim01", [&] {
    handlerThread = std::this_thread::get_id();
    ++clicks;
    // The form's window shows what the form paints (the button raised again).
    std::vector<std::uint8_t> rgb;
    forms::detail::Paint(form, -1, rgb);
    shown = WaitFor([&] {
      Capture cap;
      if (!CaptureRoot(cap)) return false;
      for (int y = 0; y < form.Height(); ++y)
        for (int x = 0; x < form.Width(); ++x) {
          const std::uint8_t* p = &rgb[(std::size_t(y) * form.Width() + x) * 3];
          const std::uint32_t want = (std::uint32_t(p[0]) << 16) | (p[1] << 8) | p[2];
          if (cap.rgb[std::size_t(y + form.Top()) * cap.width + x + form.Left()] != want) return false;
        }
      return true;
    });
    forms::Application::Terminate();
  });
  std::atomic<bool> stop{false};
  std::thread user([&] {
    // The button's centre in root coordinates: the form has no frame here.
    while (!stop && clicks == 0) {
      Shell("xdotool mousemove 117 92 click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  std::thread watchdog([&] {
    WaitFor([&] { return clicks > 0 || stop.load(); }, 120);
    forms::Application::Terminate();
  });
  forms::Application::Run();
  stop = true;
  user.join();
  watchdog.join();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_TRUE(shown) << "the form's window does not show the form's pixels";
}
