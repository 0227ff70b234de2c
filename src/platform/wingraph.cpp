// Placeholder bodies so that code written against the interface links; the
// real implementation follows.
#include "platform/wingraph.h"

namespace wingraph {
void InitGraph(int, int, const std::string&) {}
int GraphResult() { return grOk; }
void CloseGraph() {}
bool GraphOpen() { return false; }
int GetMaxX() { return 0; }
int GetMaxY() { return 0; }
void SetColor(int) {}
int GetColor() { return 15; }
void SetBkColor(int) {}
int GetBkColor() { return 0; }
void SetWriteMode(int) {}
int GetWriteMode() { return CopyPut; }
void SetLineStyle(int, std::uint16_t, int) {}
void GetLineSettings(LineSettingsType& s) { s = {}; }
void SetFillStyle(int, int) {}
void GetFillSettings(int& p, int& c) { p = SolidFill; c = 15; }
void SetViewPort(int, int, int, int, bool) {}
void GetViewSettings(ViewPortType& v) { v = {}; }
void SetTextStyle(int, int, int) {}
void SetTextJustify(int, int) {}
void GetTextSettings(TextSettingsType& s) { s = {}; }
void Line(int, int, int, int) {}
void Rectangle(int, int, int, int) {}
void Bar(int, int, int, int) {}
void PutPixel(int, int, int) {}
int GetPixel(int, int) { return 0; }
void Arc(int, int, int, int, int) {}
void Circle(int, int, int) {}
void ClearViewPort() {}
void ClearDevice() {}
void OutTextXY(int, int, const std::string&) {}
int TextWidth(const std::string&) { return 0; }
int TextHeight(const std::string&) { return 0; }
unsigned ImageSize(int, int, int, int) { return 8; }
void GetImage(int, int, int, int, void*) {}
void PutImage(int, int, const void*, int) {}
bool KeyPressed() { return false; }
char ReadKey() { return 0; }
void ClearKeyBuffer() {}
bool PollMouseEvent(MouseEventType&) { return false; }
bool GetMouseEvent(MouseEventType&) { return false; }
int GetMouseX() { return 0; }
int GetMouseY() { return 0; }
int GetMouseButtons() { return 0; }
void SetMouseXY(int, int) {}
void Sound(int, int) {}
bool SaveScreenshot(const std::string&) { return false; }
void SetNullDrawing(bool) {}
bool NullDrawing() { return false; }
RGB PaletteColour(int) { return {0, 0, 0}; }
}  // namespace wingraph
