// The built page's files, brotli-compressed at build time (generated source).
#pragma once

#include <span>
#include <string_view>

namespace vexa::config {

struct EmbeddedAsset {
  std::string_view key;                 // request path: "/index.html", "/assets/index-<hash>.js"
  std::span<const unsigned char> data;  // one complete brotli stream
};

// Every embedded asset, in key order.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace vexa::config
