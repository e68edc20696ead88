// The desktop front end: keys and pointer become the engine's input, minimising stops the frames and
// restoring starts them, the window letterboxes a frame it cannot show one to one.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/SharedWindow.h"
#include "tests/support/ParamName.h"

namespace {

// The SDL keycode is held as a plain int, the type handed to the mapping.
struct KeyRow {
    int sdl;
    eng::KeyCode code;
};

class SdlKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(SdlKeys, MapToOurCodes) { EXPECT_EQ(eng::keyCodeForSdlKey(GetParam().sdl), GetParam().code); }

// Three keys share KEY_BACK, and the last two rows stand for keys without a mapping, which give
// KEY_NONE. Test names come from SDL's key names passed through paramName, since gtest takes only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SdlKeys,
                         ::testing::Values(KeyRow{SDLK_ESCAPE, eng::KeyCode::KEY_BACK},
                                           KeyRow{SDLK_BACKSPACE, eng::KeyCode::KEY_BACK},
                                           KeyRow{SDLK_AC_BACK, eng::KeyCode::KEY_BACK},
                                           KeyRow{SDLK_LEFT, eng::KeyCode::KEY_LEFT_ARROW},
                                           KeyRow{SDLK_RIGHT, eng::KeyCode::KEY_RIGHT_ARROW},
                                           KeyRow{SDLK_UP, eng::KeyCode::KEY_UP_ARROW},
                                           KeyRow{SDLK_DOWN, eng::KeyCode::KEY_DOWN_ARROW},
                                           KeyRow{SDLK_a, eng::KeyCode::KEY_NONE},
                                           KeyRow{SDLK_F1, eng::KeyCode::KEY_NONE}),
                         [](const auto& info) { return tgtest::paramName(SDL_GetKeyName(info.param.sdl)); });

TEST(Letterbox, KeepsTheFrameShapeCentred) {
    // The height allows a scale of 1 and the width 2; the smaller wins. The picture stays 450
    // wide, and the 450 pixels left over are split into two bars of 225.
    auto r = eng::letterbox(eng::Size(450, 800), 900, 800); // a wide window: bars left and right
    EXPECT_EQ(r.x, 225);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 450);
    EXPECT_EQ(r.h, 800);
    // The width allows 0.5 and the height about 0.6, so the scale is 0.5: 540 x 1170, with the
    // spare 230 rows split into 115 above and below.
    r = eng::letterbox(eng::Size(1080, 2340), 540, 1400); // a tall one: bars above and below
    EXPECT_EQ(r.w, 540);
    EXPECT_EQ(r.h, 1170);
    EXPECT_EQ(r.y, 115);
    // A window without area gives an empty rectangle.
    r = eng::letterbox(eng::Size(450, 800), 0, 0);
    EXPECT_EQ(r.w, 0);
}

TEST(FitWindow, APhoneFrameShrinksToTheScreenKeepingItsShape) {
    // Height is the limit here: 1040 / 2340 is about 0.44, which makes the window about 480 wide.
    // The shape is compared with a tolerance, which leaves room for whole-pixel sizes.
    eng::Size w = eng::fitWindow(eng::Size(1080, 2340), eng::Size(1920, 1040));
    EXPECT_LE(w.height, 1040);
    EXPECT_NEAR(w.width / w.height, 1080.0 / 2340, 0.01);
    // A short wide screen: the width never limits a portrait window, the height does.
    w = eng::fitWindow(eng::Size(1536, 2048), eng::Size(800, 600));
    EXPECT_LE(w.height, 600);
    EXPECT_LE(w.width, 800);
}

// An application that does what the platform asks of a game: frozen in the background.
class FreezingApp : public eng::Application {
public:
    // The view must already be set when this is called, because the design size is put on it
    // first. Both listeners hang on the one layer of the scene, and their lambdas hold a raw
    // pointer to this app, so the app has to outlive the scene.
    bool applicationDidFinishLaunching() override {
        auto* d = eng::Director::getInstance();
        d->getOpenGLView()->setDesignResolutionSize(450, 800, eng::ResolutionPolicy::FixedHeight);
        auto* scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        auto touch = eng::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            touches.push_back("began " + where(t));
            // True claims the touch, so that its moves and its end are reported here as well.
            return true;
        };
        touch->onTouchMoved = [this](eng::Touch* t, eng::Event*) { touches.push_back("moved " + where(t)); };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { touches.push_back("ended " + where(t)); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(touch), layer);
        // This local hides the member of the same name, hence the explicit this-> inside the
        // lambda.
        auto keys = eng::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](eng::KeyCode c, eng::Event*) {
            this->keys.push_back(static_cast<int>(c));
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(keys), layer);
        d->runWithScene(scene);
        return true;
    }
    // The loop itself does not freeze the game here; the app does, by stopping the director when
    // told it is in the background. The minimise test reads the result from isAnimating and the
    // frame count.
    void applicationDidEnterBackground() override { eng::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { eng::Director::getInstance()->startAnimation(); }

    // Whole view units as "x,y", with the fraction cut off, so that touches compare as plain
    // strings. y counts from the bottom.
    static std::string where(eng::Touch* t) {
        return std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y));
    }

    eng::Layer* layer = nullptr;
    std::vector<std::string> touches;
    std::vector<int> keys;
};

// Runs the real runtime and loop without a window: the loop gets a null view, and the input is
// whatever the tests push into SDL's event queue.
class DesktopLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The queue belongs to the whole process; events left by an earlier test would be taken
        // for input of this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        eng::RuntimeOptions o;
        // A store in the test's own temporary folder, so nothing saved by one test is seen by the
        // next.
        o.storePath = dir_.file("store.txt");
        o.assetRoot = TG_ASSET_ROOT;
        runtime_ = std::make_unique<eng::Runtime>(o);
        ASSERT_TRUE(runtime_->launch());
        loop_ = std::make_unique<eng::DesktopLoop>(*runtime_, nullptr);
    }
    // The loop was given a reference to the runtime and so goes first; SDL's events are closed
    // once both are gone.
    void TearDown() override {
        loop_.reset();
        runtime_.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // SDL copies the event into its queue, so a local one is enough. It returns 1 when the event
    // was queued, 0 when a filter dropped it and a negative number on failure, which is why the
    // check is for exactly 1.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    // Motion and button events are different members of SDL's event union, so the position must go
    // into the one that fits the type.
    static void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        push(e);
    }
    static void keyUp(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = k;
        push(e);
    }
    // Each frame is handed a fixed sixtieth of a second instead of measured time, so the results
    // do not depend on the speed of the machine.
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop_->frame(1.0f / 60);
    }
    // The director's own frame count, which stands still while the game is frozen; the tests use
    // it as their clock.
    static uint64_t ticks() { return eng::Director::getInstance()->getTotalFrames(); }

    // Members are destroyed in reverse order, so the folder and the app outlive the runtime and
    // the loop that use them. The app must also exist before launch, which calls into it.
    coretest::TempDir dir_;
    FreezingApp app_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<eng::DesktopLoop> loop_;
};

TEST_F(DesktopLoopTest, MinimisedStopsTheFramesAndRestoredStartsThem) {
    frames(3);
    uint64_t before = ticks();
    // The event is read by the first of the ten frames, and already that frame must not count.
    window(SDL_WINDOWEVENT_MINIMIZED);
    frames(10);
    EXPECT_TRUE(loop_->isMinimised());
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(ticks(), before);

    window(SDL_WINDOWEVENT_RESTORED);
    frames(10);
    EXPECT_FALSE(loop_->isMinimised());
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    // Exactly ten: the frame that reads the restore event runs the game as well.
    EXPECT_EQ(ticks(), before + 10);
}

TEST_F(DesktopLoopTest, TheMainThreadQueueRunsWhileMinimised) {
    window(SDL_WINDOWEVENT_MINIMIZED);
    // This frame takes in the minimise event, so the function below is queued when the game is
    // already frozen.
    frames(1);
    bool ran = false;
    eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([&] { ran = true; });
    frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(DesktopLoopTest, LeftButtonIsTheOneTouchInViewCoordinates) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50); // frame pixels from the top left
    mouse(SDL_MOUSEMOTION, 120, 60);
    mouse(SDL_MOUSEBUTTONUP, 130, 70);
    mouse(SDL_MOUSEMOTION, 200, 200); // no button: no touch
    frames(1);
    // The frame and the design are both 450 x 800, so only y turns over: 800 - 50 = 750, then 740
    // and 730. The last motion adds no entry.
    EXPECT_EQ(app_.touches, (std::vector<std::string>{"began 100,750", "moved 120,740", "ended 130,730"}));
}

TEST_F(DesktopLoopTest, KeyReleasesReachTheGameAndPressesDoNot) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_ESCAPE;
    push(down);
    keyUp(SDLK_ESCAPE);
    keyUp(SDLK_BACKSPACE);
    keyUp(SDLK_a);
    keyUp(SDLK_LEFT);
    frames(1);
    // The two sixes are KEY_BACK, from Escape and Backspace. The press adds nothing, and neither
    // does the letter, which maps to KEY_NONE.
    EXPECT_EQ(app_.keys, (std::vector<int>{6, 6, static_cast<int>(eng::KeyCode::KEY_LEFT_ARROW)}));
}

TEST_F(DesktopLoopTest, AFileDroppedOntoTheWindowReachesItsHandler) {
    auto drop = [](const char* path) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path); // freed by the loop, as SDL's own drops are
        push(e);
    };
    // With no handler set the drop is still taken off the queue; were it kept, it would turn up in
    // the list below once a handler is there.
    drop("/ignored/without/a/handler.png");
    frames(1);
    std::vector<std::string> dropped;
    loop_->setOnFileDropped([&](const std::string& path) { dropped.push_back(path); });
    // The two escaped bytes are one accented letter in UTF-8, SDL's encoding for paths; the
    // handler must get them unchanged.
    drop("/home/p/caf\xc3\xa9.jpg");
    drop("/home/p/second.png");
    frames(1);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/home/p/caf\xc3\xa9.jpg", "/home/p/second.png"}));
}

TEST_F(DesktopLoopTest, QuitEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    frames(1);
    EXPECT_TRUE(loop_->isQuitting());
    // No second quit event is queued, so a run that ignored the flag would keep this test from
    // ending.
    loop_->run(); // returns at once
}

// A window of another size than its frame draws the frame straight at the window's pixels, in its
// letterbox rectangle, with black bars around.
TEST(SdlWindowViewTest, AFrameLargerThanTheWindowIsDrawnAtTheWindowsPixelsAndMappedBack) {
    std::string why;
    // The window is kept under its role for the whole process, so the size set below has to be put
    // back at the end.
    eng::SdlWindowView* view = platformtest::sharedWindow("letterboxed", eng::Size(450, 800), &why);
    if (!view) GTEST_SKIP() << "no GL ES context here: " << why;
    SDL_SetWindowSize(view->window(), 300, 300);
    int dw = 0, dh = 0;
    view->getDrawableSize(&dw, &dh);
    if (dw != 300 || dh != 300) GTEST_SKIP() << "this video driver does not resize hidden windows";

    eng::Vec2 centre = view->windowToFrame(eng::Vec2(150, 150));
    EXPECT_NEAR(centre.x, 225, 3); // one window pixel is almost three frame pixels here
    EXPECT_NEAR(centre.y, 400, 3);
    // The height decides: 300 / 800 = 0.375, so the frame shrinks to about 169 x 300 and leaves a
    // bar of about 65 pixels on each side. The left edge of this rectangle must map back to x = 0
    // of the frame.
    eng::PixelRect box = eng::letterbox(view->getFrameSize(), 300, 300);
    EXPECT_NEAR(view->windowToFrame(eng::Vec2(static_cast<float>(box.x), 0)).x, 0, 0.5);

    auto* d = eng::Director::getInstance();
    d->purge();
    // The director gets a plain view with the full frame size, so the scene is laid out in 450 x
    // 800 whatever size the window has; only the drawing goes through the SDL window.
    auto plain = std::make_unique<eng::GLView>("test", eng::Size(450, 800));
    plain->setDesignResolutionSize(450, 800, eng::ResolutionPolicy::FixedHeight);
    d->setOpenGLView(std::move(plain));
    {
        // The renderer lives in this block only, so it is gone before the window gets its old size
        // back.
        eng::Renderer renderer;
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(10, 200, 30, 255)));
        d->runWithScene(scene);
        view->beginFrame();
        renderer.renderFrame(scene);
        int w = 0, h = 0;
        auto px = renderer.readPixels(&w, &h);
        EXPECT_EQ(w, box.w) << "drawn at the window's pixels, not the frame's";
        EXPECT_EQ(h, box.h);
        ASSERT_EQ(px.size(), size_t(box.w) * size_t(box.h) * 4);
        // Last row and last column of the rectangle, four bytes a pixel, plus one for green: the
        // 200 of the layer's colour.
        EXPECT_EQ(px[(size_t(box.h - 1) * size_t(box.w) + size_t(box.w - 1)) * 4 + 1], 200)
            << "the far corner is drawn too";
        // The bars beside the letterbox rectangle are black.
        uint8_t bar[4] = {1, 1, 1, 1};
        // Half way into the left bar, at mid height. The buffer starts with ones, so a read that
        // wrote nothing would fail the check for 0. It has to happen before the swap, after which
        // the back buffer's content is no longer defined.
        glReadPixels(box.x / 2, 150, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bar);
        EXPECT_EQ(bar[1], 0);
        view->swapBuffers();
        renderer.setFrameViewport(0, 0, 0, 0);
        d->purge();
    }
    SDL_SetWindowSize(view->window(), 450, 800);
}

} // namespace

namespace {

// Counts the redraws the loop asks for.
struct CountingRenderer : eng::FrameRenderer {
    int invalidated = 0;
    void renderFrame(eng::Scene*) override {}
    void invalidate() override { ++invalidated; }
};

// What the event is and whether it must cause a redraw. The window event is 0 for types that are
// not window events.
struct RedrawCase {
    const char* name;
    Uint32 type;
    Uint8 windowEvent;
    bool redraws;
};

// The first seven can leave the window without a valid picture; gaining focus or moving does not
// change its pixels.
const RedrawCase kRedrawCases[] = {
    {"Exposed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, true},
    {"SizeChanged", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, true},
    {"Resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, true},
    {"Restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
    {"Shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, true},
    {"DeviceReset", SDL_RENDER_DEVICE_RESET, 0, true},
    {"TargetsReset", SDL_RENDER_TARGETS_RESET, 0, true},
    {"FocusGained", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
    {"Moved", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false},
};

class LoopRedraw : public DesktopLoopTest, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(LoopRedraw, WhatSpoilsTheWindowsPictureAsksForTheNextFrameWhole) {
    CountingRenderer counting;
    auto* d = eng::Director::getInstance();
    d->setRenderer(&counting);
    SDL_Event e{};
    e.type = GetParam().type;
    e.window.event = GetParam().windowEvent;
    // Handed to the loop directly, with no queue and no frame in between, so any count comes from
    // this one event.
    loop_->handleEvent(e);
    // The renderer is a local, so the director has to let go of it before the test ends.
    d->setRenderer(nullptr);
    // Only whether a redraw was asked for matters, not how often.
    EXPECT_EQ(counting.invalidated > 0, GetParam().redraws);
}

INSTANTIATE_TEST_SUITE_P(Events, LoopRedraw, ::testing::ValuesIn(kRedrawCases),
                         [](const ::testing::TestParamInfo<RedrawCase>& i) {
                             return std::string(i.param.name);
                         });

// Counts the frames the renderer is asked to walk.
struct WalkCounter : eng::FrameRenderer {
    int walks = 0;
    void renderFrame(eng::Scene*) override { ++walks; }
};

// The loop fixture with a renderer that only counts, to see which frames are drawn and which are
// rested through.
class LoopRest : public DesktopLoopTest {
protected:
    void SetUp() override {
        // The base goes first, so the counter is put in place after the launch; on the way down it
        // is taken off before the runtime goes.
        DesktopLoopTest::SetUp();
        eng::Director::getInstance()->setRenderer(&walker);
    }
    void TearDown() override {
        eng::Director::getInstance()->setRenderer(nullptr);
        DesktopLoopTest::TearDown();
    }
    WalkCounter walker;
};

TEST_F(LoopRest, AStillScreenIsWalkedOnlyWhenATimerOrInputIsDue) {
    // Two frames to let the first drawing of the scene settle before the count is taken.
    frames(2);
    const int walked = walker.walks;
    frames(30);
    EXPECT_EQ(walker.walks, walked) << "nothing can change: no frame walks the scene";
    // A clock that fires in a quarter of a second: it fires in the frame it would have fired in had every
    // frame been walked, and that frame is walked.
    const uint64_t start = ticks();
    uint64_t firedAt = 0;
    int walksWhenFired = 0;
    // The lambda writes to locals of this test, so the clock has to fire within the frames run
    // below.
    app_.layer->scheduleOnce(
        [&](float) {
            firedAt = ticks();
            walksWhenFired = walker.walks;
        },
        0.25f, "clock");
    frames(30);
    // 0.25 s at sixty frames a second is 15 frames. Frames that do not walk the scene still count,
    // so resting does not shift the clock.
    EXPECT_EQ(firedAt, start + 15);
    EXPECT_EQ(walksWhenFired, walked) << "the clock runs before its frame is drawn";
    EXPECT_EQ(walker.walks, walked + 1) << "only the frame it fired in walks";
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    frames(1);
    EXPECT_EQ(walker.walks, walked + 2) << "input wakes it";
}

TEST_F(LoopRest, AnAmbientPulseIsWalkedOnItsTicksOnly) {
    frames(1);
    // One pulse takes two seconds, so the scale keeps changing all through the 60 frames measured.
    // Left as an ordinary action it would call for a walk in each of them; as an ambient one it
    // gets every third, 60 / 3 = 20.
    app_.layer
        ->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(1, 1.1f), eng::ScaleTo::create(1, 1))))
        ->setAmbient(true);
    frames(1);
    const int walked = walker.walks;
    frames(60);
    EXPECT_EQ(walker.walks - walked, 20) << "twenty ambient ticks a second";
}

TEST_F(LoopRest, RunSleepsThroughAStillScreenAndKeepsGameTime) {
    frames(1);
    const int walked = walker.walks;
    int clock = 0;
    // Fires at 0.1, 0.2, 0.3 and 0.4 s before the stop at 0.45 s, hence the four calls expected.
    app_.layer->schedule([&](float) { ++clock; }, "clock", 0.1f);
    app_.layer->scheduleOnce(
        [](float) {
            // Pushed from a game timer, this quit is what ends run below; if game time stood still
            // while the loop rests, run would not return.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        },
        0.45f, "stop");
    const uint64_t start = ticks();
    loop_->run();
    EXPECT_EQ(clock, 4) << "game time runs on while resting";
    // 0.45 s at sixty frames a second is 27 frames.
    EXPECT_GE(ticks() - start, 27u);
    EXPECT_LE(walker.walks - walked, 12) << "of about 28 frames only the clock's and the stop's walk";
}

constexpr double kPeriod = 1.0 / 60;

// Runs `frames` frames through a pacer, each taking `work` seconds (plus `swapHold` when shown: the
// swap waiting for the display up to the next period), and returns their start times.
std::vector<double> pace(eng::FramePacer& pacer, int frames, double work, bool shown, bool swapHolds,
                         int stallAt = -1) {
    std::vector<double> starts;
    // The clock is made up, so a test of four seconds takes no real time. It starts away from
    // zero, as a real clock would.
    double now = 100;
    for (int i = 0; i < frames; ++i) {
        const double start = now;
        starts.push_back(start);
        // The frame numbered stallAt takes half a second longer; the default of -1 matches no
        // frame.
        double end = start + work + (i == stallAt ? 0.5 : 0);
        if (shown && swapHolds) end = std::max(end, start + kPeriod * 0.98);
        // The later of the two counts: a frame cannot start before the last one has ended, even if
        // the pacer names an earlier time.
        now = std::max(end, pacer.next(start, end, shown));
    }
    return starts;
}

TEST(FramePacer, WithoutABlockingSwapFramesKeepToAnExactGridOfSixtyASecond) {
    eng::FramePacer pacer(1.0 / 240); // asked for faster: sixty is the most
    EXPECT_DOUBLE_EQ(pacer.period(), kPeriod);
    // 241 starts make 240 gaps. Each frame works for 3 ms and its swap returns at once, so the
    // pacer has to do all the waiting.
    std::vector<double> starts = pace(pacer, 241, 0.003, true, false);
    EXPECT_FALSE(pacer.swapBlocks());
    for (size_t i = 1; i < starts.size(); ++i) ASSERT_NEAR(starts[i] - starts[i - 1], kPeriod, 1e-9) << i;
    EXPECT_NEAR(starts.back() - starts.front(), 4.0, 1e-6); // 240 periods: exactly four seconds
}

TEST(FramePacer, AfterAStallANewGridStartsInsteadOfARushOfFrames) {
    eng::FramePacer pacer(kPeriod);
    // Frame 20 loses half a second, which is 30 periods. Keeping the old grid would send about 30
    // frames off back to back, with gaps far below a period.
    std::vector<double> starts = pace(pacer, 40, 0.002, false, false, 20);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], kPeriod - 1e-9) << i;
}

TEST(FramePacer, ABlockingSwapIsLearntAndEachFrameWaitsOnlyAPeriodFromItsStart) {
    eng::FramePacer pacer(kPeriod);
    // Each frame works for 4 ms, then its swap holds it until 98% of the period has passed. After
    // kLearnFrames of these the pacer must have made up its mind.
    pace(pacer, eng::FramePacer::kLearnFrames, 0.004, true, true);
    EXPECT_FALSE(pacer.isLearning());
    EXPECT_TRUE(pacer.swapBlocks());
    // Frames that are not shown do not block, and still wait out their period.
    EXPECT_DOUBLE_EQ(pacer.next(200, 200.001, false), 200 + kPeriod);
}

// A small jitter is evened out: 18.3 ms and 15 ms both count as one period of 16.7 ms, so motion
// stays smooth. 50 ms is three periods and is passed on as it is, so game time does not fall
// behind the clock.
TEST(FramePacer, StepsAreOnePeriodWhileOnTimeAndTheRealTimeAfterAStall) {
    eng::FramePacer pacer(kPeriod);
    EXPECT_DOUBLE_EQ(pacer.step(kPeriod * 1.1), kPeriod);
    EXPECT_DOUBLE_EQ(pacer.step(kPeriod * 0.9), kPeriod);
    EXPECT_DOUBLE_EQ(pacer.step(0.05), 0.05);
}

} // namespace
