/*
 * Turns typed property reads, property writes and commands into libmpv calls, and libmpv's
 * statuses into LibmpvError. Setters and getters meet in set_property and get_property, which,
 * like mpv_command_text, take one of two paths: the blocking libmpv call when the player has no
 * answer limit, or the queued call through ask when it has one. ask draws a code from the player's
 * MpvAnswers, sends the request under it and collects the reply from the event queue.
 * create_player applies its settings between making and initialising the instance.
 */
#include "mpv_player.h"

#include <memory>
#include <utility>

#include <glib.h>
#include <mpv/client.h>

namespace vexa {
namespace {

using Unexpected = std::unexpected<LibmpvError>;

LibmpvError raw(int status) { return LibmpvError{LibmpvError::Raw{status}}; }

// libmpv reads NUL-terminated texts; a NUL inside would cut the text short.
std::expected<std::string, LibmpvError> c_text(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return Unexpected(LibmpvError{LibmpvError::Null{}});
  return std::string(text);
}

using Answer = MpvAnswers::Answer;

// The bounded form of a call (see MpvPlayer::answer_within): `queue` sends
// the request under the code it is given.
template <class Queue>
std::expected<Answer, LibmpvError> ask(MpvPlayer& player, std::chrono::milliseconds limit, Queue queue) {
  MpvAnswers& answers = *player.answers();
  // An earlier request still owes its answer, so nothing more is piled up behind it.
  if (answers.owes_given_up(player.handle())) return Unexpected(LibmpvError{LibmpvError::NoAnswer{}});
  // The code must exist before the request is sent, since the reply carries it. A refused request
  // gets no reply, so its code is cancelled instead of being given up.
  const std::uint64_t code = answers.expect();
  if (int status = queue(code); status < 0) {
    answers.cancel(code);
    return Unexpected(raw(status));
  }
  if (!answers.collect(player.handle(), std::span(&code, 1), std::chrono::steady_clock::now() + limit)) {
    // Giving up ends only the wait. The request was already queued, so a write or command reported
    // as NoAnswer may still take effect later.
    answers.give_up(code);
    return Unexpected(LibmpvError{LibmpvError::NoAnswer{}});
  }
  std::optional<Answer> answer = answers.take(code);
  if (!answer) return Unexpected(LibmpvError{LibmpvError::Null{}});
  if (answer->status < 0) return Unexpected(raw(answer->status));
  return std::move(*answer);
}

// Keeps only success or the error, as writes and commands have no value to hand back.
std::expected<void, LibmpvError> done(const std::expected<Answer, LibmpvError>& answer) {
  if (!answer) return Unexpected(answer.error());
  return {};
}

// `data` points to a value of the C type that `format` calls for. libmpv copies it before either
// call returns, so it may be a caller's local even when ask stops waiting while the request is
// still queued.
std::expected<void, LibmpvError> set_property(MpvPlayer& player, std::string_view name, mpv_format format, void* data) {
  auto c_name = c_text(name);
  if (!c_name) return Unexpected(c_name.error());
  if (auto limit = player.answer_limit()) {
    return done(ask(player, *limit, [&](std::uint64_t code) {
      return mpv_set_property_async(player.handle(), code, c_name->c_str(), format, data);
    }));
  }
  int status = mpv_set_property(player.handle(), c_name->c_str(), format, data);
  if (status != 0) return Unexpected(raw(status));
  return {};
}

// The value of a property in `format` (FLAG, INT64, DOUBLE or STRING); a
// text is copied out of libmpv's own and checked to be UTF-8.
std::expected<decltype(Answer::value), LibmpvError> get_property(MpvPlayer& player, std::string_view name,
                                                                 mpv_format format) {
  auto c_name = c_text(name);
  if (!c_name) return Unexpected(c_name.error());
  decltype(Answer::value) value;
  if (auto limit = player.answer_limit()) {
    auto answer = ask(player, *limit, [&](std::uint64_t code) {
      return mpv_get_property_async(player.handle(), code, c_name->c_str(), format);
    });
    if (!answer) return Unexpected(answer.error());
    value = std::move(answer->value);
  } else {
    union {
      int flag;
      std::int64_t int64;
      double number;
      char* text;
    } data{};
    int status = mpv_get_property(player.handle(), c_name->c_str(), format, &data);
    if (status != 0) return Unexpected(raw(status));
    // libmpv fills the union member that belongs to `format`, so the format and not the content
    // decides which one may be read.
    if (format == MPV_FORMAT_FLAG) value = (data.flag & 1) != 0;
    if (format == MPV_FORMAT_INT64) value = data.int64;
    if (format == MPV_FORMAT_DOUBLE) value = data.number;
    if (format == MPV_FORMAT_STRING && data.text) {
      // Owned before the copy is made, so libmpv's text is freed even if building the string
      // throws.
      std::unique_ptr<char, decltype(&mpv_free)> owned(data.text, &mpv_free);
      value = std::string(data.text);
    }
  }
  // Success without a value becomes an error here, so callers need not handle an empty variant.
  if (std::holds_alternative<std::monostate>(value)) return Unexpected(LibmpvError{LibmpvError::Null{}});
  if (const std::string* text = std::get_if<std::string>(&value);
      text && !g_utf8_validate_len(text->data(), text->size(), nullptr))
    return Unexpected(LibmpvError{LibmpvError::InvalidUtf8{}});
  return value;
}

// T has to be the type `format` yields: bool for FLAG, int64_t for INT64, double for DOUBLE,
// std::string for STRING. A wrong pair still compiles but ends as Null.
template <class T>
std::expected<T, LibmpvError> read_as(MpvPlayer& player, std::string_view name, mpv_format format) {
  auto value = get_property(player, name, format);
  if (!value) return Unexpected(value.error());
  T* typed = std::get_if<T>(&*value);
  if (!typed) return Unexpected(LibmpvError{LibmpvError::Null{}});
  return std::move(*typed);
}

// libmpv copies the list before it returns, so the list may point into
// this call's own copy of the item.
std::expected<void, LibmpvError> set_one_item_list(MpvPlayer& player, std::string_view name, std::string_view item) {
  // mpv_node holds a plain char*, hence a copy that can be written to. The list points to the
  // items and they to the text, so these locals must live until set_property returns.
  auto c_item = c_text(item);
  if (!c_item) return Unexpected(c_item.error());
  mpv_node text{};
  text.format = MPV_FORMAT_STRING;
  text.u.string = c_item->data();
  mpv_node_list items{};
  items.num = 1;
  items.values = &text;
  mpv_node list{};
  list.format = MPV_FORMAT_NODE_ARRAY;
  list.u.list = &items;
  return set_property(player, name, MPV_FORMAT_NODE, &list);
}

std::expected<void, LibmpvError> apply_setting(MpvPlayer& player, const MpvSetting& setting) {
  struct Apply {
    MpvPlayer& player;
    const std::string& name;
    auto operator()(bool v) { return mpv_set_flag(player, name, v); }
    auto operator()(std::int64_t v) { return mpv_set_int64(player, name, v); }
    auto operator()(double v) { return mpv_set_double(player, name, v); }
    auto operator()(const std::string& v) { return mpv_set_string(player, name, v); }
    auto operator()(const MpvOneItemList& v) { return set_one_item_list(player, name, v.item); }
  };
  return std::visit(Apply{player, setting.name}, setting.value);
}

bool passes_over(const MpvSetting& setting, const LibmpvError& error) {
  switch (setting.on_failure) {
    case MpvSetting::Failure::Ends:
      return false;
    case MpvSetting::Failure::SkippedIfNotFound: {
      // Only a status from libmpv itself can match. NoAnswer or Null says nothing about whether
      // the property exists, so those still end the list.
      auto* raw = std::get_if<LibmpvError::Raw>(&error.kind);
      return raw && raw->status == MPV_ERROR_PROPERTY_NOT_FOUND;
    }
    case MpvSetting::Failure::Ignored:
      return true;
  }
  // Reached only by a value outside the enum, which is treated like Ends.
  return false;
}

}  // namespace

// The source is left with a null handle, so its destructor does nothing. Copying the pointer
// instead would terminate one instance twice.
MpvPlayer::MpvPlayer(MpvPlayer&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      answers_(std::move(other.answers_)),
      answer_limit_(std::exchange(other.answer_limit_, std::nullopt)) {}

MpvPlayer& MpvPlayer::operator=(MpvPlayer&& other) noexcept {
  // Without this check, assigning a player to itself would destroy the instance and keep the dead
  // handle.
  if (this != &other) {
    if (handle_) mpv_terminate_destroy(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    answers_ = std::move(other.answers_);
    answer_limit_ = std::exchange(other.answer_limit_, std::nullopt);
  }
  return *this;
}

MpvPlayer::~MpvPlayer() {
  if (handle_) mpv_terminate_destroy(handle_);
}

std::expected<void, LibmpvError> check_client_api_version(unsigned long loaded) {
  // The upper bits hold the major version and the low 16 the minor: 0x20003 masks to 0x20000 and
  // passes, 0x1006D masks to 0x10000 and is refused.
  if ((loaded & ~0xFFFFul) != 0x20000ul) {
    return Unexpected(
        LibmpvError{LibmpvError::VersionMismatch{kLinkedMpvClientApiVersion, static_cast<std::uint32_t>(loaded)}});
  }
  return {};
}

std::expected<void, LibmpvError> apply_settings(MpvPlayer& player, std::span<const MpvSetting> settings) {
  for (const MpvSetting& setting : settings) {
    // A failure that is passed over counts as done, so overall success does not prove that each
    // property was set.
    if (auto applied = apply_setting(player, setting); !applied && !passes_over(setting, applied.error())) {
      return Unexpected(applied.error());
    }
  }
  return {};
}

std::expected<MpvPlayer, LibmpvError> create_player(const std::vector<MpvSetting>& settings) {
  if (auto version = check_client_api_version(mpv_client_api_version()); !version) {
    return Unexpected(version.error());
  }
  mpv_handle* handle = mpv_create();
  if (!handle) return Unexpected(LibmpvError{LibmpvError::Null{}});
  // Owned from here, so every failure below releases the instance.
  MpvPlayer player(handle);
  // Some libmpv options can be set only before mpv_initialize, so this order matters. The new
  // player has no answer limit yet, so these calls block.
  if (auto applied = apply_settings(player, settings); !applied) return Unexpected(applied.error());
  if (int status = mpv_initialize(handle); status != 0) return Unexpected(raw(status));
  // Returning moves the instance into the result, and the local's destructor then has nothing to
  // terminate.
  return player;
}

std::expected<void, LibmpvError> mpv_set_flag(MpvPlayer& player, std::string_view name, bool value) {
  // MPV_FORMAT_FLAG is read through an int*, so the address of the bool itself would not do.
  int flag = value ? 1 : 0;
  return set_property(player, name, MPV_FORMAT_FLAG, &flag);
}

std::expected<void, LibmpvError> mpv_set_int64(MpvPlayer& player, std::string_view name, std::int64_t value) {
  return set_property(player, name, MPV_FORMAT_INT64, &value);
}

std::expected<void, LibmpvError> mpv_set_double(MpvPlayer& player, std::string_view name, double value) {
  return set_property(player, name, MPV_FORMAT_DOUBLE, &value);
}

std::expected<void, LibmpvError> mpv_set_string(MpvPlayer& player, std::string_view name, std::string_view value) {
  auto c_value = c_text(value);
  if (!c_value) return Unexpected(c_value.error());
  // MPV_FORMAT_STRING expects a char**, so the address of the pointer is passed, not the text.
  const char* data = c_value->c_str();
  return set_property(player, name, MPV_FORMAT_STRING, &data);
}

std::expected<bool, LibmpvError> mpv_get_flag(MpvPlayer& player, std::string_view name) {
  return read_as<bool>(player, name, MPV_FORMAT_FLAG);
}

std::expected<std::int64_t, LibmpvError> mpv_get_int64(MpvPlayer& player, std::string_view name) {
  return read_as<std::int64_t>(player, name, MPV_FORMAT_INT64);
}

std::expected<double, LibmpvError> mpv_get_double(MpvPlayer& player, std::string_view name) {
  return read_as<double>(player, name, MPV_FORMAT_DOUBLE);
}

std::expected<std::string, LibmpvError> mpv_get_string(MpvPlayer& player, std::string_view name) {
  return read_as<std::string>(player, name, MPV_FORMAT_STRING);
}

std::expected<void, LibmpvError> mpv_command_text(MpvPlayer& player, std::string_view name,
                                                  const std::vector<std::string>& args, MpvCommandReading reading) {
  // Every word is checked before anything is sent.
  std::vector<std::string> words;
  // Room for the two prefixes and the name: "seek" with two arguments, AsTyped, makes 2 + 3 = 5
  // words.
  words.reserve(args.size() + 3);
  if (reading == MpvCommandReading::AsTyped) {
    words.emplace_back("osd-auto");
    words.emplace_back("expand-properties");
  }
  auto c_name = c_text(name);
  if (!c_name) return Unexpected(c_name.error());
  words.push_back(std::move(*c_name));
  for (const std::string& arg : args) {
    auto c_arg = c_text(arg);
    if (!c_arg) return Unexpected(c_arg.error());
    words.push_back(std::move(*c_arg));
  }
  // The pointers are taken only once `words` is complete, because growing it could move the
  // strings. libmpv finds the end of the list by the closing null.
  std::vector<const char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  if (auto limit = player.answer_limit()) {
    return done(
        ask(player, *limit, [&](std::uint64_t code) { return mpv_command_async(player.handle(), code, argv.data()); }));
  }
  if (int status = mpv_command(player.handle(), argv.data()); status != 0) return Unexpected(raw(status));
  return {};
}

// A negative timeout waits without end. Other events are taken and dropped, including replies to
// queued requests, so no answer should still be awaited from this player.
void wait_for_shutdown(MpvPlayer& player) {
  while (mpv_wait_event(player.handle(), -1.0)->event_id != MPV_EVENT_SHUTDOWN) {
  }
}

}  // namespace vexa
