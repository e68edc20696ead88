#include "host/web/WebHost.h"

#include <emscripten.h>

#include <string>

#include "app/LeaderboardText.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "tg_build_settings.h"

namespace {

// clang-format off
EM_JS(void, tgPageShowScores, (const char* text), { Module.tgShowScores(UTF8ToString(text)); });
EM_JS(void, tgPageOpenTab, (const char* url), { Module.tgOpenTab(UTF8ToString(url)); });
EM_JS(void, tgPagePickImage, (int camera), { Module.tgPickImage(!!camera); });
// clang-format on

} // namespace

extern "C" {

// The page wrote the chosen picture into the file system: the same callback a phone's host calls.
EMSCRIPTEN_KEEPALIVE void tg_web_image_saved(const char* path) {
    eng::HostBridge::getInstance().callNative("onImageSaved", {path ? std::string(path) : std::string()});
}

} // extern "C"

namespace tg {

void registerWebHost() {
    auto& host = eng::HostBridge::getInstance();
    const std::string activity = kHostActivityClass;
    // What stands in for the phone's services is said once here; the calls themselves come every few
    // seconds (the load check) and stay silent.
    ENG_LOGI("host",
             "on the web: no advertising (interstitials and their load checks do nothing); scores stay in "
             "the local store and the leaderboard button shows them in the page's list");
    const auto nothing = [](const eng::HostCall&) {};
    host.registerMethod(activity, "ShowInterstitial", "()V", nothing);
    host.registerMethod(activity, "CheckLoad", "()V", nothing);
    host.registerMethod(activity, "submitScore", "(Ljava/lang/String;J)V", nothing);
    host.registerMethod(activity, "showLeaderboard", "()V",
                        [](const eng::HostCall&) { tgPageShowScores(leaderboardText().c_str()); });
    host.registerMethod(activity, "openMarket", "()V",
                        [](const eng::HostCall&) { tgPageOpenTab(kMarketUrl); });
    host.registerMethod(kHostPickerClass, "openPhoto", "()V",
                        [](const eng::HostCall&) { tgPagePickImage(0); });
    host.registerMethod(kHostPickerClass, "openCamera", "()V",
                        [](const eng::HostCall&) { tgPagePickImage(1); });
}

} // namespace tg
