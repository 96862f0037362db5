/*
 * Checks a URL against the grant's patterns, then hands it to the desktop's default handler,
 * returning a refusal or failure as text.
 */
#include "url_opener.h"

#include <gio/gio.h>

#include "detail/str_cat.h"

namespace vexa::platform {

std::expected<void, std::string> open_url(const WindowCapability& grant, std::string_view url) {
  if (!grant.url_allowed(url)) return std::unexpected(detail::str_cat("url ", url, " is not allowed"));
  GError* error = nullptr;
  // GIO wants a NUL-terminated string, which a string_view does not promise.
  const std::string text(url);
  if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "cannot open the URL";
    if (error) g_error_free(error);
    return std::unexpected(message);
  }
  return {};
}

}  // namespace vexa::platform
