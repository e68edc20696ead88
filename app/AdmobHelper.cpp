/*
 * Forwards advertisement, leaderboard and store-page requests to static void methods of the host
 * activity, so no result comes back. Scores go from the stored bests through
 * bestScoreForLeaderboard to submitScore, one call for each row of the game table.
 */
#include "app/AdmobHelper.h"

#include "app/AppGlobals.h"
#include "app/StoredBest.h"
#include "engine/core/HostBridge.h"
#include "tg_build_settings.h"

namespace tg {

namespace {
void callVoid(const char* method) {
    eng::HostBridge::getInstance().callStaticVoidMethod(kHostActivityClass, method, "()V");
}
} // namespace

void AdmobHelper::ShowAd_CY() { callVoid("ShowInterstitial"); }
void AdmobHelper::checkLoad() { callVoid("CheckLoad"); }
void AdmobHelper::showLeaderboard() {
    submitAllScore();
    callVoid("showLeaderboard");
}
void AdmobHelper::openMarket() { callVoid("openMarket"); }

void AdmobHelper::submitScore(const std::string& id, int score) {
    // The J in the signature is a Java long, so the int has to be widened to 64 bits to match it.
    eng::HostBridge::getInstance().callStaticVoidMethod(
        kHostActivityClass, "submitScore", "(Ljava/lang/String;J)V", id, static_cast<int64_t>(score));
}

int AdmobHelper::bestScoreForLeaderboard(int i) {
    const GameRow& row = gameRow(i);
    if (row.key == KeyPattern::GameAndGrid) {
        // A size never finished counts as the no-time value; each is in range, so the sum cannot overflow.
        int sum = 0;
        // With only size 3 finished, in 40 s, the sum is 40 + 3 x 99999 = 300037.
        for (int n = kMinGridSize; n <= kMaxGridSize; ++n) sum += storedBest(i, n);
        return sum;
    }
    return storedBest(i);
}

void AdmobHelper::submitAllScore() {
    for (const GameRow& row : gameTable()) submitScore(row.leaderboardId, bestScoreForLeaderboard(row.index));
}

void SignInOk() { AdmobHelper::submitAllScore(); }

} // namespace tg
