/*
 * Builds the named messages sent to the page: a record or plain value becomes JSON, and `message`
 * pairs its text with the event name.
 */
#include "event_messages.h"

namespace vexa {
namespace {

EventMessage message(std::string_view name, const nlohmann::ordered_json& payload) {
  return {std::string(name), write_json(payload)};
}

}  // namespace

EventMessage tile_status_event(const TileStatus& status) { return message(kEventTimePos, to_json(status)); }

EventMessage screen_changed_event(const ScreenSize& size) { return message(kEventScreenChanged, to_json(size)); }

EventMessage file_drop_event(const FileDrop& drop) { return message(kEventFileDrop, to_json(drop)); }

EventMessage drag_hint_event(const std::optional<std::string>& hint) {
  // A default-constructed JSON value is null, which keeps "no hint" distinct from an empty text.
  return message(kEventDragHint, hint ? nlohmann::ordered_json(*hint) : nlohmann::ordered_json());
}

EventMessage passthrough_changed_event(bool enabled) {
  return message(kEventPassthroughChanged, nlohmann::ordered_json(enabled));
}

}  // namespace vexa
