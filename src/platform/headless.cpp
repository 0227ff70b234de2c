/*
 * Gives tests direct access to the graphics surface and the input rings. Pixel reads, Snapshot and
 * Restore hold the surface lock, while Width and Height read the size without it. The inject and
 * mouse functions only forward to wingraph::input, so their events land in the same key and mouse
 * rings the window fills.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/input.h"
#include "platform/surface.h"

namespace headless {

namespace wd = wingraph::detail;

bool Requested() {
  const char* v = std::getenv("KORVEL_VIDEO");
  return v && std::strcmp(v, "headless") == 0;
}

int Width() { return wd::surface.width; }
int Height() { return wd::surface.height; }

int Pixel(int x, int y) {
  const auto guard = wd::Lock();
  // Out-of-range coordinates give -1 before any row is indexed.
  if (x < 0 || y < 0 || x >= wd::surface.width || y >= wd::surface.height) return -1;
  return wd::surface.Row(y)[x];
}

std::string Snapshot() {
  const auto guard = wd::Lock();
  return std::string(wd::surface.pixels.begin(), wd::surface.pixels.end());
}

bool Restore(const std::string& copy) {
  const auto guard = wd::Lock();
  // A copy of another size leaves the pixels untouched.
  if (copy.size() != wd::surface.pixels.size()) return false;
  std::copy(copy.begin(), copy.end(), wd::surface.pixels.begin());
  // The whole surface counts as changed, so the next display update shows every restored pixel.
  wd::surface.MarkDirty(wd::surface.Bounds());
  return true;
}

void InjectKey(Key key, int modifiers) { wingraph::input::PushKey(key, modifiers); }
// The cast keeps CP850 bytes above 127 as values 128..255 instead of negative chars.
void InjectChar(char c) { wingraph::input::PushChar(static_cast<unsigned char>(c)); }
void InjectText(const std::string& text) {
  for (char c : text) InjectChar(c);
}
// Queued as the extended pair 0, CloseCode.
void InjectClose() { wingraph::input::PushExtended(wingraph::input::CloseCode); }

void MouseMove(int x, int y) { wingraph::input::MouseMoved(x, y); }
void MousePress(int x, int y, int button) { wingraph::input::MouseButton(x, y, button, true); }
void MouseRelease(int x, int y, int button) { wingraph::input::MouseButton(x, y, button, false); }
void MouseWheel(int x, int y, int delta) { wingraph::input::MouseWheel(x, y, delta); }
void SetForeground(bool foreground) { wd::headlessForeground = foreground; }
void ResetMouse() { wingraph::input::ResetMouse(); }

}  // namespace headless
