#pragma once
// The application's overlay as the commands reach it: one Overlay per
// application, kept as its managed state and made on first need (before the
// launcher's first command, the overlay is not open yet), whose page events
// go to every page that listens for them.

#include <memory>

#include "overlay/overlay.h"
#include "platform/app.h"

namespace vexa {

// The application's overlay; the first call makes it. Any thread.
std::shared_ptr<Overlay> app_overlay(platform::App& app);

}  // namespace vexa
