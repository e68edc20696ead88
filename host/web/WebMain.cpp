// The browser's front end: the application in a canvas that fills the page, one frame per animation
// frame of the browser. The page (host/web/page) mounts the browser's database over the per-user folder
// before main runs, and copies the store back into it after every save. It brings in the asset packs: the
// core before main runs, each game's when the game select asks for it (eng::AssetPacks).

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "engine/audio/MixerBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/AssetPacks.h"
#include "engine/core/Director.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/core/UserDefault.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "host/web/WebHost.h"

namespace {

// Everything the frames need; it lives as long as the page (main returns while the browser runs frames).
struct WebApp {
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::Runtime> runtime;
    std::unique_ptr<eng::DesktopLoop> loop;
    double last = 0;
    uint64_t saves = 0;
    bool shown = false;
    // The page's own timer over the work of each frame, for the frame-cost figure.
    double spentMs = 0;
    uint64_t frames = 0;
    double since = 0;
};

WebApp* g_app = nullptr;

// clang-format off
EM_JS(void, tgPageStoreSaved, (), { Module.tgStoreSaved(); });
EM_JS(void, tgPageFirstFrame, (double ms), { Module.tgFirstFrame(ms); });
EM_JS(void, tgPageClosed, (), { Module.tgClosed(); });
EM_JS(double, tgPageSeed, (), { return Module.tgSeed(); });
EM_JS(void, tgPageWantPack, (const char* name), { Module.tgWantPack(UTF8ToString(name)); });
EM_JS(void, tgPageFailed, (const char* why), { Module.tgFailed(UTF8ToString(why)); });
// clang-format on

void frame() {
    WebApp& app = *g_app;
    const double now = emscripten_get_now();
    const float dt = static_cast<float>((now - app.last) / 1000.0);
    app.last = now;
    app.loop->frame(dt);
    app.spentMs += emscripten_get_now() - now;
    ++app.frames;
    if (!app.shown && app.loop->framesShown() > 0) {
        app.shown = true;
        tgPageFirstFrame(now);
    }
    const uint64_t saves = eng::UserDefault::getInstance().saveCount();
    if (saves != app.saves) {
        app.saves = saves;
        tgPageStoreSaved();
    }
    if (eng::Director::getInstance()->isEnded()) {
        // The player left through the exit dialog: the page says so and offers to start again.
        emscripten_cancel_main_loop();
        tgPageClosed();
    }
}

// The program's log in the browser's console at its own level: stderr would make every line a warning,
// and the advertising check every five seconds would fill the console with them.
void logToConsole(eng::LogLevel level, const std::string& tag, const std::string& message) {
    int flags = EM_LOG_CONSOLE;
    switch (level) {
    case eng::LogLevel::Debug: flags |= EM_LOG_DEBUG; break;
    case eng::LogLevel::Info: flags |= EM_LOG_INFO; break;
    case eng::LogLevel::Warn: flags |= EM_LOG_WARN; break;
    case eng::LogLevel::Error: flags |= EM_LOG_ERROR; break;
    }
    emscripten_log(flags, "[%s] %s", tag.c_str(), message.c_str());
}

} // namespace

extern "C" {

// The page's answers about the packs the game select asked for (and those it fetched on its own).
EMSCRIPTEN_KEEPALIVE void tg_web_pack_ready(const char* name) {
    const std::string pack = name ? name : "";
    eng::AssetPacks::getInstance().arrived(pack);
    // The music is fetched after the first frame: music meant to play starts once it is there.
    if (pack == "music" && eng::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying())
        tg::PlaySoundAndMusic(tg::kSoundMusic);
}
EMSCRIPTEN_KEEPALIVE void tg_web_pack_failed(const char* name) {
    eng::AssetPacks::getInstance().failed(name ? name : "");
}
EMSCRIPTEN_KEEPALIVE void tg_web_pack_forget(const char* name) {
    eng::AssetPacks::getInstance().forget(name ? name : "");
}

// The page was hidden (1) or shown again (0). The browser runs no frame while the page is hidden, so this
// comes straight from the page's handler: a running game pauses and the sound holds at once.
EMSCRIPTEN_KEEPALIVE void tg_web_hidden(int hidden) {
    if (g_app) g_app->loop->setMinimised(hidden != 0);
}

// The density the pictures are drawn in, which the page checks against the packs it fetched.
EMSCRIPTEN_KEEPALIVE int tg_web_density() { return eng::TextureCache::getInstance().currentVariant(); }

// The class of the running scene's layer ("" during a transition), for the page's figures.
EMSCRIPTEN_KEEPALIVE const char* tg_web_scene() {
    static std::string name;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    name = scene && !dynamic_cast<eng::TransitionScene*>(scene) && !scene->getChildren().empty()
               ? scene->getChildren()[0]->getClassName()
               : std::string();
    return name.c_str();
}

// The browser's back gesture (the page catches it as a history step) is the back key.
EMSCRIPTEN_KEEPALIVE void tg_web_back() {
    if (!g_app) return;
    g_app->runtime->keyPressed(eng::KeyCode::KEY_BACK);
    g_app->runtime->keyReleased(eng::KeyCode::KEY_BACK);
}

// Frame cost since the last reset: mean milliseconds of work a frame, and frames a second.
EMSCRIPTEN_KEEPALIVE void tg_web_cost_reset() {
    if (!g_app) return;
    g_app->spentMs = 0;
    g_app->frames = 0;
    g_app->since = emscripten_get_now();
}
EMSCRIPTEN_KEEPALIVE double tg_web_cost_ms() {
    return g_app && g_app->frames ? g_app->spentMs / static_cast<double>(g_app->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE double tg_web_cost_fps() {
    if (!g_app || !g_app->frames) return 0;
    const double seconds = (emscripten_get_now() - g_app->since) / 1000.0;
    return seconds > 0 ? static_cast<double>(g_app->frames) / seconds : 0;
}

} // extern "C"

int main() {
    eng::setLogSink(&logToConsole);
    eng::RuntimeOptions options;
    options.startHook = &eng::applicationStartHook;
    options.seed = static_cast<uint64_t>(tgPageSeed());
    options.assetRoot = "/";

    if (!eng::Application::getInstance()) options.startHook();
    if (auto* app = eng::Application::getInstance()) app->initGLContextAttrs();

    // The page's style sizes the canvas to the viewport; SDL takes that size, times devicePixelRatio.
    std::string why;
    std::unique_ptr<eng::SdlWindowView> view = eng::SdlWindowView::create(eng::WindowOptions{}, &why);
    if (!view) {
        ENG_LOGE("web", "%s", why.c_str());
        tgPageFailed("This browser cannot show the games: it gives them no WebGL canvas.");
        return 1;
    }
    auto* app = new WebApp; // lives as long as the page
    app->renderer = std::make_unique<eng::Renderer>();
    if (!app->renderer->isReady()) {
        ENG_LOGE("web", "this browser's WebGL cannot draw our pictures");
        tgPageFailed("This browser's WebGL cannot draw the games' pictures.");
        return 1;
    }
    eng::Director::getInstance()->setRenderer(app->renderer.get());
    eng::installTransitionPainter();
    eng::SimpleAudioEngine::getInstance()->setBackend(std::make_unique<eng::MixerBackend>());
    tg::registerWebHost();
    eng::AssetPacks::getInstance().setFetcher([](const std::string& pack) { tgPageWantPack(pack.c_str()); });

    eng::SdlWindowView* window = view.get();
    app->runtime = std::make_unique<eng::Runtime>(options);
    if (!app->runtime->launch(std::move(view))) {
        ENG_LOGE("web", "the application did not launch");
        tgPageFailed("The games did not start.");
        return 1;
    }
    eng::Size f = eng::Director::getInstance()->getOpenGLView()->getFrameSize();
    ENG_LOGI("web", "frame %.0fx%.0f pixels", f.width, f.height);
    // As on the desktop, only frames that differ are drawn: a frame the page leaves untouched keeps
    // showing (a phone's battery). The drawing buffer is not kept between frames, so the renderer keeps
    // its own copy of the picture for redrawing only what changed.
    app->renderer->setSkipUnchangedFrames(true);
    app->loop = std::make_unique<eng::DesktopLoop>(*app->runtime, window);
    app->loop->enableGamepads(); // the browser's Gamepad API, through SDL
    app->last = app->since = emscripten_get_now();
    app->saves = eng::UserDefault::getInstance().saveCount();
    g_app = app;
    // 0: at the browser's display rate (requestAnimationFrame); main returns and the page runs on.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
