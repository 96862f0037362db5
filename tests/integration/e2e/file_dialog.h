#pragma once
// The program's file dialog as a user works it: waited for on the screen, a
// file dropped onto it or its path typed into its location entry.

namespace vexa::test_support {
class XConnection;
}

#include <string>

namespace vexa::e2e {

inline constexpr const char* kFileDialogTitle = "動画・音声を選択";

// The mapped file dialog's window, once there is one; 0 when none came.
unsigned long wait_for_file_dialog(const test_support::XConnection& x);

// Whose file dialog it is: this process's, whose selection the test reads,
// or another's, seen only on the screen.
enum class Owner { this_process, another_process };

// Waits for the program's file dialog, drags `path` onto its file list (from
// a drag source at the screen's top left), which selects the file there, and
// opens it with the dialog's Open button (its mnemonic Alt+O); false when the
// dialog did not come or did not close.
bool choose_in_file_dialog(const test_support::XConnection& x, const std::string& path, Owner owner);

// Types `path` into the location entry of the file dialog `dialog` of this
// process (Ctrl+L opens the entry, Ctrl+A and BackSpace empty it) and
// presses Return once the entry holds exactly it, then clicks Open if the
// dialog is still there; false when a step never showed in the entry.
bool type_into_file_dialog(unsigned long dialog, const std::string& path);

}  // namespace vexa::e2e
