// The responder through which a command invoked by a page is answered.
#pragma once

#include <memory>
#include <string>

namespace vexa::platform {

namespace detail {
struct ReplySlot;
}

// Answers one call exactly once, from any thread. The first resolve or reject
// wins; later ones are ignored. A responder destroyed unanswered rejects the
// call with "command {name} was dropped without an answer", so a page never
// waits forever. Movable, not copyable.
class Responder {
 public:
  explicit Responder(std::shared_ptr<detail::ReplySlot> slot);
  Responder(Responder&&) noexcept;
  Responder& operator=(Responder&&) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  // Resolves the page's promise with `json`, a JSON text (the page parses it).
  void resolve(std::string json);
  // Rejects the page's promise with `text` (the page receives it as a string).
  void reject(std::string text);
  // True once resolve or reject has been called.
  bool answered() const;

 private:
  std::shared_ptr<detail::ReplySlot> slot_;
};

}  // namespace vexa::platform
