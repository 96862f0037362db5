// How a file path goes to the page, which holds text only.
#pragma once

#include <string>
#include <string_view>

namespace vexa::platform {

// `path` (bytes, as the system names the file) as UTF-8 text that keeps its
// bytes: the path itself when it is valid UTF-8, else its file: URL, whose
// escapes spell the very bytes again when the path comes back (media path
// normalisation decodes them). A relative path that is not UTF-8 has no URL
// and loses its invalid bytes to U+FFFD.
std::string page_path(std::string_view path);

}  // namespace vexa::platform
