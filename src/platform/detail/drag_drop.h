// File drags over a webview, reported as window events and to the page; WebKit's
// own drop handling is replaced, so a drop never navigates.
#pragma once

#include "detail/window_host.h"

#include <string>
#include <string_view>
#include <vector>

namespace vexa::platform::detail {

void install_drag_drop(WindowHost& host);

// The local file paths of a text/uri-list (the form dropped files arrive in),
// in order: comment lines and URIs that are not local files are skipped;
// percent escapes are decoded.
std::vector<std::string> uri_list_to_paths(std::string_view uri_list);

}  // namespace vexa::platform::detail
