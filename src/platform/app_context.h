// What the application is built from: its identity, its window definitions,
// the page permission grant, the page's assets and the default window icon.
// Made once before the event loop starts; read-only afterwards.
#pragma once

#include "icon.h"
#include "window_capability.h"
#include "window_definition.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::platform {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-domain form
  std::string authors;
  std::string description;
  std::string package_name;
};

// A decoded asset with its content type.
struct ServedAsset {
  std::vector<std::uint8_t> body;
  std::string content_type;
};

// Answers a request on the program's own origin for a URL path ("/", "",
// "/assets/x.js", ...); nothing when the request fails. Called on the main thread.
using AssetServer = std::function<std::optional<ServedAsset>(std::string_view path)>;

struct AppContext {
  AppIdentity identity;
  std::vector<WindowDefinition> windows;  // in definition order
  WindowCapability capability;
  AssetServer assets;
  Icon default_icon;  // given to every window created without one of its own
};

}  // namespace vexa::platform
