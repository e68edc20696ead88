#pragma once
// The host methods every front end offers in place of the host application, under the configured class
// paths: the same names and signatures; advertising and score submission do nothing (the scores stay in
// the local store). A front end gives what differs (the line it logs once about it, how it shows the
// leaderboards, opens the store page, picks a photo) and registers them all with one call.

#include <functional>
#include <string>

namespace tg {

struct HostStandIns {
    std::string notice; // logged once: what stands in for the phone's services
    std::function<void()> showLeaderboard;
    std::function<void()> openMarket;
    std::function<void()> openPhoto;
    std::function<void()> openCamera; // empty: no camera, the request does nothing
};

void registerHostStandIns(const HostStandIns& standIns);

} // namespace tg
