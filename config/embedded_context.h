// The application context compiled into the program: identity and version,
// the window definitions "launcher" and "main", the page permission grant, the
// embedded page and the default window icon.
#pragma once

#include "asset_bundle.h"
#include "platform/app_context.h"

namespace vexa::config {

inline constexpr const char* launcher_label = "launcher";
inline constexpr const char* main_label = "main";

platform::AppIdentity app_identity();
// "launcher" (created at start-up) first, then "main" (created on request).
std::vector<platform::WindowDefinition> window_definitions();
// Both windows: the framework operations the page uses; URLs: mailto:, tel:,
// http:// and https://.
platform::WindowCapability window_capability();

// Builds the context around `bundle`, which it keeps for serving the page.
platform::AppContext generate_app_context(AssetBundle bundle);

}  // namespace vexa::config
