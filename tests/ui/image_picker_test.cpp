// Pictures from the host reach the main thread and the screen that asked, and nobody else.

#include "tests/ui/ShellFixture.h"

#include <thread>

#include "engine/core/HostBridge.h"
#include "engine/nodes/Layer.h"
#include "tg_build_settings.h"
#include "ui/ImagePicker.h"

namespace {

using namespace shelltest;

// Joining makes the call complete before this returns, so two saves in a row have a fixed order
// and the test can check at once that nothing was delivered on the host's thread.
void saveFromHostThread(const std::string& path) {
    std::thread t([path] { eng::HostBridge::getInstance().callNative("onImageSaved", {path}); });
    t.join();
}

class PickerTest : public ShellTest {
protected:
    void SetUp() override { boot(); }
    std::vector<std::string> got;
};

TEST_F(PickerTest, TheSecondListenerWinsAndPathsArriveInOrderOnTheMainThread) {
    auto* picker = tg::ImagePicker::getInstance();
    std::vector<std::string> first;
    picker->openPhoto([&](std::string p) { first.push_back(p); });
    picker->openCamera([&](std::string p) { got.push_back(p); });
    auto calls = h->hostCalls();
    // Booting may have recorded host calls too, so only the last two are examined, and this guards
    // the index size() - 2.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].method, "openPhoto");
    EXPECT_EQ(calls.back().method, "openCamera");
    EXPECT_EQ(calls.back().classPath, tg::kHostPickerClass);

    saveFromHostThread("/tmp/a.png");
    // The accented letters are written as UTF-8 bytes and must come through unchanged.
    saveFromHostThread("/tmp/b-\xc3\xa9t\xc3\xa9.png");
    EXPECT_TRUE(got.empty()) << "nothing before the next frame";
    h->step(1);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.png", "/tmp/b-\xc3\xa9t\xc3\xa9.png"}));
}

TEST_F(PickerTest, APictureAfterTheScreenLeftReachesNobody) {
    // A screen that asks for a picture and forgets its request when it leaves the stage.
    struct AskingScreen : eng::Layer {
        std::vector<std::string>* got = nullptr;
        void ask() {
            // The callback holds a bare this, so the screen is also passed as the request's owner;
            // that is the key forget() uses in onExit to drop the request before the screen is
            // deleted.
            tg::ImagePicker::getInstance()->openPhoto([this](std::string p) { got->push_back(p); }, this);
        }
        void onExit() override {
            tg::ImagePicker::getInstance()->forget(this);
            Layer::onExit();
        }
    };
    auto* screen = eng::createNode<AskingScreen>();
    // The list belongs to the fixture, so it can still be read after the screen is gone.
    screen->got = &got;
    layer()->addChild(screen);
    screen->ask();
    screen->removeFromParent();
    h->step(1); // the screen is deleted now
    saveFromHostThread("/tmp/late.png");
    h->step(1);
    EXPECT_TRUE(got.empty());
}

} // namespace
