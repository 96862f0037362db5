#pragma once
// Fetching the promo (a text and an image) from addresses the page gives.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "http_client.h"
#include "promo_content.h"

namespace vexa {

// The User-Agent of every promo request.
inline constexpr std::string_view kPromoUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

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
// image_base64).
std::expected<PromoContent, std::string> fetch_promo_content(const PromoRequest& request,
                                                             const HttpOptions& options = {});

}  // namespace vexa
