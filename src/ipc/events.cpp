/*
 * Prepares events for the page as a name with JSON text. prepare_event accepts a name given by the
 * caller and checks it first, while the functions for fixed events go without the check, as their
 * names are constants made of allowed characters.
 */
#include "events.h"

#include "json_writer.h"
#include "platform/event_name.h"

namespace vexa {
namespace {

EventMessage message(std::string_view name, const nlohmann::ordered_json& payload) {
  return {std::string(name), write_json(payload)};
}

}  // namespace

std::expected<void, std::string> check_event_name(std::string_view name) {
  if (platform::is_valid_event_name(name)) return {};
  return std::unexpected("invalid event name `" + std::string(name) +
                         "`: only letters, digits, '-', '/', ':' and '_' are allowed");
}

std::expected<EventMessage, std::string> prepare_event(std::string_view name,
                                                       const nlohmann::ordered_json& payload) {
  // The payload is written only once the name has passed, so a bad name costs no serialisation.
  if (auto checked = check_event_name(name); !checked) return std::unexpected(checked.error());
  return message(name, payload);
}

EventMessage tile_status_event(const TileStatus& status) {
  return message(kEventTimePos, to_json(status));
}

EventMessage screen_changed_event(const ScreenSize& size) {
  // Takes its text from write_screen_size instead of going through `message`.
  return {std::string(kEventScreenChanged), write_screen_size(size)};
}

EventMessage file_drop_event(const FileDrop& drop) {
  return message(kEventFileDrop, to_json(drop));
}

EventMessage drag_hint_event(const std::optional<std::string>& hint) {
  // Without a hint the payload is the text null.
  return message(kEventDragHint, hint ? nlohmann::ordered_json(*hint) : nlohmann::ordered_json());
}

EventMessage passthrough_changed_event(bool enabled) {
  return message(kEventPassthroughChanged, nlohmann::ordered_json(enabled));
}

}  // namespace vexa
