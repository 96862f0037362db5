// Dropped files arrive as a text/uri-list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexa::platform {

// The local file paths of a text/uri-list, in order: comment lines and URIs
// that are not local files are skipped; percent escapes are decoded.
std::vector<std::string> uri_list_to_paths(std::string_view uri_list);

}  // namespace vexa::platform
