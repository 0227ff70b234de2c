// What the window tests ask of X11 directly; kept apart because Xlib's macros
// clash with GoogleTest's names.
#pragma once

#include <string>

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window.
bool SendCloseRequest(const std::string& display, unsigned long window);
