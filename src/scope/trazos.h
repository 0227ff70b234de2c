// Live traces, drawn the way a sampling oscilloscope with peak detection
// draws: a trace gathers, for the pixel column its pen is in, the lowest and
// highest rows it reached there and the row it is on now; when its pen moves
// to another column, the finished column goes onto the screen in one call
// (its vertical run and the line over to the new point). The pixels are the
// ones a line from every point to the next would paint, and a step that
// stays in its column costs a few comparisons instead of a line.
//
// A column not yet finished is drawn whenever something else is about to
// draw over the frames (the oscillograph's own drawing, a sweep's end, a
// pause): ENTREGAR.
#pragma once

namespace trazos {

// The next point of channel N's trace: traxp::TRAZOXY for a channel number
// known to be within the channel table (every live row of a circuit, after
// every step).
void PUNTO(int N, double X, double Y);

// Every channel's column gathered so far goes onto the screen now; the
// traces go on from where they are.
void ENTREGAR();

// Channel N's pen goes up: its column is drawn, and its next point starts a
// new trace.
void LEVANTAR(int N);

// Every pen up with nothing drawn: a new screen or a new run, where what
// was gathered for the old one has no place.
void OLVIDAR();

}  // namespace trazos
