#include "mpv_queued_reads.h"

#include <algorithm>

#include <mpv/client.h>

namespace vexa {
namespace {

// An answer carries its batch's tag and the read's place in it.
std::uint64_t reply_code(std::uint64_t tag, std::size_t i) { return tag * MpvQueuedReads::kMaxReads + i; }

mpv_format format_of(MpvReadAs as) { return as == MpvReadAs::Flag ? MPV_FORMAT_FLAG : MPV_FORMAT_DOUBLE; }

}  // namespace

MpvQueuedReads::MpvQueuedReads(MpvPlayer& player, std::uint64_t tag, std::span<const MpvQueuedRead> reads)
    : tag_(tag),
      answers_(std::min(reads.size(), kMaxReads)),
      answered_(answers_.size(), false),
      unanswered_(answers_.size()) {
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    if (mpv_get_property_async(player.handle(), reply_code(tag_, i), reads[i].name, format_of(reads[i].as)) < 0)
      answer(i, std::monostate{});
  }
}

void MpvQueuedReads::answer(std::size_t i, std::variant<std::monostate, bool, double> value) {
  if (answered_[i]) return;
  answered_[i] = true;
  answers_[i] = value;
  --unanswered_;
}

bool MpvQueuedReads::collect(MpvPlayer& player, std::chrono::steady_clock::time_point deadline) {
  while (unanswered_ > 0) {
    const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    const mpv_event* event = mpv_wait_event(player.handle(), std::max(left, 0.0));
    if (event->event_id == MPV_EVENT_NONE) {
      // A wakeup, or the time is up.
      if (left <= 0) return false;
      continue;
    }
    if (event->event_id == MPV_EVENT_SHUTDOWN) {
      for (std::size_t i = 0; i < answers_.size(); ++i) answer(i, std::monostate{});
      break;
    }
    if (event->event_id != MPV_EVENT_GET_PROPERTY_REPLY) continue;
    const std::uint64_t code = event->reply_userdata;
    if (code / kMaxReads != tag_ || code % kMaxReads >= answers_.size()) continue;
    const std::size_t i = code % kMaxReads;
    const auto* property = static_cast<const mpv_event_property*>(event->data);
    if (event->error < 0 || !property || !property->data) {
      answer(i, std::monostate{});
    } else if (property->format == MPV_FORMAT_FLAG) {
      answer(i, *static_cast<const int*>(property->data) != 0);
    } else if (property->format == MPV_FORMAT_DOUBLE) {
      answer(i, *static_cast<const double*>(property->data));
    } else {
      answer(i, std::monostate{});
    }
  }
  return true;
}

std::optional<bool> MpvQueuedReads::flag(std::size_t i) const {
  if (i >= answers_.size()) return std::nullopt;
  if (const bool* value = std::get_if<bool>(&answers_[i])) return *value;
  return std::nullopt;
}

std::optional<double> MpvQueuedReads::number(std::size_t i) const {
  if (i >= answers_.size()) return std::nullopt;
  if (const double* value = std::get_if<double>(&answers_[i])) return *value;
  return std::nullopt;
}

}  // namespace vexa
