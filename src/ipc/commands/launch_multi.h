#pragma once
// Opening the overlay on the launcher page's request: makes sure the window
// "main" exists and is set up, then closes the launcher.
//
// The dispatcher hands the whole call to a worker of the async runtime and
// calls this there; the body answers `responder` exactly once: null on
// success (also when "main" already existed), or the error text
// ("multi player window config missing", the framework's build or post
// error, the overlay set-up's error, or "receiving on a closed channel" when
// the set-up task went without answering).

#include <memory>

#include "overlay/overlay.h"
#include "platform/app.h"
#include "platform/responder.h"

namespace vexa {

void launch_multi_body(std::shared_ptr<Overlay> overlay, platform::App app, platform::Responder responder);

}  // namespace vexa
