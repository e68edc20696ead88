// A small application that stands in until the real shell is built: one screen with a title, a ball that
// follows taps, a click sound and the two host callbacks. Tools and tests drive it like the real one.

#include "engine/actions/Action.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Application.h"

namespace tg {

namespace {

constexpr float kDesignWidth = 450, kDesignHeight = 800;

// The single screen. init builds the title and the ball and attaches the input listeners;
// setStatus later reuses the title to show what the host reported.
class StandInLayer : public eng::Layer {
public:
    std::string getClassName() const override { return "StandIn"; }

    bool init() override {
        Layer::init();
        eng::Size v = getContentSize();
        auto* title = eng::Label::createWithTTF("tengames", "my/font/Helvetica Bold.ttf", 40);
        title->setPosition(v.width / 2, v.height - 100);
        addChild(title, 1, "title");
        ball_ = eng::Sprite::create("my/bubble/2/1.png");
        ball_->setPosition(v.width / 2, v.height / 2);
        addChild(ball_, 1, "ball");

        auto touch = eng::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        // Claims the touch wherever it lands, so that its end is delivered to the handler below.
        touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
            // Stops a move still under way, so that a new tap redirects the ball instead of
            // running two moves at once.
            ball_->stopAllActions();
            // The touch location is used as a position in this layer without conversion, which
            // relies on the layer not being moved or scaled.
            ball_->runAction(eng::MoveTo::create(0.5f, t->getLocation()));
            eng::SimpleAudioEngine::getInstance()->playEffect("my/sound/btn.mp3");
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(touch),
                                                                                                  this);
        auto keys = eng::EventListenerKeyboard::create();
        keys->onKeyReleased = [](eng::KeyCode code, eng::Event*) {
            if (code == eng::KeyCode::KEY_BACK) eng::Director::getInstance()->end();
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(keys),
                                                                                                  this);
        return true;
    }

    // Finds the title by the name init gave it. The cast is unchecked, so the child called "title"
    // must stay a Label.
    void setStatus(const std::string& s) { static_cast<eng::Label*>(getChildByName("title"))->setString(s); }

private:
    // Set in init and used by the touch handler, so the ball must remain a child for as long as
    // touches arrive.
    eng::Sprite* ball_ = nullptr;
};

// Constructing the application registers the host callbacks, and launching it sets up the view and
// runs the scene. A callback can therefore arrive before there is a screen to show it on.
class StandInApplication : public eng::Application {
public:
    StandInApplication() {
        auto& host = eng::HostBridge::getInstance();
        // The host calls these from its own thread; the work happens on the main thread.
        host.registerNative("SignInOk", [](const std::vector<std::string>&) {
            eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([] { setStatus("signed in"); });
        });
        host.registerNative("onImageSaved", [](const std::vector<std::string>& args) {
            // Copied into a string of its own, because the queued function runs after this
            // callback may have returned and its arguments are gone. Without arguments the title
            // becomes empty.
            std::string path = args.empty() ? "" : args[0];
            eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([path] { setStatus(path); });
        });
    }

    bool applicationDidFinishLaunching() override {
        auto* d = eng::Director::getInstance();
        d->setAnimationInterval(1.0 / 60);
        eng::GLView* view = d->getOpenGLView();
        eng::Size f = view->getFrameSize();
        // Fixes the axis with the larger design-to-frame ratio, so the whole 450 x 800 area stays
        // visible. A 900x1800 frame compares 0.5 with 0.44 and fixes the width, leaving 900 units
        // of height; a 1000x1600 frame compares 0.45 with 0.5 and fixes the height, leaving 500
        // units of width.
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      kDesignWidth / f.width > kDesignHeight / f.height
                                          ? eng::ResolutionPolicy::FixedWidth
                                          : eng::ResolutionPolicy::FixedHeight);
        eng::SimpleAudioEngine::getInstance()->preloadEffect("my/sound/btn.mp3");
        auto* scene = eng::Scene::create();
        scene->addChild(eng::createNode<StandInLayer>());
        d->runWithScene(scene);
        return true;
    }

private:
    static void setStatus(const std::string& s) {
        auto* scene = eng::Director::getInstance()->getRunningScene();
        // Before the first scene runs there is no title to change, and the message is dropped.
        if (!scene || scene->getChildren().empty()) return;
        // Expects the layer to be the scene's first child, as launching adds it; a child of
        // another type is ignored.
        if (auto* layer = dynamic_cast<StandInLayer*>(scene->getChildren()[0])) layer->setStatus(s);
    }
};

} // namespace

} // namespace tg

void eng::applicationStartHook() {
    ENG_LOGD("main", "applicationStartHook");
    // Built on the first call and kept until the process ends, so calling the hook again neither
    // creates a second application nor registers the callbacks twice.
    static tg::StandInApplication app;
}
