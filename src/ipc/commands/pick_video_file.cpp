/*
 * Builds the options of the media file dialog from two fixed extension lists and waits for the
 * user's choice. A scoped flag object marks the overlay for the length of that wait.
 */
#include "pick_video_file.h"

#include <vector>

namespace vexa {
namespace {

const std::vector<std::string> kVideoExtensions{"mp4", "mkv", "webm", "mov", "avi", "m4v", "flv"};
const std::vector<std::string> kAudioExtensions{"mp3", "wav", "flac", "ogg",  "oga", "m4a",
                                                "aac", "wma", "opus", "aiff", "aif"};

// Keeps dialog_open set for as long as the dialog may be up, whichever way
// the wait ends.
class DialogOpenFlag {
 public:
  explicit DialogOpenFlag(Overlay& overlay) : overlay_(overlay) { overlay_.dialog_open.exchange(true); }
  ~DialogOpenFlag() { overlay_.dialog_open.exchange(false); }
  // A copy's destructor would clear the flag while the original is still waiting.
  DialogOpenFlag(const DialogOpenFlag&) = delete;
  DialogOpenFlag& operator=(const DialogOpenFlag&) = delete;

 private:
  Overlay& overlay_;
};

}  // namespace

platform::FileDialogOptions video_file_dialog_options() {
  // A copy, since the constant lists are also needed whole for the single-kind filters.
  std::vector<std::string> both = kVideoExtensions;
  both.insert(both.end(), kAudioExtensions.begin(), kAudioExtensions.end());
  return platform::FileDialogOptions{
      "動画・音声を選択",
      {{"動画・音声", std::move(both)}, {"動画", kVideoExtensions}, {"音声", kAudioExtensions}},
  };
}

std::expected<std::optional<std::string>, std::string> pick_video_file(Overlay& overlay, std::string caller) {
  // Must be a named local: an unnamed temporary would clear the flag before pick_file starts.
  DialogOpenFlag open(overlay);
  return platform::pick_file(video_file_dialog_options(), std::move(caller));
}

}  // namespace vexa
