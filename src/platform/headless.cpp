// Placeholder bodies; the real implementation follows.
#include "platform/headless.h"

namespace headless {
bool Requested() { return false; }
bool Active() { return false; }
int Width() { return 0; }
int Height() { return 0; }
int Pixel(int, int) { return -1; }
std::string Snapshot() { return {}; }
void InjectKey(Key, int) {}
void InjectChar(char) {}
void InjectText(const std::string&) {}
void InjectClose() {}
void MouseMove(int, int) {}
void MousePress(int, int, int) {}
void MouseRelease(int, int, int) {}
void MouseWheel(int, int, int) {}
void SetForeground(bool) {}
void ResetMouse() {}
bool ClickButton(const std::string&) { return false; }
}  // namespace headless
