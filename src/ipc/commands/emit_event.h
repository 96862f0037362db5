#pragma once
// Sending events to the page. Every event goes through emit_event; senders
// drop its error (a lost event is never retried or reported).

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ipc/records.h"
#include "platform/app.h"

namespace vexa {

// Checks the name (letters and digits of any script, '-', '/', ':', '_'),
// writes the payload as compact JSON and hands it to every webview whose
// page listens for `name`. Errors: the name check's text; the framework's
// delivery error. No listener: success, nothing delivered. Any thread.
std::expected<void, std::string> emit_event(const platform::App& app, std::string_view name,
                                            const nlohmann::ordered_json& payload);

// "mpv:time-pos" with the tile's status.
std::expected<void, std::string> emit_tile_status(const platform::App& app, const TileStatus& status);
// "overlay:passthrough-changed" with true or false.
std::expected<void, std::string> emit_passthrough_changed(const platform::App& app, bool enabled);
// "overlay:drag-hint" with the text, or null for none.
std::expected<void, std::string> emit_drag_hint(const platform::App& app, const std::optional<std::string>& hint);

}  // namespace vexa
