// Events to pages: the per-window subscription registry and delivery.
#pragma once

#include "detail/app_core.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::platform::detail {

// The rule for event names that delivery keeps: letters and digits of any
// script, '-', '/', ':' and '_'; the empty name passes, a name that is not
// UTF-8 does not.
bool is_valid_event_name(std::string_view name);

void subscribe(AppCore& core, std::string_view label, std::string_view event, std::uint64_t id);
void unsubscribe(AppCore& core, std::string_view label, std::string_view event, std::uint64_t id);
void forget_window_subscriptions(AppCore& core, std::string_view label);

// Delivers `payload_json` to the pages that listen for `event` (only in window
// `only_label` when given), from any thread.
std::expected<void, std::string> emit_event(AppCore& core, std::optional<std::string> only_label,
                                            std::string_view event, std::string payload_json);

}  // namespace vexa::platform::detail
