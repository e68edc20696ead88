// The desktop's host methods on a machine without a dialog tool: the best results and the photo advice in
// the game's own message, and a picture file dropped onto the window taken as a chosen photo.

#include "host/desktop/DesktopHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/LeaderboardText.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Image.h"
#include "engine/events/Event.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/jigsaw/JigsawPicture.h"
#include "tests/ui/ShellFixture.h"
#include "ui/CMessageDlg.h"

namespace {

namespace fs = std::filesystem;

class DesktopHostTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        // A PATH that holds no file chooser.
        emptyPath_ = fs::path(::testing::TempDir()) / ("tg-no-tools-" + std::to_string(::getpid()));
        fs::create_directories(emptyPath_);
        const char* was = std::getenv("PATH");
        oldPath_ = was ? was : "";
        ::setenv("PATH", emptyPath_.c_str(), 1);
        tg::CJigsawLevel::g_imgPath = tg::kBuiltInPicture;
        boot();
        tg::registerDesktopHost(); // over the recording host
    }
    void TearDown() override {
        ShellTest::TearDown();
        eng::HostBridge::getInstance().clear();
        ::setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(emptyPath_, ec);
    }
    std::string text(const std::string& name) {
        auto* label = h->find<eng::Label>(name);
        return label ? label->getString() : "(none)";
    }

    fs::path emptyPath_;
    std::string oldPath_;
};

TEST_F(DesktopHostTest, RankShowsTheBestResultsInTheGamesOwnMessageUntilOkOrBack) {
    store().setIntegerForKey("score_6", 120);
    tapNode("rank");
    ASSERT_NE(h->find("message"), nullptr) << "shown without any system message box";
    EXPECT_EQ(text("message_title"), "Best results");
    std::string results = tg::leaderboardText();
    results.pop_back(); // its last line's end
    EXPECT_EQ(text("message_text"), results);
    EXPECT_NE(text("message_text").find("Snake: 120"), std::string::npos);
    // What lies under it waits: "play" under the veil does nothing, back closes only the message.
    tapNode("play");
    h->step(40);
    EXPECT_EQ(layerClass(), "HelloWorld");
    ASSERT_NE(h->find("message"), nullptr);
    h->key(6);
    h->step(1);
    EXPECT_EQ(h->find("message"), nullptr);
    EXPECT_EQ(h->find("yes"), nullptr) << "back did not reach the menu's exit dialog";

    tapNode("rank");
    tapNode("message_ok");
    h->step(1);
    EXPECT_EQ(h->find("message"), nullptr);
    EXPECT_EQ(h->find("message_ok"), nullptr);

    // Keys stay inside it too: the focus starts on its one button, and Enter presses "OK", not what is below.
    tapNode("rank");
    h->key(static_cast<int>(eng::KeyCode::KEY_TAB));
    h->step(1);
    ASSERT_NE(h->find("message"), nullptr);
    h->key(static_cast<int>(eng::KeyCode::KEY_ENTER));
    h->step(40);
    EXPECT_EQ(h->find("message"), nullptr);
    EXPECT_EQ(layerClass(), "HelloWorld");
}

TEST_F(DesktopHostTest, PhotosWithoutAChooserAdvisesAndADroppedPictureIsTakenLikeAChosenOne) {
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(333.3f, 149.2f); // the "Jigsaw" tile
    ASSERT_TRUE(waitFor("CJigsawLevel_0"));
    tapNode("photos");
    ASSERT_NE(h->find("message"), nullptr);
    EXPECT_EQ(text("message_title"), "Photos");
    EXPECT_EQ(text("message_text"), tg::kNoChooserAdvice);
    tapNode("message_ok");
    h->step(1);

    // A dropped file goes the checked way a chosen photo goes.
    const std::string junk = (emptyPath_ / "junk.png").string();
    std::ofstream(junk) << "not a picture";
    tg::pickDroppedFile(junk);
    h->step(1);
    EXPECT_EQ(text("error"), "Invalid image!");
    EXPECT_EQ(tg::CJigsawLevel::g_imgPath, tg::kBuiltInPicture);

    const std::string photo = (emptyPath_ / "photo.png").string();
    ASSERT_TRUE(eng::writePng(photo, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)));
    tg::pickDroppedFile(photo);
    h->step(1);
    EXPECT_EQ(text("error"), "");
    EXPECT_EQ(tg::CJigsawLevel::g_imgPath, photo);
    EXPECT_EQ(h->find<eng::Sprite>("image")->getFileName(), photo);
}

} // namespace
