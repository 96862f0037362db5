/*
 * Matches libmpv's asynchronous replies to the requests that await them. A request gets its code
 * from expect(), collect() reads events until the wanted codes are answered, and take() removes
 * each result. A code given up on moves to a second set, which shows whether the player still owes
 * a reply. One mutex guards all of this.
 */
#include "mpv_answers.h"

#include <algorithm>

#include <mpv/client.h>

namespace vexa {
namespace {

// Copies the value out, text included, because libmpv keeps an event's data only until the next
// wait on the handle. A failed request keeps its status and no value.
MpvAnswers::Answer read_answer(const mpv_event& event) {
  MpvAnswers::Answer answer{event.error, std::monostate{}};
  if (event.event_id != MPV_EVENT_GET_PROPERTY_REPLY || event.error < 0) return answer;
  const auto* property = static_cast<const mpv_event_property*>(event.data);
  if (!property || !property->data) return answer;
  switch (property->format) {
    case MPV_FORMAT_FLAG:
      answer.value = *static_cast<const int*>(property->data) != 0;
      break;
    case MPV_FORMAT_INT64:
      answer.value = *static_cast<const std::int64_t*>(property->data);
      break;
    case MPV_FORMAT_DOUBLE:
      answer.value = *static_cast<const double*>(property->data);
      break;
    case MPV_FORMAT_STRING:
      if (const char* text = *static_cast<char* const*>(property->data)) answer.value = std::string(text);
      break;
    default:
      break;
  }
  return answer;
}

}  // namespace

std::uint64_t MpvAnswers::expect() {
  std::lock_guard lock(mutex_);
  // Codes start at 1 and are not reused, so a late reply cannot be taken for a newer request's.
  const std::uint64_t code = next_code_++;
  // A player that has shut down answers nothing more.
  open_.emplace(code,
                shut_down_ ? std::optional<Answer>(Answer{MPV_ERROR_UNINITIALIZED, std::monostate{}}) : std::nullopt);
  return code;
}

void MpvAnswers::cancel(std::uint64_t code) {
  std::lock_guard lock(mutex_);
  open_.erase(code);
}

void MpvAnswers::give_up(std::uint64_t code) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(code);
  if (it == open_.end()) return;
  // Only a reply still to come is remembered; one already filed goes with its entry.
  if (!it->second && !shut_down_) given_up_.insert(code);
  open_.erase(it);
}

void MpvAnswers::file(const mpv_event& event) {
  if (event.event_id == MPV_EVENT_SHUTDOWN) {
    shut_down_ = true;
    given_up_.clear();
    // No replies follow a shutdown, so open requests fail now instead of waiting out their
    // deadlines.
    for (auto& [code, answer] : open_)
      if (!answer) answer = Answer{MPV_ERROR_UNINITIALIZED, std::monostate{}};
    return;
  }
  if (event.event_id != MPV_EVENT_GET_PROPERTY_REPLY && event.event_id != MPV_EVENT_SET_PROPERTY_REPLY &&
      event.event_id != MPV_EVENT_COMMAND_REPLY)
    return;
  if (given_up_.erase(event.reply_userdata)) return;
  auto it = open_.find(event.reply_userdata);
  if (it != open_.end() && !it->second) it->second = read_answer(event);
}

void MpvAnswers::drain(mpv_handle* handle) {
  for (;;) {
    const mpv_event* event = mpv_wait_event(handle, 0);
    if (event->event_id == MPV_EVENT_NONE) return;
    file(*event);
  }
}

bool MpvAnswers::collect(mpv_handle* handle, std::span<const std::uint64_t> codes,
                         std::chrono::steady_clock::time_point deadline) {
  // Held through the waits as well: other askers block until this returns, and their replies are
  // filed meanwhile.
  std::lock_guard lock(mutex_);
  auto answered = [&] {
    // A code that is not open counts as answered, so a cancelled one cannot hold up the loop.
    return std::ranges::all_of(codes, [&](std::uint64_t code) {
      auto it = open_.find(code);
      return it == open_.end() || it->second.has_value();
    });
  };
  while (!answered()) {
    const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    // Clamped at zero because libmpv takes a negative timeout as no limit. Past the deadline,
    // queued events are still read until none is left.
    const mpv_event* event = mpv_wait_event(handle, std::max(left, 0.0));
    // A wakeup, or the time is up.
    if (event->event_id == MPV_EVENT_NONE) {
      if (left <= 0) return false;
      continue;
    }
    file(*event);
  }
  return true;
}

std::optional<MpvAnswers::Answer> MpvAnswers::take(std::uint64_t code) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(code);
  if (it == open_.end() || !it->second) return std::nullopt;
  Answer answer = std::move(*it->second);
  open_.erase(it);
  return answer;
}

bool MpvAnswers::owes_given_up(mpv_handle* handle) {
  std::lock_guard lock(mutex_);
  if (given_up_.empty()) return false;
  // Late replies may already be queued; filing them clears their codes.
  drain(handle);
  return !given_up_.empty();
}

}  // namespace vexa
