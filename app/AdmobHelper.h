#pragma once
// The bridge to the host activity: interstitial advertisements, leaderboards and the store page. Static
// operations only; each looks up a static method of the host activity class, and does nothing when the
// host lacks it.

#include <string>

namespace tg {

class AdmobHelper {
public:
    static void ShowAd_CY(); // show an interstitial ("chaping", full screen)
    static void checkLoad(); // ask the host to have one loaded
    static void submitScore(const std::string& id, int score);
    static void submitAllScore();
    static void showLeaderboard();
    static void openMarket();
    // The best result of a game as the leaderboards get it (the four puzzle sizes added up).
    static int bestScoreForLeaderboard(int gameIndex);
};

// The host calls this after the player signed in, on a thread of its own.
void SignInOk();

} // namespace tg
