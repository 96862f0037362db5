#pragma once
// The events sent to the page: their names, their payload text and the check
// every event name passes before anything is sent.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "records.h"

namespace vexa {

inline constexpr std::string_view kEventTimePos = "mpv:time-pos";                     // TileStatus
inline constexpr std::string_view kEventScreenChanged = "overlay:screen-changed";     // ScreenSize
inline constexpr std::string_view kEventFileDrop = "overlay:file-drop";               // FileDrop
inline constexpr std::string_view kEventDragHint = "overlay:drag-hint";               // text or null
inline constexpr std::string_view kEventPassthroughChanged = "overlay:passthrough-changed";  // boolean

// An event ready for delivery: its name and its payload as compact JSON text.
struct EventMessage {
  std::string name;
  std::string payload;
};

// Every character of an event name must be a letter or a digit (of any
// script) or one of '-', '/', ':' and '_'; the empty name passes. Fails with
// "invalid event name `{name}`: only letters, digits, '-', '/', ':' and '_' are allowed"
// (also for a name that is not UTF-8).
std::expected<void, std::string> check_event_name(std::string_view name);

// The name check, then the payload written by write_json. The sender hands
// the result to the framework's delivery; on failure nothing is to be sent.
std::expected<EventMessage, std::string> prepare_event(std::string_view name,
                                                       const nlohmann::ordered_json& payload);

// The messages of the five events.
EventMessage tile_status_event(const TileStatus& status);
EventMessage screen_changed_event(const ScreenSize& size);
EventMessage file_drop_event(const FileDrop& drop);
// A text is sent as a JSON string (the empty text too), none as null.
EventMessage drag_hint_event(const std::optional<std::string>& hint);
EventMessage passthrough_changed_event(bool enabled);

}  // namespace vexa
