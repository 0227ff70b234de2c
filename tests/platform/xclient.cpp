/*
 * Sends a window the close request a window manager would send: a WM_PROTOCOLS client message
 * carrying WM_DELETE_WINDOW, over a connection opened and closed on each call.
 */
#include "xclient.h"

#include <X11/Xlib.h>

bool SendCloseRequest(const std::string& display, unsigned long window) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // A true result only means the event was sent; it does not say whether the window's client acted
  // on it.
  const bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
  XFlush(x);
  XCloseDisplay(x);
  return sent;
}
