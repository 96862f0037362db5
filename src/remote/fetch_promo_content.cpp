#include "fetch_promo_content.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "media_type.h"
#include "promo_text.h"

namespace vexa {
namespace {

std::string base64(const std::string& bytes) {
  std::unique_ptr<gchar, decltype(&g_free)> encoded(
      g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), g_free);
  return encoded ? std::string(encoded.get()) : std::string();
}

std::vector<std::string> image_candidates(const PromoRequest& request) {
  std::vector<std::string> candidates{request.image_url};
  for (const std::string& url : request.image_fallback_urls) {
    if (std::find(candidates.begin(), candidates.end(), url) == candidates.end()) {
      candidates.push_back(url);
    }
  }
  return candidates;
}

}  // namespace

std::expected<PromoContent, std::string> fetch_promo_content(const PromoRequest& request,
                                                             const HttpOptions& options) {
  auto client = HttpClient::create(std::string(kPromoUserAgent), options);
  if (!client) return std::unexpected(client.error());

  auto text = client->get(request.text_url);
  if (!text) {
    switch (text.error().stage) {
      case HttpStage::Request: return std::unexpected("text request failed: " + text.error().text);
      case HttpStage::Status: return std::unexpected("text HTTP error: " + text.error().text);
      case HttpStage::Body: return std::unexpected("text decode failed: " + text.error().text);
    }
  }

  PromoContent content{.text = promo_text(text->body), .image_error = "no image url"};
  for (const std::string& candidate : image_candidates(request)) {
    auto image = client->get(candidate);
    if (!image) {
      content.image_error = candidate + ": " + image.error().text;
      continue;
    }
    content.image_base64 = base64(image->body);
    content.mime = media_type(image->content_type);
    content.image_error.reset();
    break;
  }
  return content;
}

}  // namespace vexa
