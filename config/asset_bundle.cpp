/*
 * Answers a URL path with the decompressed bytes of an embedded asset and a content type. The path
 * becomes an ordered list of candidate keys, and the first one that is found and decodes wins.
 * Each request decodes afresh, since no result is cached.
 */
#include "asset_bundle.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace vexa::config {

AssetBundle make_asset_bundle() { return AssetBundle{embedded_assets()}; }

std::optional<std::vector<std::uint8_t>> asset_lookup(const AssetBundle& bundle, std::string_view key) {
  auto it = std::ranges::find(bundle.assets, key, &EmbeddedAsset::key);
  if (it == bundle.assets.end()) return std::nullopt;
  // The unique_ptr destroys the decoder on every return path.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(it->data.size());
  const std::uint8_t* next_in = it->data.data();
  std::size_t avail_in = it->data.size();
  std::uint8_t buffer[4096];
  for (;;) {
    std::uint8_t* next_out = buffer;
    std::size_t avail_out = sizeof buffer;
    // The call advances next_in and avail_in, which carry over between passes, while the 4096-byte
    // buffer is reused after its filled part is appended.
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    // An error, or a stream that ends early.
    return std::nullopt;
  }
}

std::string_view content_type_for(std::string_view key) {
  if (key.ends_with(".html")) return "text/html";
  if (key.ends_with(".js")) return "text/javascript";
  if (key.ends_with(".css")) return "text/css";
  if (key.ends_with(".png")) return "image/png";
  return "application/octet-stream";
}

std::optional<AssetResponse> serve_app_asset(const AssetBundle& bundle, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::string shell = "/index.html";
  const std::string key = "/" + std::string(path);
  std::vector<std::string> candidates;
  if (path.empty()) {
    candidates = {shell};
  } else {
    // For "/about" this tries "/about", "/about.html", "/about/index.html" and last "/index.html".
    candidates = {key, key + ".html", key + "/index.html", shell};
  }
  for (const std::string& candidate : candidates) {
    // The type comes from the key that matched, not from the requested path, so "/about" served by
    // "/about.html" is text/html.
    if (auto body = asset_lookup(bundle, candidate))
      return AssetResponse{std::move(*body), std::string(content_type_for(candidate))};
  }
  return std::nullopt;
}

}  // namespace vexa::config
