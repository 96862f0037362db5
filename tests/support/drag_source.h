#pragma once
// A real XDND drag source in the test's own process: a GTK window that offers
// text/uri-list. A pointer drag that starts in it (XTest through xdotool:
// press, move past GTK's drag threshold, travel, release) drags the URIs onto
// whatever window accepts them there.

#include <string>
#include <vector>

namespace vexa::test_support {

// Shows a `size` x `size` window (logical px) at (x, y), raised above the
// other windows, whose whole area starts a drag of `uris`; its X window, or 0.
// Main thread.
unsigned long show_drag_source(int x, int y, int size, std::vector<std::string> uris);

// The file: URI of the absolute path `path`, percent-encoded.
std::string file_uri(const std::string& path);

}  // namespace vexa::test_support
