// The stand-ins both front ends register: every host method the application calls is taken, each one the
// front end gives reaches it, and a camera it does not give stays unanswered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HostBridge.h"
#include "host/HostMethods.h"
#include "tg_build_settings.h"

namespace {

struct MethodCase {
    const char* classPath;
    const char* method;
    const char* signature;
    const char* reaches; // the stand-in it runs, or "" for one of the shared ones
};

class HostStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::HostBridge::getInstance().clear();
        // `note` builds a callback for one name. It keeps only the pointer, which holds because
        // all the names are string literals, and it must not outlive the fixture it captures.
        auto note = [this](const char* what) { return [this, what] { ran.push_back(what); }; };
        tg::registerHostStandIns({.notice = "a test stands in",
                                  .showLeaderboard = note("leaderboard"),
                                  .openMarket = note("market"),
                                  .openPhoto = note("photo"),
                                  .openCamera = withCamera ? note("camera") : std::function<void()>()});
    }
    void TearDown() override { eng::HostBridge::getInstance().clear(); }

    // Read inside SetUp, so a change after that no longer affects what is registered.
    bool withCamera = true;
    std::vector<std::string> ran;
};

TEST_F(HostStandInsTest, EveryMethodIsTakenAndReachesItsStandIn) {
    const MethodCase cases[] = {
        {tg::kHostActivityClass, "ShowInterstitial", "()V", ""},
        {tg::kHostActivityClass, "CheckLoad", "()V", ""},
        {tg::kHostActivityClass, "showLeaderboard", "()V", "leaderboard"},
        {tg::kHostActivityClass, "openMarket", "()V", "market"},
        {tg::kHostPickerClass, "openPhoto", "()V", "photo"},
        {tg::kHostPickerClass, "openCamera", "()V", "camera"},
    };
    auto& host = eng::HostBridge::getInstance();
    for (const MethodCase& c : cases) {
        // Without this the names of earlier rows would stay in `ran` and every later comparison
        // would fail.
        ran.clear();
        EXPECT_TRUE(host.callStaticVoidMethod(c.classPath, c.method, c.signature)) << c.method;
        // `*c.reaches` is the first character: "" gives the terminating zero and expects an empty
        // list, while "photo" expects exactly one entry.
        EXPECT_EQ(ran, *c.reaches ? std::vector<std::string>{c.reaches} : std::vector<std::string>{})
            << c.method;
    }
    // Kept out of the table because it passes arguments; only its being taken is checked.
    EXPECT_TRUE(host.callStaticVoidMethod(tg::kHostActivityClass, "submitScore", "(Ljava/lang/String;J)V",
                                          "board", 42));
    // The name and signature exist under the picker class, so the class path must count in the
    // lookup too.
    EXPECT_FALSE(host.callStaticVoidMethod(tg::kHostActivityClass, "openPhoto", "()V")) << "wrong class";
}

class HostStandInsWithoutCamera : public HostStandInsTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which then passes an empty function for the camera.
        withCamera = false;
        HostStandInsTest::SetUp();
    }
};

TEST_F(HostStandInsWithoutCamera, ACameraRequestIsLeftUnanswered) {
    auto& host = eng::HostBridge::getInstance();
    EXPECT_FALSE(host.callStaticVoidMethod(tg::kHostPickerClass, "openCamera", "()V"));
    // The photo call still works, and the list below then shows that the refused camera call ran
    // nothing.
    EXPECT_TRUE(host.callStaticVoidMethod(tg::kHostPickerClass, "openPhoto", "()V"));
    EXPECT_EQ(ran, std::vector<std::string>{"photo"});
}

} // namespace
