#include "host/web/WebHost.h"

#include <emscripten.h>

#include <string>

#include "app/LeaderboardText.h"
#include "engine/core/HostBridge.h"
#include "host/HostMethods.h"
#include "tg_build_settings.h"

namespace {

// clang-format off
EM_JS(void, tgPageShowScores, (const char* text), { Module.tgShowScores(UTF8ToString(text)); });
EM_JS(void, tgPageOpenTab, (const char* url), { Module.tgOpenTab(UTF8ToString(url)); });
// The double negation turns the C int into a JavaScript boolean: 0 gives false, 1 gives true.
EM_JS(void, tgPagePickImage, (int camera), { Module.tgPickImage(!!camera); });
// clang-format on

} // namespace

extern "C" {

// The page wrote the chosen picture into the file system: the same callback a phone's host calls.
EMSCRIPTEN_KEEPALIVE void tg_web_image_saved(const char* path) {
    // A null path is passed on as an empty string, since building a std::string from null is
    // undefined.
    eng::HostBridge::getInstance().callNative("onImageSaved", {path ? std::string(path) : std::string()});
}

} // extern "C"

namespace tg {

void registerWebHost() {
    registerHostStandIns({
        .notice =
            "on the web: no advertising (interstitials and their load checks do nothing); scores stay in "
            "the local store and the leaderboard button shows them in the page's list",
        .showLeaderboard = [] { tgPageShowScores(leaderboardText().c_str()); },
        .openMarket = [] { tgPageOpenTab(kMarketUrl); },
        .openPhoto = [] { tgPagePickImage(0); },
        .openCamera = [] { tgPagePickImage(1); },
    });
}

} // namespace tg
