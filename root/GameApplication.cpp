#include "root/GameApplication.h"

#include <memory>

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "app/StoredBest.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "games/GameFactories.h"
#include "ui/CLevelFrame.h"
#include "ui/HelloWorld.h"
#include "ui/ImagePicker.h"

namespace tg {

GameApplication::GameApplication() {
    setGameSceneFactories(gameSceneFactories());
    setHowToDemos(gameHowToDemos());
    installStoreMergePolicy(); // another copy's better best is never lowered by this one
    auto& host = eng::HostBridge::getInstance();
    // Both arrive on a host thread: SignInOk touches only the store and the bridge; a saved picture is
    // handed over to the main thread.
    host.registerNative("SignInOk", [](const std::vector<std::string>&) { SignInOk(); });
    host.registerNative("onImageSaved", [](const std::vector<std::string>& args) {
        ImagePicker::onImageSaved(args.empty() ? std::string() : args[0]);
    });
}

void GameApplication::initGLContextAttrs() { eng::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(std::make_unique<eng::GLView>("test"));
    director->setAnimationInterval(1.0 / 60);

    eng::GLView* view = director->getOpenGLView();
    eng::Size frame = view->getFrameSize();
    // Relatively taller than the design: fix the width and let the height grow; otherwise the reverse.
    auto policy = g_designSize.width / frame.width > g_designSize.height / frame.height
                      ? eng::ResolutionPolicy::FixedWidth
                      : eng::ResolutionPolicy::FixedHeight;
    view->setDesignResolutionSize(g_designSize.width, g_designSize.height, policy);
    initScreenGeometry();
    InitSoundAndMusic();
    director->runWithScene(HelloWorld::createScene());
    return true;
}

// Hidden (a minimised window, a page in the background): a game in play pauses with its dialog, as the
// back key pauses it, and nothing sounds until the application is shown again.
void GameApplication::applicationDidEnterBackground() {
    if (CLevelFrame* level = CLevelFrame::running()) level->pauseGame();
    eng::SimpleAudioEngine::getInstance()->pauseAll();
    eng::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::SimpleAudioEngine::getInstance()->resumeAll();
}

} // namespace tg

void eng::applicationStartHook() {
    ENG_LOGD("main", "applicationStartHook");
    static tg::GameApplication application; // lives as long as the process
}
