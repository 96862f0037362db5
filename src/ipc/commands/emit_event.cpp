/*
 * Turns a JSON payload under a caller-given name, or one of three overlay states, into an
 * EventMessage and has the app emit it. The free-form sender can fail while the message is
 * prepared, and then nothing is emitted; the other three get a finished message from their
 * builder, so delivery is their one source of errors.
 */
#include "emit_event.h"

#include "ipc/events.h"

namespace vexa {
namespace {

std::expected<void, std::string> deliver(const platform::App& app, EventMessage message) {
  return app.emit(message.name, std::move(message.payload));
}

}  // namespace

std::expected<void, std::string> emit_event(const platform::App& app, std::string_view name,
                                            const nlohmann::ordered_json& payload) {
  auto message = prepare_event(name, payload);
  if (!message) return std::unexpected(std::move(message).error());
  return deliver(app, std::move(*message));
}

std::expected<void, std::string> emit_tile_status(const platform::App& app, const TileStatus& status) {
  return deliver(app, tile_status_event(status));
}

std::expected<void, std::string> emit_passthrough_changed(const platform::App& app, bool enabled) {
  return deliver(app, passthrough_changed_event(enabled));
}

std::expected<void, std::string> emit_drag_hint(const platform::App& app, const std::optional<std::string>& hint) {
  return deliver(app, drag_hint_event(hint));
}

}  // namespace vexa
