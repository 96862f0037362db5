#pragma once
// Property reads that never wait for the player's core. mpv_get_property
// waits until the core's thread takes the request, and that thread can be
// held up for as long as its audio output waits on a sound server that does
// not answer; a caller holding a lock then holds it just as long. These
// reads are queued to the core at once and answered through the player's
// event queue, so the reader chooses how long it waits. libmpv hands each
// event to one waiter: only the one reader of a player's events may use them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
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
  // Queues every read with the player at once under `tag`, which tells these
  // answers from those of any other batch. A read libmpv refuses to queue is
  // answered at once, with a failure. At most kMaxReads reads.
  MpvQueuedReads(MpvPlayer& player, std::uint64_t tag, std::span<const MpvQueuedRead> reads);

  static constexpr std::size_t kMaxReads = 64;

  // Takes the player's events until every read is answered or `deadline`
  // has passed; with a deadline already past, only the events that are there
  // already. Other events are dropped. Once libmpv shuts the player down, what
  // is still unanswered fails. True once every read is answered.
  bool collect(MpvPlayer& player, std::chrono::steady_clock::time_point deadline);

  std::uint64_t tag() const { return tag_; }
  // The answer to read `i` in the type it was asked for; nullopt when the read
  // failed or is not answered yet.
  std::optional<bool> flag(std::size_t i) const;
  std::optional<double> number(std::size_t i) const;

 private:
  void answer(std::size_t i, std::variant<std::monostate, bool, double> value);

  std::uint64_t tag_;
  std::vector<std::variant<std::monostate, bool, double>> answers_;
  std::vector<bool> answered_;
  std::size_t unanswered_;
};

}  // namespace vexa
