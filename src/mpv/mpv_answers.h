#pragma once
// The answers to the requests queued with one player (mpv_*_async), taken
// from its event queue. libmpv hands each event to one waiter, so once a
// player's requests are answered through this, it is the only reader of that
// player's events: the answers of every asker are filed under their codes,
// whichever asker's wait took them, and the player's other events are
// dropped. Safe to use from several threads.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct mpv_handle;
struct mpv_event;

namespace vexa {

class MpvAnswers {
 public:
  // What libmpv answered: its status (negative: the request failed) and, for
  // a property read, the value in the format asked for (none when the
  // property had none).
  struct Answer {
    int status = 0;
    std::variant<std::monostate, bool, std::int64_t, double, std::string> value;
  };

  // The code to queue a request under; its answer is kept once it comes.
  std::uint64_t expect();
  // The request was not queued after all.
  void cancel(std::uint64_t code);
  // The asker waits no longer: the answer is dropped, now or when it comes.
  // Until it comes, the player owes it (owes_given_up).
  void give_up(std::uint64_t code);

  // Takes the player's events until every one of `codes` is answered, or
  // `deadline` has passed; with a deadline already past, only the events that
  // are there already. Once libmpv has shut the player down, every request
  // still open fails. True once every one of `codes` is answered.
  bool collect(mpv_handle* handle, std::span<const std::uint64_t> codes,
               std::chrono::steady_clock::time_point deadline);
  // The answer under `code`, taken out; none before it came.
  std::optional<Answer> take(std::uint64_t code);

  // Whether an answer given up on has still not come (the events there
  // already are taken first): the player's core has not got to it, and a new
  // request would wait just as long.
  bool owes_given_up(mpv_handle* handle);

 private:
  // Under mutex_.
  void file(const mpv_event& event);
  void drain(mpv_handle* handle);

  std::mutex mutex_;
  std::uint64_t next_code_ = 1;
  std::unordered_map<std::uint64_t, std::optional<Answer>> open_;
  std::unordered_set<std::uint64_t> given_up_;
  bool shut_down_ = false;
};

}  // namespace vexa
