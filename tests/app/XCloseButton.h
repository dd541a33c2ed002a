#pragma once
// What a window manager sends when the player presses a window's close button: the
// WM_DELETE_WINDOW message of the window-manager protocol, on its own X connection. Kept apart from
// the tests' code so that Xlib's macros (None, Status, Bool) stay out of it.
#include <string>

namespace apptest {

// Sends the close request to `window` (an X window id) on `display` (":99"); false when the
// display cannot be opened.
bool PressCloseButton(const std::string& display, unsigned long window);

}  // namespace apptest
