/*
 * Builds the texts for libmpv failures. A library failure keeps its typed cause beside the text,
 * while a plain message leaves the cause empty, so callers can tell the two apart.
 */
#include "mpv_error.h"

namespace vexa {
namespace {

// Merges several lambdas into one visitor. A new error kind without its own lambda fails to
// compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without deduction from aggregate initialisation.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::string LibmpvError::text() const {
  return std::visit(Overloaded{
                        [](const VersionMismatch& e) {
                          return "VersionMismatch { linked: " + std::to_string(e.linked) +
                                 ", loaded: " + std::to_string(e.loaded) + " }";
                        },
                        [](const Null&) { return std::string("Null"); },
                        [](const Raw& e) { return "Raw(" + std::to_string(e.status) + ")"; },
                        [](const InvalidUtf8&) { return std::string("InvalidUtf8"); },
                        [](const NoAnswer&) { return std::string("the player is not answering"); },
                    },
                    kind);
}

MpvCallError MpvCallError::from_library(LibmpvError error) {
  // The text is made before the error is moved from; status -4 gives "mpv: Raw(-4)".
  std::string text = "mpv: " + error.text();
  return MpvCallError{std::move(error), std::move(text)};
}

MpvCallError MpvCallError::from_message(std::string text) { return MpvCallError{std::nullopt, std::move(text)}; }

}  // namespace vexa
