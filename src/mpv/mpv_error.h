#pragma once
// The two error values of the libmpv layer and the texts they are shown by.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vexa {

// The client API version this layer is written against (2.2).
inline constexpr std::uint32_t kLinkedMpvClientApiVersion = 131074;

// The failure of one libmpv call. text():
//   VersionMismatch { linked: 131074, loaded: N }   client API major is not 2
//   Null                                            no handle, or a NUL byte in a name/value/word
//   Raw(N)                                          libmpv returned status N (negative)
//   InvalidUtf8                                     a text read from libmpv is not UTF-8
//   NoAnswer                                        "the player is not answering": a player
//                                                   whose calls are bounded did not answer in time
struct LibmpvError {
  struct VersionMismatch {
    std::uint32_t linked;
    std::uint32_t loaded;
  };
  struct Null {};
  struct Raw {
    std::int32_t status;
  };
  struct InvalidUtf8 {};
  struct NoAnswer {};

  std::variant<VersionMismatch, Null, Raw, InvalidUtf8, NoAnswer> kind;

  std::string text() const;
};

// The error handed to callers of the player operations: either a library
// failure (shown as "mpv: {LibmpvError text}") or a message shown as it is.
// `message` always holds the text to show, so callers can pass it on.
struct MpvCallError {
  std::optional<LibmpvError> library;  // set only for a library failure
  std::string message;

  static MpvCallError from_library(LibmpvError error);
  static MpvCallError from_message(std::string text);
};

}  // namespace vexa
