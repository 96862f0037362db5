/*
 * Turns path bytes into text by trying three forms in order: unchanged UTF-8, a file URL for an
 * absolute path, then repaired UTF-8.
 */
#include "page_path.h"

#include <glib.h>

namespace vexa::platform {

std::string page_path(std::string_view path) {
  const std::string bytes(path);
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return bytes;
  gchar* text = g_filename_to_uri(bytes.c_str(), nullptr, nullptr);
  if (!text) text = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string out(text);
  g_free(text);
  return out;
}

}  // namespace vexa::platform
