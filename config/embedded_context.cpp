/*
 * Assembles the application context handed to the platform layer: identity, two window
 * definitions, the operations those windows are granted, the asset lookup and the default icon.
 * The parts are built by separate functions and joined in generate_app_context, which also adapts
 * the asset responses to the platform's own type.
 */
#include "embedded_context.h"

#include "embedded_icon.h"
#include "version.h"

#include <memory>

namespace vexa::config {

platform::AppIdentity app_identity() {
  // These values are matched to the identity's fields by position, so their order matters.
  return {"VexaPlayerQZV",
          std::string(program_version),
          "com.vexaplayerqzv.app",
          "VexaPlayerQZV",
          "VexaPlayerQZV - transparent overlay video player (vexa + player + QZV)",
          "vexaplayerqzv"};
}

std::vector<platform::WindowDefinition> window_definitions() {
  platform::WindowDefinition launcher;
  launcher.label = launcher_label;
  launcher.create = true;
  launcher.url = "index.html";
  launcher.title = "VexaPlayerQZV";
  launcher.width = 520;
  launcher.height = 700;
  launcher.center = true;
  launcher.resizable = false;
  launcher.transparent = false;
  launcher.visible = true;
  launcher.decorations = false;

  platform::WindowDefinition main;
  main.label = main_label;
  main.create = false;
  main.url = "index.html";
  main.title = "VexaPlayerQZV";
  main.width = 800;
  main.height = 600;
  main.center = false;
  main.resizable = false;
  main.transparent = true;
  main.visible = false;
  main.decorations = false;
  return {launcher, main};
}

platform::WindowCapability window_capability() {
  platform::WindowCapability grant;
  // The grant uses the same label constants as the window definitions, which keeps the two in step
  // when a label changes.
  grant.windows = {launcher_label, main_label};
  for (const char* op : {"internal_toggle_maximize", "close", "set_focus", "start_dragging"})
    grant.operations.insert(std::string("plugin:window|") + op);
  grant.operations.insert("plugin:event|listen");
  grant.operations.insert("plugin:event|unlisten");
  grant.operations.insert("plugin:opener|open_url");
  grant.url_patterns = {"mailto:*", "tel:*", "http://*", "https://*"};
  return grant;
}

platform::AppContext generate_app_context(AssetBundle bundle) {
  // The callback captures this shared pointer by value, so the bundle outlives this function for
  // as long as a copy of the callback exists.
  auto assets = std::make_shared<const AssetBundle>(std::move(bundle));
  platform::AppContext context;
  context.identity = app_identity();
  context.windows = window_definitions();
  context.capability = window_capability();
  context.assets = [assets](std::string_view path) -> std::optional<platform::ServedAsset> {
    auto response = serve_app_asset(*assets, path);
    if (!response) return std::nullopt;
    return platform::ServedAsset{std::move(response->body), std::move(response->content_type)};
  };
  const auto pixels = default_icon_rgba();
  // The size is stated apart from the pixels, so an icon of other dimensions needs both numbers
  // changed here.
  context.default_icon = platform::Icon{16, 16, {pixels.begin(), pixels.end()}};
  return context;
}

}  // namespace vexa::config
