#include "host/desktop/Desktop.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "host/desktop/DesktopHost.h"
#include "tg_build_settings.h"

namespace tg {

namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program loads, before main: the start of the time-to-first-frame figure.
const Clock::time_point kLoaded = Clock::now();

// A screenshot runs without a window to close: SIGINT and SIGTERM stop it instead.
volatile std::sig_atomic_t g_stopSignal = 0;

void askToStop(int signal) { g_stopSignal = signal; }

// Holds SIGINT and SIGTERM to the screenshot's stop flag while alive.
class StopOnSignals {
public:
    StopOnSignals() {
        g_stopSignal = 0;
        struct sigaction on = {};
        on.sa_handler = askToStop;
        sigemptyset(&on.sa_mask);
        ::sigaction(SIGINT, &on, &int_);
        ::sigaction(SIGTERM, &on, &term_);
    }
    ~StopOnSignals() {
        ::sigaction(SIGINT, &int_, nullptr);
        ::sigaction(SIGTERM, &term_, nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    struct sigaction int_ = {}, term_ = {};
};

// The exit code of a screenshot stopped by `signal`, as a shell reports a process it ended.
int stopped(int signal) {
    std::fprintf(stderr, "tengames: stopped by signal %d before the screenshot was written\n", signal);
    return 128 + signal;
}

// Steps `seconds` of game time in whole 1/60 s frames as fast as possible and writes the last frame.
int screenshot(eng::SdlWindowView& view, eng::Renderer& renderer, const HostOptions& o) {
    eng::Director* d = eng::Director::getInstance();
    int frames =
        std::max(1, static_cast<int>(std::lround(o.screenshotSeconds / eng::Runtime::kFrameSeconds)));
    for (int i = 0; i < frames && !d->isEnded(); ++i) {
        if (g_stopSignal) return stopped(g_stopSignal);
        view.beginFrame();
        if (i == frames - 1) renderer.invalidate(); // the picture read back is drawn, never skipped
        d->step(eng::Runtime::kFrameSeconds);
    }
    // The frame is still in the back buffer (or the offscreen frame): read it before any swap.
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = renderer.readPixels(&w, &h);
    if (g_stopSignal) return stopped(g_stopSignal);
    std::string why;
    if (!eng::writePng(o.screenshot, w, h, pixels, &why)) {
        std::fprintf(stderr, "tengames: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// The window's icon, from the asset folder (the desktop's own icon theme has the same drawing). A
// missing file is reported once by the file reader and leaves the window without one.
void setWindowIcon(SDL_Window* window) {
    std::vector<uint8_t> png = eng::FileUtils::getInstance().getDataFromFile("my/icon/tengames.png");
    if (png.empty()) return;
    // A cut file would send the decoder round for ever: only a whole picture goes to it.
    if (const std::string defect = eng::pictureDefect(png); !defect.empty()) {
        ENG_LOGW("window", "cannot decode the window icon: %s", defect.c_str());
        return;
    }
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!icon) {
        ENG_LOGW("window", "cannot decode the window icon: %s", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

int runDesktop(const HostOptions& options) {
    const bool shot = !options.screenshot.empty();
    // Screenshots never need a display.
    if (shot) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // On Wayland the window's app id names the desktop entry (its icon and name in the shell); X11 matches
    // the entry by the program's name, SDL's default class.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    std::optional<StopOnSignals> stopOnSignals;
    if (shot) stopOnSignals.emplace();

    // The application chooses its context attributes before the surface exists.
    if (!eng::Application::getInstance() && options.runtime.startHook) options.runtime.startHook();
    if (auto* app = eng::Application::getInstance()) app->initGLContextAttrs();

    eng::WindowOptions wo;
    wo.hidden = shot;
    if (shot || options.sizeGiven) wo.frame = options.runtime.frameSize;
    std::string why;
    std::unique_ptr<eng::SdlWindowView> view = eng::SdlWindowView::create(wo, &why);
    if (!view) {
        std::fprintf(stderr, "tengames: %s\n", why.c_str());
        return 1;
    }
    auto renderer = std::make_unique<eng::Renderer>();
    if (!renderer->isReady()) {
        std::fprintf(stderr, "tengames: the GL ES context cannot draw our pictures\n");
        return 1;
    }
    eng::Director* d = eng::Director::getInstance();
    d->setRenderer(renderer.get());
    eng::installTransitionPainter();
    auto* audio = eng::SimpleAudioEngine::getInstance();
    if (!shot) {
        audio->setBackend(std::make_unique<eng::MixerBackend>());
        registerDesktopHost();
    }

    int rc = 0;
    {
        eng::SdlWindowView* window = view.get();
        eng::Runtime runtime(options.runtime);
        if (!runtime.launch(std::move(view))) {
            std::fprintf(stderr, "tengames: the application did not launch\n");
            rc = 1;
        } else if (shot) {
            rc = screenshot(*window, *renderer, options);
        } else {
            setWindowIcon(window->window());
            // In a window only frames that differ are drawn (a still screen costs next to nothing).
            renderer->setSkipUnchangedFrames(true);
            renderer->setTargetKeepsPixels([window] { return window->targetKeepsPixels(); });
            eng::DesktopLoop loop(runtime, window);
            loop.enableGamepads();
            loop.setOnFileDropped(pickDroppedFile);
            loop.frame(0);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - kLoaded).count();
            ENG_LOGI("window", "first frame shown %.0f ms after start", ms);
            loop.run();
        }
    } // scenes go here, while the context is still alive

    audio->setBackend(nullptr);
    eng::uninstallTransitionPainter();
    d->setRenderer(nullptr);
    renderer.reset();
    // The window, its context and SDL stay until the process ends: closing the last GL window unloads the
    // driver, whose own allocations would then read as leaks.
    return rc;
}

} // namespace tg
