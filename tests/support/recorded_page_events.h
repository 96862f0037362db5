/*
 * Each override appends its event to the list of its kind, and each reader returns a copy of the
 * whole list, all under one mutex. A test can therefore read while other threads still send, and
 * what it received does not change afterwards. The lists are not cleared, and the order between
 * different kinds is not kept.
 */
#pragma once
// Page events kept in memory instead of sent, for tests that drive the
// overlay without a page: each kind in the order sent, from any thread.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "overlay/page_events.h"

namespace vexa::test_support {

class RecordedPageEvents final : public PageEvents {
 public:
  void passthrough_changed(bool on) override { add(passthrough_, on); }
  void drag_hint(std::optional<std::string_view> hint) override {
    // The text is copied because a view does not own it; an absent hint is recorded too, as an
    // empty entry.
    add(hints_, hint ? std::optional<std::string>(std::string(*hint)) : std::nullopt);
  }
  void file_drop(const FileDrop& drop) override { add(drops_, drop); }
  void screen_changed(const ScreenSize& size) override { add(screens_, size); }
  void tile_status(const TileStatus& status) override { add(statuses_, status); }

  std::vector<bool> passthrough() const { return copy(passthrough_); }
  std::vector<std::optional<std::string>> hints() const { return copy(hints_); }
  std::vector<FileDrop> drops() const { return copy(drops_); }
  std::vector<ScreenSize> screens() const { return copy(screens_); }
  std::vector<TileStatus> statuses() const { return copy(statuses_); }

 private:
  // T is deduced from both the list and the value, so their types must match exactly.
  template <class T>
  void add(std::vector<T>& list, T value) {
    std::lock_guard lock(mutex_);
    list.push_back(std::move(value));
  }
  template <class T>
  std::vector<T> copy(const std::vector<T>& list) const {
    std::lock_guard lock(mutex_);
    return list;
  }

  mutable std::mutex mutex_;
  std::vector<bool> passthrough_;
  std::vector<std::optional<std::string>> hints_;
  std::vector<FileDrop> drops_;
  std::vector<ScreenSize> screens_;
  std::vector<TileStatus> statuses_;
};

}  // namespace vexa::test_support
