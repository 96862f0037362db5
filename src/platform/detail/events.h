// Events to pages: the per-window subscription registry and delivery.
#pragma once

#include "detail/app_core.h"
#include "event_name.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::platform::detail {

void subscribe(AppCore &core, std::string_view label, std::string_view event, std::uint64_t id);
void unsubscribe(AppCore &core, std::string_view label, std::string_view event, std::uint64_t id);
void forget_window_subscriptions(AppCore &core, std::string_view label);

// Delivers `payload_json` to the pages that listen for `event` (only in window
// `only_label` when given), from any thread.
std::expected<void, std::string> emit_event(AppCore &core, std::optional<std::string> only_label,
                                            std::string_view event, std::string payload_json);

}  // namespace vexa::platform::detail
