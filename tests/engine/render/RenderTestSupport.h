#pragma once
// An offscreen GL ES 2 context (SDL's offscreen driver over Mesa) with a renderer and a view of the
// same size, for tests that look at pixels. Tests skip with a message when no context can be made.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/GLView.h"
#include "engine/core/Image.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/render/Renderer.h"
#include "tests/engine/platform/GlTeardown.h"

namespace rendertest {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

class GLFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 120, kHeight = 100;

    void SetUp() override {
        if (!sharedContext().ok()) GTEST_SKIP() << sharedContext().error;
        eng::FileUtils::getInstance().setAssetRoot(TG_ASSET_ROOT);
        auto* d = eng::Director::getInstance();
        d->purge();
        d->setOpenGLView(std::make_unique<eng::GLView>("test", eng::Size(kWidth, kHeight)));
        renderer_ = std::make_unique<eng::Renderer>();
        if (!renderer_->isReady()) GTEST_SKIP() << "renderer cannot build its program on this context";
        d->setRenderer(renderer_.get());
    }

    void TearDown() override {
        auto* d = eng::Director::getInstance();
        d->purge();
        d->setRenderer(nullptr);
        renderer_.reset();
    }

    // A scene that takes part in the frame: the director runs it (so nodes stay alive) and we draw it.
    eng::Scene* stage() {
        eng::Scene* s = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(s);
        return s;
    }

    void render(eng::Scene* scene) {
        renderer_->renderFrame(scene);
        pixels_ = renderer_->readPixels(&w_, &h_);
    }

    // (x, y) in view units with y up, like node positions.
    Pixel at(int x, int y) const {
        int row = h_ - 1 - y;
        if (x < 0 || x >= w_ || row < 0 || row >= h_) return {};
        const uint8_t* p = &pixels_[(size_t(row) * w_ + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // A solid picture in memory, cached under `key`.
    static eng::Texture2D* solidTexture(const std::string& key, uint8_t r, uint8_t g, uint8_t b, int w = 8,
                                        int h = 8) {
        eng::Image img{w, h, {}};
        for (int i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, 255});
        return eng::TextureCache::getInstance().addImage(key, std::move(img));
    }

    std::unique_ptr<eng::Renderer> renderer_;
    std::vector<uint8_t> pixels_;
    int w_ = 0, h_ = 0;

private:
    // One hidden window and context for the tests of a process, closed at its exit (GlTeardown.h).
    struct Context {
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
        std::string error;
        bool ok() const { return context != nullptr; }
    };
    static Context& sharedContext() {
        static Context c = [] {
            Context r;
            gltest::driverWithoutThreads();
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                r.error = std::string("no SDL video: ") + SDL_GetError();
                return r;
            }
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
            r.window =
                SDL_CreateWindow("render-test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!r.window) {
                r.error = std::string("no GL window (is SDL_VIDEODRIVER=offscreen set?): ") + SDL_GetError();
                return r;
            }
            r.context = SDL_GL_CreateContext(r.window);
            if (!r.context) r.error = std::string("no GL ES 2 context: ") + SDL_GetError();
            gltest::keepDriverLoaded();
            gltest::destroyAtExit([window = r.window, context = r.context] {
                SDL_GL_MakeCurrent(window, nullptr);
                if (context) SDL_GL_DeleteContext(context);
                SDL_DestroyWindow(window);
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            });
            return r;
        }();
        if (c.ok()) SDL_GL_MakeCurrent(c.window, c.context);
        return c;
    }
};

} // namespace rendertest
