// The browser back end's hold on the page. The page runs the program on its
// one thread, so every wait of the program is a return to the page's event
// loop (Asyncify unwinds the stack and rewinds it afterwards), and the drawing
// surface is presented in its canvas just before each of them.
#pragma once

namespace wingraph::page {

// Called where the simulation polls its input (after every accepted step):
// once a frame's time has passed since the last frame, presents the surface
// and yields to the page, which then delivers keys and mouse events. The
// engine's order of work does not change; it only pauses there.
// Showing whole pictures (wingraph::Presentation), it presents only when
// a tenth of a second has passed without a whole picture: a slow sweep or a
// pause still shows as it is drawn.
void FrameCheckpoint();
// The surface holds a whole picture (wingraph::PictureComplete): presented,
// with a turn for the page, once a frame's time has passed since the last.
void WholePicture();
// Presents, then lets the page run for a while: for waits with nothing to do
// (the launcher between clicks, ReadKey with no key waiting).
void Idle();
// Presents, then lets the page run for `ms` milliseconds.
void Sleep(int ms);
// A short tone through Web Audio (silence where the page may not play sound
// yet), taking its duration as the desktop's tone does.
void Beep(int frequency, int duration_ms);
// Shows the console's Enter button and waits until it or the Enter key is
// pressed: the page's stand-in for a line typed on the console.
void WaitForEnter();

}  // namespace wingraph::page
