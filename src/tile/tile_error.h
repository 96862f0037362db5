#pragma once
// The error of every tile operation, shown to the page as its text.

#include <expected>
#include <string>
#include <variant>

#include "mpv/mpv_error.h"

namespace vexa {

// text():
//   NotFound  "tile not found: {id}"
//   Mpv       "mpv: {MpvCallError text}"  (a library failure so carries "mpv: " twice)
//   Native    "native: {text}"            (a window call's error or a rule text)
struct TileError {
  struct NotFound {
    std::string id;
  };
  struct Mpv {
    MpvCallError error;
  };
  struct Native {
    std::string text;
  };

  std::variant<NotFound, Mpv, Native> kind;

  static TileError not_found(std::string id);
  static TileError mpv(MpvCallError error);
  static TileError native(std::string text);

  std::string text() const;
};

// A libmpv layer outcome as a tile operation's: its failure becomes Mpv.
std::expected<void, TileError> as_tile_result(std::expected<void, MpvCallError> done);
std::expected<void, TileError> as_tile_result(std::expected<void, LibmpvError> done);

}  // namespace vexa
