#pragma once
// The page-side bridge script (bridge.js), embedded at build time; its
// placeholders are filled in per window before it is injected.

#include <string_view>

namespace vexa::platform::detail {

std::string_view bridge_script_source();

}  // namespace vexa::platform::detail
