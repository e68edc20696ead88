#include "app/AdmobHelper.h"

#include "app/AppGlobals.h"
#include "app/BuildSettings.h"
#include "engine/core/HostBridge.h"
#include "engine/core/UserDefault.h"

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
    eng::HostBridge::getInstance().callStaticVoidMethod(
        kHostActivityClass, "submitScore", "(Ljava/lang/String;J)V", id, static_cast<int64_t>(score));
}

int AdmobHelper::bestScoreForLeaderboard(int i) {
    auto& store = eng::UserDefault::getInstance();
    if (i == kGameJigsaw) {
        // A size never finished counts as the no-time value.
        int sum = 0;
        for (int n = 3; n <= 6; ++n) sum += store.getIntegerForKey(scoreKey(i, n), kNoTimeYet);
        return sum;
    }
    if (i == kGameLink || i == kGameBilliard) return store.getIntegerForKey(scoreKey(i), kNoTimeYet);
    return store.getIntegerForKey(scoreKey(i), 0);
}

void AdmobHelper::submitAllScore() {
    for (int i = 0; i < kGameCount; ++i) submitScore(g_szRankKey[i], bestScoreForLeaderboard(i));
}

void SignInOk() { AdmobHelper::submitAllScore(); }

} // namespace tg
