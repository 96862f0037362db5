// The record of the embedded web assets and how a request on the program's
// own origin is answered from it.
#pragma once

#include "embedded_assets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::config {

struct AssetBundle {
  std::span<const EmbeddedAsset> assets;
};

// The bundle of the compiled-in page.
AssetBundle make_asset_bundle();

// The decoded content of the asset under exactly `key` (case-sensitive), or
// nothing when no asset has that key or its stream does not decode.
std::optional<std::vector<std::uint8_t>> asset_lookup(const AssetBundle& bundle, std::string_view key);

struct AssetResponse {
  std::vector<std::uint8_t> body;
  std::string content_type;
};

// Answers a request for a URL path: the path's own key, then with ".html",
// then with "/index.html", then the shell "/index.html"; the root ("" or "/")
// names the shell. Nothing only when even the shell cannot be produced.
std::optional<AssetResponse> serve_app_asset(const AssetBundle& bundle, std::string_view path);

// "text/html", "text/javascript", "text/css", "image/png", else
// "application/octet-stream", by the key's extension.
std::string_view content_type_for(std::string_view key);

}  // namespace vexa::config
