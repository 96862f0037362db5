#include <gtest/gtest.h>

#include "overlay_scenario.h"  // after GoogleTest: it brings Xlib, which defines macros such as None and Bool
#include "program_scenario.h"
#include "tile_stack.h"

namespace vexa::e2e {

Overlay::Overlay(platform::App app)
    : screen_w(x.get() ? DisplayWidth(x.get(), DefaultScreen(x.get())) : 0),
      screen_h(x.get() ? DisplayHeight(x.get(), DefaultScreen(x.get())) : 0),
      page(x.get() ? open_overlay(app) : std::nullopt),
      window(page ? page->native_handle().value_or(0) : 0) {}

void run_on_overlay(const std::function<void(Overlay&)>& scenario) {
  run_program_scenario([&scenario](platform::App app) {
    Overlay o(app);
    ASSERT_TRUE(o.page) << "the overlay did not open";
    scenario(o);
  });
}

}  // namespace vexa::e2e
