// The program's own origin: pages are served from the embedded assets through
// a custom URI scheme; every other origin is foreign.
#pragma once

#include "app_context.h"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace vexa::platform::detail {

inline constexpr std::string_view app_scheme = "vexa";
inline constexpr std::string_view app_origin = "vexa://localhost";

// The page URL for a definition's page path ("index.html" -> "vexa://localhost/index.html").
std::string app_url(std::string_view page);
// True when `uri` lies on the program's own origin.
bool is_app_origin(std::string_view uri);

// Registers the scheme on `context`, secure and CORS-enabled (module scripts
// load from it), answering from `assets`.
void register_app_scheme(WebKitWebContext* context, const AssetServer* assets);

}  // namespace vexa::platform::detail
