/*
 * Builds tile errors and renders them: the factories wrap a value in one of three kinds, text()
 * picks the wording by the kind held, and as_tile_result carries libmpv outcomes over.
 */
#include "tile_error.h"

#include <utility>

namespace vexa {

TileError TileError::not_found(std::string id) { return TileError{NotFound{std::move(id)}}; }

TileError TileError::mpv(MpvCallError error) { return TileError{Mpv{std::move(error)}}; }

TileError TileError::native(std::string text) { return TileError{Native{std::move(text)}}; }

std::string TileError::text() const {
  struct Render {
    std::string operator()(const NotFound& e) const { return "tile not found: " + e.id; }
    std::string operator()(const Mpv& e) const { return "mpv: " + e.error.message; }
    std::string operator()(const Native& e) const { return "native: " + e.text; }
  };
  // A kind added to the variant does not compile here until Render can take it.
  return std::visit(Render{}, kind);
}

std::expected<void, TileError> as_tile_result(std::expected<void, MpvCallError> done) {
  if (!done) return std::unexpected(TileError::mpv(std::move(done).error()));
  return {};
}

// The library error becomes an MpvCallError first, so both overloads end in the same Mpv kind.
std::expected<void, TileError> as_tile_result(std::expected<void, LibmpvError> done) {
  if (!done) return std::unexpected(TileError::mpv(MpvCallError::from_library(done.error())));
  return {};
}

}  // namespace vexa
