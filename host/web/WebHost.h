#pragma once
// The browser stands in for the host application: no advertising; the leaderboards as the page's own list
// of best results; the store page in a new tab; photos through the page's file input (camera or library).

namespace tg {

void registerWebHost();

} // namespace tg
