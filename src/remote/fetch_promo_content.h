#pragma once
// Fetching the promo (a text and an image) from addresses the page gives.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_client.h"

namespace vexa {

// The User-Agent of every promo request.
inline constexpr std::string_view kPromoUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

// The promo the page is answered with. Either image_base64 and mime are set
// and image_error is not, or the reverse.
struct PromoContent {
  std::string text;
  std::optional<std::string> image_base64 = {};  // standard alphabet, padded with '='
  std::optional<std::string> mime = {};
  std::optional<std::string> image_error = {};  // "{last address}: {error}"
};

// {"text","image_base64","mime","image_error"}, unset members as null.
nlohmann::ordered_json to_json(const PromoContent& content);

struct PromoRequest {
  std::string text_url;
  std::string image_url;
  std::vector<std::string> image_fallback_urls;
};

// Blocks until every request has ended; run it on a worker thread.
//
// The text is required. Its failures reject the call:
//   "text request failed: {}"  no response (bad address, connection, TLS, redirect)
//   "text HTTP error: {}"      final status 400..599 (no image is requested)
//   "text decode failed: {}"   reading the body failed
//   the client's own text      the client could not be built
// The text is the body as UTF-8 (invalid sequences as U+FFFD) with CR LF
// turned into LF.
//
// The image is best effort: image_url first (even when empty), then each
// fallback not already listed, byte for byte, each tried once, until one
// loads. A failed candidate sets image_error to "{candidate}: {error}", so
// the answer carries the last failure. An empty body is a success (an empty
// image_base64). The mime is the image response's first Content-Type value
// when it is present and every byte is a TAB or lies in 0x20..0x7E: the part
// before the first ';', with spaces and tabs trimmed from both ends (possibly
// empty); otherwise, also when absent, "image/jpeg".
std::expected<PromoContent, std::string> fetch_promo_content(const PromoRequest& request,
                                                             const HttpOptions& options = {});

}  // namespace vexa
