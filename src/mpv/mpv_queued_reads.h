#pragma once
// Property reads that never wait for the player's core. mpv_get_property
// waits until the core's thread takes the request, and that thread can be
// held up for as long as its audio output waits on a sound server that does
// not answer; a caller holding a lock then holds it just as long. These
// reads are queued to the core at once and answered through the player's
// answers (MpvAnswers), so the reader chooses how long it waits.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "mpv_player.h"

namespace vexa {

enum class MpvReadAs { Flag, Double };

struct MpvQueuedRead {
  const char* name;
  MpvReadAs as;
};

class MpvQueuedReads {
 public:
  // Queues every read with the player at once; `tag` names the batch for its
  // reader. A read libmpv refuses to queue is answered at once, with a
  // failure. Dropped before every answer came, the batch gives up the rest.
  MpvQueuedReads(MpvPlayer& player, std::uint64_t tag, std::span<const MpvQueuedRead> reads);
  ~MpvQueuedReads();
  MpvQueuedReads(const MpvQueuedReads&) = delete;
  MpvQueuedReads& operator=(const MpvQueuedReads&) = delete;

  // Takes the player's events until every read is answered or `deadline`
  // has passed; with a deadline already past, only the events that are there
  // already. Once libmpv shuts the player down, what is still unanswered
  // fails. True once every read is answered.
  bool collect(MpvPlayer& player, std::chrono::steady_clock::time_point deadline);

  std::uint64_t tag() const { return tag_; }
  // The answer to read `i` in the type it was asked for; nullopt when the read
  // failed or is not answered yet.
  std::optional<bool> flag(std::size_t i) const;
  std::optional<double> number(std::size_t i) const;

 private:
  std::shared_ptr<MpvAnswers> answers_;
  std::uint64_t tag_;
  // The code of each read still waiting for its answer; 0 once answered.
  std::vector<std::uint64_t> codes_;
  std::vector<MpvAnswers::Answer> values_;
};

}  // namespace vexa
