/*
 * Decodes the compiled-in ICO bytes and hands the image over to the window, stopping at a decode
 * error.
 */
#include "window_icon.h"

#include "embedded_icon.h"
#include "platform/icon.h"

namespace vexa::config {

std::expected<void, std::string> set_embedded_window_icon(platform::Window& window) {
  auto icon = platform::decode_ico(embedded_icon_file());
  if (!icon) return std::unexpected(icon.error());
  return window.set_icon(std::move(*icon));
}

}  // namespace vexa::config
