#pragma once
// The window "main" as the overlay tests use it without opening the overlay
// whole: built, shown and adopted by the application's overlay (its tile
// manager made), but with none of the opening's listeners and threads, which
// each test starts as it needs. Main thread (the set-up hook).

#include <expected>
#include <memory>
#include <string>

#include "ipc/app_overlay.h"
#include "overlay/overlay_window.h"
#include "platform/app.h"
#include "platform/window.h"
#include "platform/window_definition.h"

namespace vexa::overlay_test {

inline std::expected<platform::Window, std::string> adopt_main_window(platform::App& app,
                                                                      const platform::WindowDefinition& definition) {
  auto built = app.build_window(definition);
  if (!built) return std::unexpected(built.error());
  (void)built->show();
  auto id = built->native_handle();
  if (!id) return std::unexpected(id.error());
  app_overlay(app)->adopt(std::make_shared<FrameworkOverlayWindow>(*built), static_cast<x11::WindowId>(*id), 1.0,
                          ScreenRect{0, 0, 1920, 1080}, app);
  return *built;
}

}  // namespace vexa::overlay_test
