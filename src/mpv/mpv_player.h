#pragma once
// The one owner of a libmpv instance, and the typed primitives every other
// libmpv call of the tiles and the solo player goes through. Names and text values are
// UTF-8, handed to libmpv as NUL-terminated copies; a NUL byte inside one
// gives LibmpvError::Null without calling libmpv. A status other than 0 from
// libmpv gives LibmpvError::Raw with that status.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mpv_answers.h"
#include "mpv_error.h"

// libmpv's handle, known by name only: the libmpv API stays inside this
// folder.
struct mpv_handle;

namespace vexa {

// Owns exactly one mpv_handle (never null while it exists) and releases it
// with mpv_terminate_destroy. Moved, never copied.
class MpvPlayer {
 public:
  explicit MpvPlayer(mpv_handle* handle) : handle_(handle), answers_(std::make_shared<MpvAnswers>()) {}
  MpvPlayer(MpvPlayer&& other) noexcept;
  MpvPlayer& operator=(MpvPlayer&& other) noexcept;
  MpvPlayer(const MpvPlayer&) = delete;
  MpvPlayer& operator=(const MpvPlayer&) = delete;
  ~MpvPlayer();

  mpv_handle* handle() const noexcept { return handle_; }
  // The answers to the requests queued with this player.
  const std::shared_ptr<MpvAnswers>& answers() const noexcept { return answers_; }

  // A call of this layer waits for the player's core to take it, for as
  // long as the core is held up (its audio output waiting on a sound server
  // that hangs, say). From this call on, every property read or write and
  // every command is queued instead and waited for at most `limit`: one not
  // answered by then fails with NoAnswer, and so does every later one, at
  // once and without being sent, until the late answer has come. Its answers
  // come through the player's events, which are then this layer's alone.
  void answer_within(std::chrono::milliseconds limit) noexcept { answer_limit_ = limit; }
  std::optional<std::chrono::milliseconds> answer_limit() const noexcept { return answer_limit_; }

 private:
  mpv_handle* handle_;
  std::shared_ptr<MpvAnswers> answers_;
  std::optional<std::chrono::milliseconds> answer_limit_;
};

// A list value of exactly one item. libmpv splits a text given to a list
// option at ':' or ',', which a path may hold; a list of one is taken whole.
struct MpvOneItemList {
  std::string item;
};

// One option or property and the value it is set to.
struct MpvSetting {
  // Which failure of this setting apply_settings passes over.
  enum class Failure {
    Ends,               // none: the first failure ends the list
    SkippedIfNotFound,  // MPV_ERROR_PROPERTY_NOT_FOUND: a property an older libmpv lacks
                        // (as an initialised player reports it)
    Ignored,            // any: the result is not looked at
  };

  std::string name;
  std::variant<bool, std::int64_t, double, std::string, MpvOneItemList> value;
  Failure on_failure = Failure::Ends;
};

// Sets each setting in order with the typed setter of its value (a one-item
// list as an MPV_FORMAT_NODE array of one string). The first failure its
// setting does not pass over ends the list with that error; the settings
// before it stay made.
std::expected<void, LibmpvError> apply_settings(MpvPlayer& player, std::span<const MpvSetting> settings);

// mpv_client_api_version must report major version 2, else VersionMismatch
// and nothing is created; then mpv_create (no handle: Null), apply_settings
// (its error ends creation; the half-made instance is released),
// mpv_initialize (non-zero: the instance is released, Raw(status)).
std::expected<MpvPlayer, LibmpvError> create_player(const std::vector<MpvSetting>& settings = {});

// The client API version check of create_player, on its own so that the
// verdict for any reported version can be tested.
std::expected<void, LibmpvError> check_client_api_version(unsigned long loaded);

// mpv_set_property with MPV_FORMAT_FLAG (1 or 0), INT64, DOUBLE, STRING.
std::expected<void, LibmpvError> mpv_set_flag(MpvPlayer& player, std::string_view name, bool value);
std::expected<void, LibmpvError> mpv_set_int64(MpvPlayer& player, std::string_view name, std::int64_t value);
std::expected<void, LibmpvError> mpv_set_double(MpvPlayer& player, std::string_view name, double value);
std::expected<void, LibmpvError> mpv_set_string(MpvPlayer& player, std::string_view name, std::string_view value);

// mpv_get_property with MPV_FORMAT_FLAG (the lowest bit), INT64, DOUBLE.
std::expected<bool, LibmpvError> mpv_get_flag(MpvPlayer& player, std::string_view name);
std::expected<std::int64_t, LibmpvError> mpv_get_int64(MpvPlayer& player, std::string_view name);
std::expected<double, LibmpvError> mpv_get_double(MpvPlayer& player, std::string_view name);
// mpv_get_property with MPV_FORMAT_STRING; libmpv's copy is freed with
// mpv_free. Not UTF-8: InvalidUtf8.
std::expected<std::string, LibmpvError> mpv_get_string(MpvPlayer& player, std::string_view name);

// How libmpv reads a command, as the prefixes of an input.conf line say.
enum class MpvCommandReading {
  // As a command line is read (mpv_command_string): the command shows on the
  // on-screen display as it is made to ("seek" its bar), and ${property} in
  // its texts is expanded.
  AsTyped,
  // Literally, shown nowhere: for texts from outside, such as a path.
  Literal,
};

// mpv_command with `name` and `args` as its words, each handed over whole (a
// path may hold blanks). AsTyped puts the prefixes "osd-auto" and
// "expand-properties" in front, which is how libmpv reads a command line;
// Literal puts none.
std::expected<void, LibmpvError> mpv_command_text(MpvPlayer& player, std::string_view name,
                                                  const std::vector<std::string>& args = {},
                                                  MpvCommandReading reading = MpvCommandReading::AsTyped);

// Takes the player's events until libmpv shuts down (the player's window was
// closed, or a "quit" came), however long that is.
void wait_for_shutdown(MpvPlayer& player);

}  // namespace vexa
