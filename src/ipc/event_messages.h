#pragma once
// The events sent to the page: their names and their payload text.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "records.h"

namespace vexa {

inline constexpr std::string_view kEventTimePos = "mpv:time-pos";                            // TileStatus
inline constexpr std::string_view kEventScreenChanged = "overlay:screen-changed";            // ScreenSize
inline constexpr std::string_view kEventFileDrop = "overlay:file-drop";                      // FileDrop
inline constexpr std::string_view kEventDragHint = "overlay:drag-hint";                      // text or null
inline constexpr std::string_view kEventPassthroughChanged = "overlay:passthrough-changed";  // boolean

// An event ready for delivery: its name and its payload as compact JSON text.
struct EventMessage {
  std::string name;
  std::string payload;
};

// The messages of the five events.
EventMessage tile_status_event(const TileStatus& status);
EventMessage screen_changed_event(const ScreenSize& size);
EventMessage file_drop_event(const FileDrop& drop);
// A text is sent as a JSON string (the empty text too), none as null.
EventMessage drag_hint_event(const std::optional<std::string>& hint);
EventMessage passthrough_changed_event(bool enabled);

}  // namespace vexa
