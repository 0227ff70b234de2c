// What the platform thread needs of a form: its pixels and its clicks.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/forms.h"

namespace forms::detail {

// Held while a form's items are changed or read across threads.
inline std::mutex itemsLock;

// Paints the form into `rgb` (3 bytes per pixel, Width() x Height()); the
// button with index `pressed` is drawn pushed in (-1: none).
void Paint(const Form& form, int pressed, std::vector<std::uint8_t>& rgb);
// Index of the button under a form position, or -1.
int ButtonAt(const Form& form, int x, int y);
// Hands the click of button `index` to the application loop; false when a
// click handler is still running (the form reacts to nothing then).
bool PostClick(const Form& form, int index);

}  // namespace forms::detail
