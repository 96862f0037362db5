#pragma once
// Asking the user for one media file through the system's file-open dialog.

#include <expected>
#include <optional>
#include <string>

#include "overlay/overlay.h"
#include "platform/file_dialog.h"

namespace vexa {

// Title "動画・音声を選択" and the filters "動画・音声" (18 extensions),
// "動画" (7) and "音声" (11), in that order.
platform::FileDialogOptions video_file_dialog_options();

// Shows the dialog as a modal child of the window labelled `caller` (the
// window whose page asked) and waits for it (call on a worker, never on the
// main thread). Answers the chosen path as the dialog reports it, or none
// when the user cancels. The overlay's dialog_open is set from the start and
// cleared on every way out. Error: the dialog could not be shown (its text).
std::expected<std::optional<std::string>, std::string> pick_video_file(Overlay& overlay, std::string caller);

}  // namespace vexa
