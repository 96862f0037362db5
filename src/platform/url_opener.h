// Opens a URL with the system's default handler, within the grant's URL patterns.
#pragma once

#include "window_capability.h"

#include <expected>
#include <string>
#include <string_view>

namespace vexa::platform {

// Errors: the URL matches none of `grant`'s patterns ("url {} is not allowed";
// nothing is started), or the system cannot open it (its error text).
std::expected<void, std::string> open_url(const WindowCapability& grant, std::string_view url);

}  // namespace vexa::platform
