#include "host/driver/DriverShot.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"

namespace tg::driver {

namespace {

// Made on the first shot, so a session that never asks for one never pays for a GL context.
struct Drawing {
    std::unique_ptr<eng::SdlWindowView> window;
    std::unique_ptr<eng::Renderer> renderer;
    std::string failure;

    bool ensure(const eng::Size& frame) {
        if (renderer) {
            eng::Size f = window->getFrameSize();
            if (f == frame) return true;
            eng::uninstallTransitionPainter();
            renderer.reset();
            window.reset();
        }
        if (!failure.empty()) return false;
        eng::WindowOptions o;
        o.frame = frame;
        o.hidden = true;
        std::string why;
        window = eng::SdlWindowView::create(o, &why);
        if (!window && !std::getenv("SDL_VIDEODRIVER")) {
            // No display: a hidden window needs none.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            window = eng::SdlWindowView::create(o, &why);
        }
        if (!window) {
            failure = "no GL context for screenshots (" + why + ")";
            ENG_LOGW("driver", "%s; running headless", failure.c_str());
            return false;
        }
        renderer = std::make_unique<eng::Renderer>();
        if (!renderer->isReady()) {
            failure = "the GL context cannot draw our pictures";
            renderer.reset();
            window.reset();
            return false;
        }
        eng::installTransitionPainter();
        return true;
    }
};

Drawing& drawing() {
    // Kept to the end of the process (see the desktop host: the GL driver must stay loaded).
    static Drawing* d = new Drawing();
    return *d;
}

} // namespace

std::unique_ptr<eng::GLView> makeDriverView(const eng::Size&) { return nullptr; }

bool captureFrame(const std::string& path, std::string* why) {
    eng::Director* d = eng::Director::getInstance();
    eng::GLView* view = d->getOpenGLView();
    if (!view || !d->getRunningScene()) {
        *why = "nothing to draw: no running scene";
        return false;
    }
    Drawing& g = drawing();
    if (!g.ensure(view->getFrameSize())) {
        *why = g.failure;
        return false;
    }
    // The current frame drawn again: drawing moves no time, so it is the picture of the last step.
    g.window->beginFrame();
    g.renderer->renderFrame(d->getRunningScene());
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = g.renderer->readPixels(&w, &h);
    if (!eng::writePng(path, w, h, pixels, why)) return false;
    return true;
}

} // namespace tg::driver
