/*
 * Downloads the promo's text and image through one HttpClient and packs them for the page. The
 * text comes first, and its failure ends the call before an image is requested. The image
 * addresses are then tried in order until one loads, and its bytes are kept as base64 beside a
 * media type. An image failure is only noted in the result, which to_json() turns into JSON.
 */
#include "fetch_promo_content.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "text/utf8_lossy.h"

namespace vexa {
namespace {

// The body read as UTF-8, each invalid sequence (its longest valid-looking
// prefix, at least one byte) replaced by U+FFFD; no charset from the
// response is applied. Then every CR LF becomes LF; a CR on its own stays.
std::string promo_text(std::string_view body) {
  const std::string text = utf8_lossy(body);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops only the CR directly before an LF, in one pass: CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string media_type(const std::optional<std::string>& content_type) {
  const auto visible = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 0x20 && b <= 0x7e);
  };
  // One byte out of range rejects the whole value, even in a parameter after the ';'. An empty
  // value passes and gives an empty type.
  if (!content_type || !std::all_of(content_type->begin(), content_type->end(), visible)) {
    return "image/jpeg";
  }
  std::string_view type(*content_type);
  type = type.substr(0, type.find(';'));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!type.empty() && blank(type.front())) type.remove_prefix(1);
  while (!type.empty() && blank(type.back())) type.remove_suffix(1);
  return std::string(type);
}

nlohmann::ordered_json or_null(const std::optional<std::string>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

std::string base64(const std::string& bytes) {
  // GLib allocates the string, so g_free must release it.
  std::unique_ptr<gchar, decltype(&g_free)> encoded(
      g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), g_free);
  return encoded ? std::string(encoded.get()) : std::string();
}

std::vector<std::string> image_candidates(const PromoRequest& request) {
  std::vector<std::string> candidates{request.image_url};
  for (const std::string& url : request.image_fallback_urls) {
    // Keeps the first occurrence and the order: image_url A with fallbacks B, A, C gives A, B, C.
    if (std::find(candidates.begin(), candidates.end(), url) == candidates.end()) {
      candidates.push_back(url);
    }
  }
  return candidates;
}

}  // namespace

nlohmann::ordered_json to_json(const PromoContent& content) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["text"] = content.text;
  out["image_base64"] = or_null(content.image_base64);
  out["mime"] = or_null(content.mime);
  out["image_error"] = or_null(content.image_error);
  return out;
}

std::expected<PromoContent, std::string> fetch_promo_content(const PromoRequest& request, const HttpOptions& options) {
  auto client = HttpClient::create(std::string(kPromoUserAgent), options);
  if (!client) return std::unexpected(client.error());

  auto text = client->get(request.text_url);
  if (!text) {
    // Each stage returns, so text holds a value below; a stage added to HttpStage needs a case
    // here.
    switch (text.error().stage) {
      case HttpStage::Request:
        return std::unexpected("text request failed: " + text.error().text);
      case HttpStage::Status:
        return std::unexpected("text HTTP error: " + text.error().text);
      case HttpStage::Body:
        return std::unexpected("text decode failed: " + text.error().text);
    }
  }

  // image_error starts set and is cleared only when an image loads, together with setting the
  // other two.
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
