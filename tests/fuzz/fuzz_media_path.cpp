// Any bytes as a media path: normalisation must end in an absolute path or in
// one of its three error texts, and never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media_path.h"
#include "percent_decode.h"
#include "text/utf8_lossy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  auto result = vexa::normalize_media_path(input);
  if (result) {
    if (!result->starts_with('/')) __builtin_trap();
    auto candidates = vexa::media_path_candidates(*result);
    if (candidates.size() != 1 || candidates.front() != *result) __builtin_trap();
  } else {
    const std::string& error = result.error();
    bool known = error == "empty path" || error.starts_with("relative path not supported: ") ||
                 (error.starts_with("cannot access ") && error.ends_with(")"));
    if (!known) __builtin_trap();
  }

  // Lossy decoding yields valid UTF-8, so a second pass changes nothing.
  std::string text = vexa::utf8_lossy(vexa::decode_percent_escapes(input));
  if (vexa::utf8_lossy(text) != text) __builtin_trap();
  return 0;
}
