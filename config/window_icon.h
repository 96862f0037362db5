#pragma once
// The program's icon on its windows.

#include <expected>
#include <string>

#include "platform/window.h"

namespace vexa::config {

// Decodes the embedded icon (its 256 px image) and sets it on `window`.
// Errors: the decoder's or the window layer's text; the window is unchanged then.
std::expected<void, std::string> set_embedded_window_icon(platform::Window& window);

}  // namespace vexa::config
