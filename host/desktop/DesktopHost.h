#pragma once
// The desktop stands in for the host application: it offers the host methods under the configured
// class paths (no advertising; leaderboards as a message box; the project page in the browser; a file
// chooser for photos).

namespace tg {

void registerDesktopHost();

} // namespace tg
