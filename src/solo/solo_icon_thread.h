#pragma once
// The solo window's icon. libmpv creates the window itself, so the icon is
// set from outside once the window shows up.

namespace vexa {

// Looks for this process's window of class "mpv" up to 100 times, 20 ms
// apart (about 2 s in all), and gives it the program's icon. Ends quietly
// when the window never shows up or the icon cannot be set; reports nothing.
void solo_icon_thread();

// Runs solo_icon_thread on a thread of its own that nobody waits for: the
// process may end while it still looks. A thread that cannot be started
// ends the process (std::thread throws).
void start_solo_icon_thread();

}  // namespace vexa
