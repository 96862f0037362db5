/*
 * Sends a batch of property reads without waiting and gathers their answers later. codes_ and
 * values_ keep the order of the list given at construction: a non-zero code marks a read still
 * open, and collect moves its answer to the same index in values_.
 */
#include "mpv_queued_reads.h"

#include <algorithm>

#include <mpv/client.h>

namespace vexa {
namespace {

mpv_format format_of(MpvReadAs as) { return as == MpvReadAs::Flag ? MPV_FORMAT_FLAG : MPV_FORMAT_DOUBLE; }

}  // namespace

MpvQueuedReads::MpvQueuedReads(MpvPlayer& player, std::uint64_t tag, std::span<const MpvQueuedRead> reads)
    : answers_(player.answers()), tag_(tag), codes_(reads.size(), 0), values_(reads.size()) {
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const std::uint64_t code = answers_->expect();
    if (mpv_get_property_async(player.handle(), code, reads[i].name, format_of(reads[i].as)) < 0) {
      // The code stays 0, so collect and the destructor pass over this read.
      answers_->cancel(code);
      continue;
    }
    codes_[i] = code;
  }
}

MpvQueuedReads::~MpvQueuedReads() {
  for (std::uint64_t code : codes_)
    if (code) answers_->give_up(code);
}

bool MpvQueuedReads::collect(MpvPlayer& player, std::chrono::steady_clock::time_point deadline) {
  std::vector<std::uint64_t> open;
  std::ranges::copy_if(codes_, std::back_inserter(open), [](std::uint64_t code) { return code != 0; });
  const bool all = answers_->collect(player.handle(), open, deadline);
  // Answers that did come are taken even after a missed deadline, so calling collect again waits
  // only for the rest.
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    if (!codes_[i]) continue;
    if (auto answer = answers_->take(codes_[i])) {
      values_[i] = std::move(*answer);
      codes_[i] = 0;
    }
  }
  return all;
}

std::optional<bool> MpvQueuedReads::flag(std::size_t i) const {
  if (i >= values_.size()) return std::nullopt;
  if (const bool* value = std::get_if<bool>(&values_[i].value)) return *value;
  return std::nullopt;
}

std::optional<double> MpvQueuedReads::number(std::size_t i) const {
  if (i >= values_.size()) return std::nullopt;
  if (const double* value = std::get_if<double>(&values_[i].value)) return *value;
  return std::nullopt;
}

}  // namespace vexa
