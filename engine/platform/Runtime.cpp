/*
 * Sets up the engine's services, starts the application and then drives it through the Director.
 * launch() comes first: it fixes the asset root, store and random seeds before the application
 * exists, then gives the Director a view and runs the application's launch callback. After that,
 * step() and advance() move time in fixed frames, while touches and keys go directly to the
 * Director's event dispatcher. The Director and the application are process-wide, so Runtime
 * objects share them.
 */
#include "engine/platform/Runtime.h"

#include <cmath>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"

namespace eng {

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {}

Runtime::~Runtime() { Director::getInstance()->purge(); }

bool Runtime::launch(std::unique_ptr<GLView> view) {
    if (launched_) return true; // an unused view goes with `view`
#if defined(__GLIBC__)
    // Decoded pictures are freed once uploaded. glibc raises its mmap threshold after the first large
    // free, so later pictures would come from the heap and stay resident when freed; a fixed threshold
    // keeps every large block mapped on its own and returned to the system.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    auto& files = FileUtils::getInstance();
    std::string root = options_.assetRoot.empty() ? FileUtils::findAssetRoot() : options_.assetRoot;
    if (root.empty())
        ENG_LOGW("runtime", "no asset folder found beside the program; pictures and sounds are missing");
    files.setAssetRoot(root);
    // When the front end has opened the store itself, setting the path again here would load it a
    // second time.
    if (!options_.storeOpened)
        UserDefault::getInstance().setFilePath(options_.storePath.empty() ? UserDefault::defaultFilePath()
                                                                          : options_.storePath);
    Random::shared().setSeed(options_.seed);
    // The effects generator gets a seed that differs from the shared one but is still derived from
    // it, so a run repeats from a single seed: seed 1 gives 1 and 0xeffec6.
    Random::effects().setSeed(options_.seed ^ 0xeffec7u);

    // The application outlives a Runtime, so a later Runtime in the same process reuses it and the
    // hook is skipped.
    if (!Application::getInstance() && options_.startHook) options_.startHook();
    Application* app = Application::getInstance();
    if (!app) {
        ENG_LOGE("runtime", "the start hook created no application");
        return false;
    }
    app->initGLContextAttrs();
    Director* d = Director::getInstance();
    // Scenes left by an earlier Runtime are released before the new view is installed.
    d->purge();
    if (view)
        d->setOpenGLView(std::move(view));
    else
        d->setOpenGLView(std::make_unique<GLView>("headless", options_.frameSize));
    // Set before the callback, so code running inside it already sees isLaunched() as true.
    launched_ = true;
    return app->applicationDidFinishLaunching();
}

void Runtime::step(int frames) {
    // Each frame gets the same time step whatever the real clock says, which keeps headless runs
    // repeatable.
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(kFrameSeconds);
}

void Runtime::advance(float seconds) {
    if (seconds <= 0) return;
    // 0.1 seconds gives 6 frames; 0.005 is 0.3 of a frame and rounds to none.
    step(static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

void Runtime::touch(TouchPhase phase, const Vec2& viewPoint) {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, viewPoint);
}

void Runtime::tap(const Vec2& viewPoint) {
    // Both phases are dispatched with no frame stepped between them.
    touch(TouchPhase::Began, viewPoint);
    touch(TouchPhase::Ended, viewPoint);
}

void Runtime::keyPressed(KeyCode code) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(code);
}

void Runtime::keyReleased(KeyCode code) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(code);
}

void Runtime::enterBackground() {
    if (auto* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Runtime::enterForeground() {
    if (auto* app = Application::getInstance()) app->applicationWillEnterForeground();
}

} // namespace eng
