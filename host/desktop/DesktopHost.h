#pragma once
// The desktop stands in for the host application: it offers the host methods under the configured
// class paths (no advertising; leaderboards in the game's own message; the project page in the browser; a
// file chooser for photos, or a picture file dropped onto the window).

#include <string>

namespace tg {

// What "Photos" says where no file chooser is installed.
constexpr const char* kNoChooserAdvice = "Choosing a photo needs a file chooser.\n"
                                         "Install one with:\nsudo apt-get install zenity\n"
                                         "or drop a picture file onto this window.";

void registerDesktopHost();
// A file dropped onto the window: handed over as a saved photo.
void pickDroppedFile(const std::string& path);

} // namespace tg
