/*
 * Registers handlers on the shared HostBridge under the configured class names, so that calls
 * meant for the host application reach the front end's callbacks or do nothing.
 */
#include "host/HostMethods.h"

#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "tg_build_settings.h"

namespace tg {

namespace {
// Drops the call's arguments. An empty fn is wrapped all the same and throws
// std::bad_function_call when called, so showLeaderboard, openMarket and openPhoto must be set;
// only openCamera is tested first.
eng::HostMethod noArgs(std::function<void()> fn) {
    return [fn = std::move(fn)](const eng::HostCall&) { fn(); };
}
} // namespace

void registerHostStandIns(const HostStandIns& standIns) {
    auto& host = eng::HostBridge::getInstance();
    const std::string activity = kHostActivityClass;
    // Said once here; the calls themselves come every few seconds (the load check) and stay silent.
    ENG_LOGI("host", "%s", standIns.notice.c_str());
    const auto nothing = [](const eng::HostCall&) {};
    host.registerMethod(activity, "ShowInterstitial", "()V", nothing);
    host.registerMethod(activity, "CheckLoad", "()V", nothing);
    host.registerMethod(activity, "submitScore", "(Ljava/lang/String;J)V", nothing);
    host.registerMethod(activity, "showLeaderboard", "()V", noArgs(standIns.showLeaderboard));
    host.registerMethod(activity, "openMarket", "()V", noArgs(standIns.openMarket));
    host.registerMethod(kHostPickerClass, "openPhoto", "()V", noArgs(standIns.openPhoto));
    if (standIns.openCamera)
        host.registerMethod(kHostPickerClass, "openCamera", "()V", noArgs(standIns.openCamera));
}

} // namespace tg
