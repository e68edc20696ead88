// The picture puzzle on its layers: the set-up screen (grid size, pictures from the picker, start, back)
// and the puzzle (cut and layout, swipes, taps and keys, walls, the end sequence, best times per size).

#include "tests/ui/ShellFixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Director.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Image.h"
#include "engine/core/Texture.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/RadioButton.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/jigsaw/CJigsawLevel_0.h"
#include "games/jigsaw/JigsawPicture.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::CJigsawLevel;
using tg::JigsawBoard;
namespace fs = std::filesystem;

const char* const kClick = "my/sound/btn.mp3";

// The puzzle started from a deal of the test's choosing, with the clock settable.
class TestJigsaw : public CJigsawLevel {
public:
    static inline std::optional<JigsawBoard> nextBoard;
    std::string getClassName() const override { return "TestJigsaw"; }
    void setClock(float seconds) { setElapsed(seconds); }

protected:
    std::optional<JigsawBoard> presetBoard() const override { return nextBoard; }
};

JigsawBoard deal(int n, std::vector<int> tiles) {
    auto b = JigsawBoard::fromTiles(n, tiles);
    return b ? *b : JigsawBoard(n);
}

// A PNG of w x h whose left half is red and right half blue, in a fresh folder.
std::string writePicture(const std::string& name, int w, int h) {
    const fs::path dir = fs::temp_directory_path() / ("jigsaw-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = x < w / 2 ? 220 : 20;
            p[2] = x < w / 2 ? 20 : 220;
            p[3] = 255;
        }
    const std::string path = (dir / name).string();
    EXPECT_TRUE(eng::writePng(path, w, h, px));
    return path;
}

class JigsawTest : public ShellTest {
protected:
    void SetUp() override {
        CJigsawLevel::g_nSplit = 3;
        CJigsawLevel::g_imgPath = tg::kBuiltInPicture;
        TestJigsaw::nextBoard.reset();
    }
    void TearDown() override {
        ShellTest::TearDown();
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("jigsaw-test-" + std::to_string(::getpid())), ec);
    }
    // The set-up screen, opened from the game select's "Jigsaw" tile.
    void openSetUp(eng::Size frame = {450, 800}) {
        boot(frame);
        h->tap(225, 400); // "play"
        ASSERT_TRUE(waitFor("CPlayLevels"));
        h->tap(333.3f, 149.2f); // the "Jigsaw" tile, second on the last row of the first page
        ASSERT_TRUE(waitFor("CJigsawLevel_0"));
    }
    CJigsawLevel* startWith(std::optional<JigsawBoard> board, eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameJigsaw;
        if (board) CJigsawLevel::g_nSplit = board->size();
        TestJigsaw::nextBoard = std::move(board);
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestJigsaw>());
        h->step(1);
        return level();
    }
    CJigsawLevel* level() { return dynamic_cast<CJigsawLevel*>(layer()); }
    TestJigsaw* testLevel() { return dynamic_cast<TestJigsaw*>(layer()); }
    // Screen point of a board position (the board sits at the bottom, centred).
    eng::Vec2 screenOf(int position) {
        auto* board = h->find("split");
        return board->convertToWorldSpace(level()->positionCentre(position));
    }
    void swipe(eng::Vec2 from, eng::Vec2 by) {
        h->touch(eng::TouchPhase::Began, from.x, from.y);
        h->touch(eng::TouchPhase::Moved, from.x + by.x / 2, from.y + by.y / 2);
        h->touch(eng::TouchPhase::Ended, from.x + by.x, from.y + by.y);
    }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    void pick(const std::string& path) {
        eng::HostBridge::getInstance().callNative("onImageSaved", {path});
        h->step(1);
    }
    std::string errorText() { return h->find<eng::Label>("error")->getString(); }
};

TEST_F(JigsawTest, TheTileOpensTheSetUpOnThreeByThreeAndTheBuiltInPictureEvenAfterAPhoto) {
    CJigsawLevel::g_imgPath = "/tmp/an-old-photo.png";
    CJigsawLevel::g_nSplit = 5;
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    EXPECT_EQ(CJigsawLevel::g_imgPath, tg::kBuiltInPicture);
    EXPECT_EQ(CJigsawLevel::g_nSplit, 5) << "only \"start\" sets the size";
    auto* group = h->find<eng::RadioButtonGroup>("group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_TRUE(h->find<eng::RadioButton>("3x3")->isSelected());
    EXPECT_EQ(h->find("4x4")->getPosition(), eng::Vec2(290, 620));
    EXPECT_EQ(h->find("5x5")->getPosition(), eng::Vec2(80, 560));
    // The picture as a 330 square under the radio buttons, the buttons under it.
    auto* image = h->find<eng::Sprite>("image");
    EXPECT_EQ(image->getFileName(), tg::kBuiltInPicture);
    EXPECT_EQ(image->getBoundingBox(), eng::Rect(60, 190, 330, 330));
    EXPECT_EQ(h->find("photos")->getPosition(), eng::Vec2(140, 155));
    EXPECT_EQ(h->find("camera")->getPosition(), eng::Vec2(310, 155));
    EXPECT_EQ(h->find("start")->getPosition(), eng::Vec2(225, 48));
    // The titles of the two half-width buttons keep clear of the pills' rounded ends.
    for (const char* name : {"photos", "camera"}) {
        auto* button = h->find<eng::Button>(name);
        const eng::Label* title = button->getTitleRenderer();
        auto* plain =
            eng::Label::createWithTTF(title->getString(), title->getFontFile(), title->getFontSize());
        EXPECT_GT(plain->getContentSize().width, 0) << name;
        EXPECT_LE(plain->getContentSize().width, 0.75f * button->getContentSize().width) << name;
    }

    tapNode("start");
    ASSERT_TRUE(waitFor("CJigsawLevel"));
    auto* l = level();
    EXPECT_EQ(l->gridSize(), 3);
    EXPECT_EQ(l->pictureUsed(), tg::kBuiltInPicture);
    EXPECT_EQ(l->scoreKeyName(), "score_7_3");
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "0 / -");
}

TEST_F(JigsawTest, StartTakesTheChosenSize) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    tapNode("6x6");
    tapNode("start");
    ASSERT_TRUE(waitFor("CJigsawLevel"));
    EXPECT_EQ(CJigsawLevel::g_nSplit, 6);
    EXPECT_EQ(level()->gridSize(), 6);
    EXPECT_EQ(level()->scoreKeyName(), "score_7_6");
}

TEST_F(JigsawTest, ASizesNameSelectsItAsItsRingDoesWithOneClick) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    auto* group = h->find<eng::RadioButtonGroup>("group");
    const char* const names[] = {"3x3", "4x4", "5x5", "6x6"};
    h->clearSounds();
    for (int i : {2, 1, 3, 0}) {
        const eng::Vec2 ring = h->find(names[i])->getPosition();
        h->tap(ring.x + 60, ring.y + 15); // on the name beside the ring
        EXPECT_EQ(group->getSelectedButtonIndex(), i) << names[i];
        EXPECT_EQ(clicks(), 1) << names[i];
        h->clearSounds();
    }
    h->tap(225, 590); // between the columns
    h->tap(140, 650); // above the first row
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_EQ(clicks(), 0);
    tapNode("3x3"); // the ring of the chosen size: no change, no click
    EXPECT_EQ(clicks(), 0);
}

TEST_F(JigsawTest, TheSetUpChecksForAnAdEveryFiveSecondsAndBackReturnsToTheGameSelect) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    h->clearHostCalls();
    h->advance(5.1f);
    EXPECT_EQ(count(h->hostCalls(), "CheckLoad"), 1);
    h->clearSounds();
    h->key(29); // not back: nothing
    EXPECT_EQ(clicks(), 0);
    h->key(6);
    ASSERT_TRUE(waitFor("CPlayLevels"));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(JigsawTest, APickedPhotoReplacesThePictureAndABadOneSaysSoAndKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    h->clearHostCalls();
    tapNode("photos");
    ASSERT_EQ(count(h->hostCalls(), "openPhoto"), 1);

    const std::string junk = writePicture("junk.png", 4, 4) + ".txt";
    std::ofstream(junk) << "not a picture";
    for (const std::string& bad : {junk, std::string("/no/such/file.png")}) {
        pick(bad);
        EXPECT_EQ(errorText(), "Invalid image!") << bad;
        EXPECT_EQ(h->find<eng::Sprite>("image")->getFileName(), tg::kBuiltInPicture);
        EXPECT_EQ(CJigsawLevel::g_imgPath, tg::kBuiltInPicture);
    }

    // Twice as wide as high, with a non-ASCII name: stretched to the same square; the message clears.
    const std::string wide = writePicture("caf\xc3\xa9-wide.png", 200, 100);
    tapNode("camera");
    pick(wide);
    EXPECT_EQ(errorText(), "");
    auto* image = h->find<eng::Sprite>("image");
    EXPECT_EQ(image->getFileName(), wide);
    EXPECT_EQ(image->getBoundingBox(), eng::Rect(60, 190, 330, 330));
    EXPECT_EQ(CJigsawLevel::g_imgPath, wide);

    // The host saves the next pick under the same name: the new picture shows.
    writePicture("caf\xc3\xa9-wide.png", 100, 300);
    pick(wide);
    image = h->find<eng::Sprite>("image");
    EXPECT_EQ(image->getContentSize(), eng::Size(100, 300));
    EXPECT_EQ(image->getBoundingBox(), eng::Rect(60, 190, 330, 330));

    // The puzzle cuts it: each piece 100 / 3 by 300 / 3, stretched to squares.
    tapNode("4x4");
    tapNode("start");
    ASSERT_TRUE(waitFor("CJigsawLevel"));
    auto* l = level();
    EXPECT_EQ(l->pictureUsed(), wide);
    eng::Sprite* first = l->tiles().at(1).sprite;
    EXPECT_EQ(first->getTextureRect(), eng::Rect(0, 0, 25, 75));
    EXPECT_FLOAT_EQ(first->getScaleX(), 112.5f / 25);
    EXPECT_FLOAT_EQ(first->getScaleY(), 112.5f / 75);
    EXPECT_EQ(l->tiles().at(6).sprite->getTextureRect(), eng::Rect(25, 75, 25, 75));
}

TEST_F(JigsawTest, AHugePhotoIsStoredNoLargerThanTheBoardAndAForgedOneIsRefused) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    tapNode("photos");
    pick(writePicture("big.png", 2000, 600));
    eng::Texture2D* t = h->find<eng::Sprite>("image")->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), tg::puzzlePictureMaxSide());
    EXPECT_EQ(t->getPixelsHigh(), std::min(600, tg::puzzlePictureMaxSide()));
    EXPECT_EQ(errorText(), "");

    // A PNG header claiming 40000 x 40000 and nothing behind it.
    const std::string forged = writePicture("x.png", 2, 2) + ".forged.png";
    std::ofstream out(forged, std::ios::binary);
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                                    'I',  'H', 'D', 'R', 0,    0,    0x9C, 0x40, 0, 0, 0x9C, 0x40};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.close();
    pick(forged);
    EXPECT_EQ(errorText(), "Invalid image!");
}

// What a player (or a stray path) can pick that is no photo: each is refused with the message for a bad
// photo, quickly, without reading more than its first bytes, and the picture stays.
TEST_F(JigsawTest, APickThatIsNoPhotoFileIsRefusedUnreadAndThePictureStays) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    tapNode("photos");
    const std::string good = writePicture("good.png", 40, 40);
    const fs::path dir = fs::path(good).parent_path();

    const std::string fifo = (dir / "pipe.png").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: larger than any photo, with a PNG's signature at its start.
    const std::string huge = (dir / "huge.png").string();
    fs::copy_file(good, huge);
    fs::resize_file(huge, 3ull * 1024 * 1024 * 1024);
    // Cut inside its first ancillary chunk.
    const std::string cut = (dir / "cut.png").string();
    fs::copy_file(std::string(TG_ASSET_ROOT) + "/my/btn/play.png", cut);
    fs::resize_file(cut, 45);
    // A good picture reached through the asset folder's name by climbing out of it.
    std::string climb = "my/";
    for (const auto& part : fs::weakly_canonical(std::string(TG_ASSET_ROOT) + "/my").relative_path()) {
        (void)part;
        climb += "../";
    }
    climb += fs::path(good).relative_path().string();
    ASSERT_TRUE(fs::exists(fs::path(TG_ASSET_ROOT) / climb)) << "the climb reaches the picture";

    for (const std::string& bad : {std::string("/dev/zero"), fifo, huge, cut, dir.string(), climb}) {
        pick(bad);
        EXPECT_EQ(errorText(), "Invalid image!") << bad;
        EXPECT_EQ(h->find<eng::Sprite>("image")->getFileName(), tg::kBuiltInPicture) << bad;
        EXPECT_EQ(CJigsawLevel::g_imgPath, tg::kBuiltInPicture) << bad;
    }
    pick(good);
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(CJigsawLevel::g_imgPath, good);
}

TEST_F(JigsawTest, APictureArrivingAfterTheScreenLeftReachesNothing) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    tapNode("photos");
    h->key(6);
    ASSERT_TRUE(waitFor("CPlayLevels"));
    pick(writePicture("late.png", 50, 50));
    EXPECT_EQ(CJigsawLevel::g_imgPath, tg::kBuiltInPicture);
}

TEST_F(JigsawTest, APhotoGoneBeforeStartGivesWayToTheBuiltInPictureWithANotice) {
    ASSERT_NO_FATAL_FAILURE(openSetUp());
    tapNode("photos");
    const std::string path = writePicture("gone.png", 60, 60);
    pick(path);
    ASSERT_EQ(CJigsawLevel::g_imgPath, path);
    std::ofstream(path, std::ios::trunc).close(); // emptied
    tapNode("start");
    ASSERT_TRUE(waitFor("CJigsawLevel"));
    auto* l = level();
    EXPECT_EQ(l->pictureUsed(), tg::kBuiltInPicture);
    EXPECT_EQ(CJigsawLevel::g_imgPath, tg::kBuiltInPicture) << "refresh starts from the built-in one too";
    EXPECT_EQ(l->tiles().at(1).sprite->getTextureRect(), eng::Rect(0, 0, 200, 200));
    auto* notice = h->find<eng::Label>("notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString(), CJigsawLevel::kMissingPictureText);
    // It lies over the reference picture, on a dark strip of its own as wide as the screen.
    const eng::Node* strip = notice->getChildren().empty() ? nullptr : notice->getChildren().front();
    ASSERT_NE(dynamic_cast<const eng::LayerColor*>(strip), nullptr);
    EXPECT_LT(strip->getLocalZOrder(), 0);
    EXPECT_GE(strip->getOpacity(), 128);
    EXPECT_EQ(strip->getContentSize().width, tg::g_viewSize.width);
}

TEST_F(JigsawTest, BoardFillsTheBottomAndThePreviewTheRoomUnderThePanelOnATallScreen) {
    auto* l = startWith(std::nullopt, {600, 1200}); // visible 450 x 900
    ASSERT_FLOAT_EQ(tg::g_viewSize.height, 900);
    auto* board = h->find("split");
    EXPECT_EQ(board->getBoundingBox(), eng::Rect(0, 0, 450, 450));
    const float d = 900 - 150 - 450 - 5;
    EXPECT_EQ(h->find("preview")->getBoundingBox(), eng::Rect(225 - d / 2, 750 - d, d, d));
    EXPECT_EQ(h->find("line_temp")->getBoundingBox(), eng::Rect(225 - d / 2 - 2, 750 - d - 2, d + 4, d + 4));
    // Eight tiles of 150 at their positions, the ninth hidden in the gap; never a solved deal.
    int visible = 0;
    for (const auto& [k, info] : l->tiles()) {
        visible += info.sprite->isVisible();
        EXPECT_EQ(info.sprite->getPosition(), l->positionCentre(l->board().positionOf(k)));
        EXPECT_EQ(info.sprite->getBoundingBox().size, eng::Size(150, 150));
    }
    EXPECT_EQ(visible, 8);
    EXPECT_EQ(l->positionCentre(1), eng::Vec2(75, 375));
    EXPECT_EQ(l->positionCentre(9), eng::Vec2(375, 75));
    EXPECT_FALSE(l->tiles().at(9).sprite->isVisible());
    EXPECT_FALSE(l->CheckSplitImgOk());
    EXPECT_TRUE(l->board().isSolvable());
}

TEST_F(JigsawTest, SwipesSlideTheTileOnTheFarSideAndAWallMovesNothing) {
    // 1 2 3 / 4 . 6 / 7 5 8
    startWith(deal(3, {1, 2, 3, 4, 9, 6, 7, 5, 8}));
    auto* l = level();
    swipe({225, 300}, {0, 25}); // up: tile 5 below the gap comes up
    EXPECT_EQ(l->board().tileAt(5), 5);
    h->advance(CJigsawLevel::kSlideSeconds);
    h->step(1);
    EXPECT_EQ(l->tiles().at(5).sprite->getPosition(), l->positionCentre(5));
    swipe({225, 300}, {20, -3}); // right, exactly 20: tile 7 left of the gap comes right
    EXPECT_EQ(l->board().tileAt(8), 7);
    EXPECT_EQ(l->board().gap(), 7);
    h->clearSounds();
    swipe({225, 300}, {30, 0}); // right again: the gap is at the left wall
    EXPECT_EQ(l->board().gap(), 7);
    EXPECT_EQ(clicks(), 1) << "a swipe at a wall still clicks";
    swipe({225, 300}, {-10, -15}); // too short: a tap at its end, on a tile not touching the gap
    EXPECT_EQ(l->board().gap(), 7);
}

TEST_F(JigsawTest, ATapSlidesATileTouchingTheGapOnlyAndNeverAcrossTheRowEnd) {
    // 1 2 3 / . 5 6 / 7 8 4: tile 3 ends the row above the gap.
    startWith(deal(3, {1, 2, 3, 9, 5, 6, 7, 8, 4}));
    auto* l = level();
    h->clearSounds();
    const eng::Vec2 p3 = screenOf(3);
    h->tap(p3.x, p3.y);
    EXPECT_EQ(l->board().gap(), 4);
    EXPECT_EQ(clicks(), 1) << "the click sounds for a tap that moves nothing";
    const eng::Vec2 p5 = screenOf(5);
    h->tap(p5.x + 60, p5.y - 60); // near the tile's corner
    EXPECT_EQ(l->board().gap(), 5);
    EXPECT_EQ(l->board().tileAt(4), 5);
    const eng::Vec2 above = screenOf(2);
    h->tap(above.x, 700); // the preview: no tile there
    EXPECT_EQ(l->board().gap(), 5);
}

TEST_F(JigsawTest, ArrowKeysSwipeWithOneClickAndMoveTextSpeaksTheSame) {
    startWith(deal(3, {1, 2, 3, 4, 9, 6, 7, 5, 8}));
    auto* l = level();
    h->clearSounds();
    h->key(28); // up arrow
    EXPECT_EQ(l->board().gap(), 8);
    EXPECT_EQ(clicks(), 1) << "the frame's click only";
    h->key(27); // right arrow: tile 7 on the left comes right
    EXPECT_EQ(l->board().gap(), 7);
    EXPECT_TRUE(l->playMove("left"));
    EXPECT_EQ(l->board().gap(), 8);
    EXPECT_FALSE(l->playMove("up")) << "the bottom wall";
    EXPECT_FALSE(l->playMove("tap 1")) << "not touching the gap";
    EXPECT_FALSE(l->playMove("tap 8")) << "the gap itself";
    EXPECT_FALSE(l->playMove("tap 99"));
    EXPECT_FALSE(l->playMove("jump"));
    EXPECT_TRUE(l->playMove("tap 5"));
    EXPECT_EQ(l->board().gap(), 5);
    EXPECT_FALSE(l->isPaused());
}

TEST_F(JigsawTest, TheSolvingSlideGrowsTheLastTileRaisesTheBoardAndStoresTheTimeForItsSize) {
    // Two slides from whole: 1 2 3 / 4 5 6 / . 7 8.
    startWith(deal(3, {1, 2, 3, 4, 5, 6, 9, 7, 8}));
    auto* l = level();
    testLevel()->setClock(42.0f);
    swipe({225, 300}, {-40, 0});
    ASSERT_FALSE(l->isCompleting());
    swipe({225, 300}, {-40, 0});
    ASSERT_TRUE(l->isCompleting());
    EXPECT_FALSE(l->isGameOver());
    eng::Sprite* last = l->tiles().at(9).sprite;
    const float fullScale = l->tiles().at(1).sprite->getScaleX(); // 150 / 200
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->getScaleX(), 0);
    EXPECT_EQ(last->getPosition(), l->positionCentre(9)) << "it grows in where it belongs";
    // Touches and keys during the sequence change nothing and do not start it twice.
    const eng::Vec2 p8 = screenOf(8);
    h->tap(p8.x, p8.y);
    swipe({225, 300}, {40, 0});
    h->key(27);
    EXPECT_FALSE(l->playMove("right"));
    EXPECT_TRUE(l->board().isSolved());

    h->advance(CJigsawLevel::kGrowSeconds + 0.02f);
    EXPECT_FLOAT_EQ(last->getScaleX(), fullScale);
    EXPECT_FALSE(l->isGameOver());
    h->advance(CJigsawLevel::kRiseSeconds);
    h->step(1);
    ASSERT_TRUE(l->isGameOver());
    EXPECT_EQ(h->find("preview"), nullptr);
    EXPECT_EQ(h->find("line_temp"), nullptr);
    EXPECT_FLOAT_EQ(h->find("split")->getPositionY(), 800 - 150 - 225);
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    EXPECT_GT(l->elapsed(), 42.65f) << "the clock runs through the sequence";
    EXPECT_EQ(store().getIntegerForKey("score_7_3", 0), 42);
    EXPECT_EQ(store().getIntegerForKey("score_7_4", -1), -1) << "each size keeps its own best";
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "42 / -");

    // "refresh": the same size and picture, a new deal; "home" then goes to the game select.
    h->advance(0.5f);
    tapNode("refresh");
    ASSERT_TRUE(waitFor("CJigsawLevel"));
    EXPECT_EQ(level()->gridSize(), 3);
    EXPECT_EQ(level()->pictureUsed(), tg::kBuiltInPicture);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "0 / 42");
    EXPECT_FALSE(level()->CheckSplitImgOk());
}

TEST_F(JigsawTest, ASlowerFinishIsAFailureAndHomeGoesToTheGameSelect) {
    startWith(deal(3, {1, 2, 3, 4, 5, 6, 7, 9, 8}));
    store().setIntegerForKey("score_7_3", 30);
    // The layer read its best at build; a fresh one reads 30.
    TestJigsaw::nextBoard = deal(3, {1, 2, 3, 4, 5, 6, 7, 9, 8});
    eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestJigsaw>());
    h->step(1);
    testLevel()->setClock(29.5f);
    ASSERT_TRUE(level()->playMove("left"));
    h->advance(1);
    ASSERT_TRUE(level()->isGameOver());
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure) << "29.5 + 0.7 s is not below 30";
    EXPECT_EQ(store().getIntegerForKey("score_7_3", 0), 30);
    tapNode("home");
    ASSERT_TRUE(waitFor("CPlayLevels"));
}

} // namespace
