#include "solo/solo_options.h"

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace vexa {
namespace {

// The value of environment variable `name`, or nothing when it is absent or
// not valid UTF-8 (libmpv takes its option texts as UTF-8).
std::optional<std::string> read_env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !g_utf8_validate(value, -1, nullptr)) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::string solo_script_options(bool emergency_stop) {
  return std::string("vexa-emergency=") + (emergency_stop ? "yes" : "no") +
         ",osc-layout=bottombar"
         ",osc-seekbarstyle=bar"
         ",osc-hidetimeout=1200"
         ",osc-windowcontrols=no"
         ",osc-title=${filename}"
         ",osc-timecode_color=#FF69B4"
         ",osc-held_element_color=#FF1493"
         ",osc-time_pos_color=#FF85C1"
         // The controller's idle logo would cover the control script's banners.
         ",osc-idlescreen=no";
}

std::vector<MpvSetting> solo_settings(const std::string& script_options, const std::string& scripts) {
  std::vector<MpvSetting> settings;
  for (const char* loader : {"ytdl", "load-stats-overlay", "load-auto-profiles", "load-positioning", "load-commands"}) {
    settings.push_back({loader, false, MpvSetting::Failure::Ignored});
  }
  // gpu-sw lets vo=gpu run where the only OpenGL is a software one (virtual
  // machines, CI); on a real GPU it changes nothing.
  settings.insert(settings.end(), {
                                      // Only the local file: no playlist, EDL or HLS list in it leads on to
                                      // other media or to the network.
                                      {"access-references", false},
                                      {"vo", std::string("gpu")},
                                      {"gpu-sw", std::string("yes")},
                                      {"hwdec", std::string("auto")},
                                      {"force-window", std::string("immediate")},
                                      {"idle", std::string("yes")},
                                      {"keep-open", std::string("yes")},
                                      {"loop-file", std::string("inf")},
                                      {"input-default-bindings", true},
                                      {"input-vo-keyboard", true},
                                      {"osc", true},
                                      {"osd-bar", true},
                                      {"autofit-larger", std::string("80%x80%")},
                                      {"autofit-smaller", std::string("480x270")},
                                      {"geometry", std::string("50%:50%")},
                                      // Centred again each time libmpv resizes the window to a new video.
                                      {"force-window-position", true},
                                      // libmpv asks for a new video's size and place before it tells the
                                      // window manager the new shape, so a manager that keeps a window to
                                      // the shape it was told (openbox) stretches the new size to the last
                                      // video's shape, moves the too-tall window to the top of the screen and
                                      // leaves it there once the new shape arrives. Without a shape to keep,
                                      // the window takes the size and place asked for.
                                      {"keepaspect-window", false},
                                      {"title", std::string("${?media-title:${media-title} - }VexaPlayerQZV")},
                                      {"osd-color", std::string("#FFFFFF")},
                                      {"osd-border-color", std::string("#FFC71585")},
                                      {"osd-bar-h", 2.5},
                                      {"osd-on-seek", std::string("bar")},
                                      {"osd-duration", std::int64_t{900}},
                                      {"script-opts", script_options},
                                      {"scripts", MpvOneItemList{scripts}},
                                  });
  for (const auto& [variable, option] :
       {std::pair{"VEXA_SOLO_LOG", "log-file"}, std::pair{"VEXA_SOLO_IPC", "input-ipc-server"}}) {
    if (std::optional<std::string> value = read_env_text(variable)) settings.push_back({option, std::move(*value)});
  }
  return settings;
}

}  // namespace vexa
