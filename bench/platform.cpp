// Drawing costs of the platform layer: a live trace's point (viewport switch,
// colour change, a 10-pixel clipped line), a 20-character label, and the same
// trace drawing while the platform thread presents the window (an Xvfb server
// of its own is started when DISPLAY is not set). Order matters: the first
// benchmarks run while the process still has a single thread.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/wingraph.h"
#include "platform/xserver.h"

using namespace wingraph;

namespace {

enum class Video { Headless, Window };

// Opens the surface in the wanted mode; false when no window can be had.
bool Open(Video video) {
  static bool windowTried = false, windowOk = false;
  const bool isHeadless = headless::Active();
  if (GraphOpen() && isHeadless == (video == Video::Headless)) return true;
  CloseGraph();
  if (video == Video::Headless) {
    setenv("KORVEL_VIDEO", "headless", 1);
    setenv("KORVEL_SCREEN", "1024x768", 1);
  } else {
    unsetenv("KORVEL_VIDEO");
    if (!windowTried) {
      windowTried = true;
      const char* d = std::getenv("DISPLAY");
      if (!d || !*d) {
        const std::string display = xserver::Start(1024, 768);
        if (display.empty()) return false;
        std::atexit(xserver::Stop);
        setenv("DISPLAY", display.c_str(), 1);
      }
      windowOk = true;
    }
    if (!windowOk) return false;
  }
  InitGraph(Palette16Driver, FullScreenMode, "Korvel");
  return GraphResult() == grOk;
}

// One point of a live trace as the oscillograph draws it: save the viewport,
// clip to the channel's trace area, set the trace colour, join the previous
// point with a 10-pixel segment, restore the viewport.
void TracePoints(benchmark::State& state) {
  int x = 0;
  int colour = 1;
  for (auto _ : state) {
    ViewPortType saved;
    GetViewSettings(saved);
    SetViewPort(40, 30, 470, 360, true);
    SetColor(colour);
    const int y = (x * 7) % 300;
    Line(x, y, x + 8, y + 6);  // 10 pixels with both ends
    SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
    x = (x + 8) % 420;
    colour = colour == 1 ? 4 : 1;
  }
}

void BM_TracePointHeadless(benchmark::State& state) {
  if (!Open(Video::Headless)) return state.SkipWithError("no headless surface");
  TracePoints(state);
}
BENCHMARK(BM_TracePointHeadless);

void BM_TracePointNullDrawing(benchmark::State& state) {
  if (!Open(Video::Headless)) return state.SkipWithError("no headless surface");
  SetNullDrawing(true);
  TracePoints(state);
  SetNullDrawing(false);
}
BENCHMARK(BM_TracePointNullDrawing);

void BM_Label20Size2(benchmark::State& state) {
  if (!Open(Video::Headless)) return state.SkipWithError("no headless surface");
  SetTextStyle(ArialFont, HorizDir, 2);
  SetColor(15);
  const std::string label = "Vac (Azul) - Iac (R)";  // 20 characters
  int y = 0;
  for (auto _ : state) {
    OutTextXY(500, y, label);
    y = (y + 16) % 700;
  }
}
BENCHMARK(BM_Label20Size2);

// The same with a second thread alive but idle, as the platform thread is in
// window mode: once a process has two threads, every lock is an atomic
// operation (a lone thread's locks are not), whether anything presents or not.
// This, not BM_TracePointHeadless, is the base to hold the window figure to.
void BM_TracePointHeadlessTwoThreads(benchmark::State& state) {
  if (!Open(Video::Headless)) return state.SkipWithError("no headless surface");
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::thread idle([&] {
    std::unique_lock<std::mutex> guard(lock);
    done.wait(guard, [&] { return finished; });
  });
  TracePoints(state);
  {
    std::lock_guard<std::mutex> guard(lock);
    finished = true;
  }
  done.notify_all();
  idle.join();
}
BENCHMARK(BM_TracePointHeadlessTwoThreads);

void BM_TracePointWindow(benchmark::State& state) {
  if (!Open(Video::Window)) return state.SkipWithError("no X server for the window");
  TracePoints(state);
}
BENCHMARK(BM_TracePointWindow);

}  // namespace

BENCHMARK_MAIN();
