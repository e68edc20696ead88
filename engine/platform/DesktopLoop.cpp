#include "engine/platform/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Director.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"

namespace eng {

namespace {

// Keys the game hears (pressed and released). Escape, Backspace and the platform back key all mean "back".
constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 11> kKeys = {{
    {SDLK_ESCAPE, KeyCode::KEY_BACK},
    {SDLK_BACKSPACE, KeyCode::KEY_BACK},
    {SDLK_AC_BACK, KeyCode::KEY_BACK},
    {SDLK_MENU, KeyCode::KEY_MENU},
    {SDLK_RETURN, KeyCode::KEY_ENTER},
    {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
    {SDLK_SPACE, KeyCode::KEY_SPACE},
    {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
    {SDLK_RIGHT, KeyCode::KEY_RIGHT_ARROW},
    {SDLK_UP, KeyCode::KEY_UP_ARROW},
    {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
}};

// When a swap comes back this much faster than the display's period, vsync is not holding us.
constexpr double kVsyncSlack = 0.5;

} // namespace

KeyCode keyCodeForSdlKey(int sdlKeycode) {
    for (const auto& [sdl, code] : kKeys)
        if (sdl == sdlKeycode) return code;
    return KeyCode::KEY_NONE;
}

DesktopLoop::DesktopLoop(Runtime& runtime, SdlWindowView* view) : runtime_(runtime), view_(view) {}

void DesktopLoop::pointer(TouchPhase phase, float x, float y) {
    GLView* v = Director::getInstance()->getOpenGLView();
    if (!v) return;
    Vec2 framePixel = view_ ? view_->windowToFrame(Vec2(x, y)) : Vec2(x, y);
    runtime_.touch(phase, v->frameToView(framePixel));
}

void DesktopLoop::setMinimised(bool minimised) {
    if (minimised == minimised_) return;
    minimised_ = minimised;
    if (pressed_) {
        pressed_ = false;
        runtime_.touch(TouchPhase::Cancelled, Vec2());
    }
    if (minimised)
        runtime_.enterBackground();
    else
        runtime_.enterForeground();
}

void DesktopLoop::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND: setMinimised(true); break;
    case SDL_APP_DIDENTERFOREGROUND: setMinimised(false); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
            setMinimised(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            setMinimised(false);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            quit_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed_) {
            pressed_ = false;
            runtime_.touch(TouchPhase::Cancelled, Vec2());
        }
        break;
    // Touch screens arrive as mouse events too (SDL's default), which keeps one touch at a time.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
            pressed_ = true;
            pointer(TouchPhase::Began, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (pressed_)
            pointer(TouchPhase::Moved, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
            pressed_ = false;
            pointer(TouchPhase::Ended, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        }
        break;
    case SDL_KEYDOWN: {
        // A held key (the billiard's space bar) is pressed once; the system's repeats are not presses.
        KeyCode code = keyCodeForSdlKey(e.key.keysym.sym);
        if (code != KeyCode::KEY_NONE && !e.key.repeat) runtime_.keyPressed(code);
        break;
    }
    case SDL_KEYUP: {
        KeyCode code = keyCodeForSdlKey(e.key.keysym.sym);
        if (code != KeyCode::KEY_NONE) runtime_.keyReleased(code);
        break;
    }
    default: break;
    }
}

void DesktopLoop::frame(float dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    Director* d = Director::getInstance();
    bool draw = view_ && d->isAnimating() && d->getRenderer() && !minimised_;
    if (view_) view_->beginFrame();
    uint64_t before = d->getTotalFrames();
    d->step(std::clamp(dt, 0.0f, kMaxStepSeconds));
    if (draw && d->getTotalFrames() != before) {
        view_->swapBuffers();
        ++shown_;
    }
}

void DesktopLoop::run() {
    Director* d = Director::getInstance();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    double period = d->getAnimationInterval();
    if (view_) {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(view_->window());
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            period = 1.0 / mode.refresh_rate;
    }
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quit_ && !d->isEnded() && !(view_ && view_->isClosing())) {
        if (!d->isAnimating() || minimised_) {
            // Nothing to draw: sleep until something happens; the main-thread queue still runs.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
            d->step(0);
            last = SDL_GetPerformanceCounter();
            if (!d->isAnimating() || minimised_) continue;
        }
        Uint64 start = SDL_GetPerformanceCounter();
        frame(static_cast<float>((start - last) / ticks));
        last = start;
        double spent = (SDL_GetPerformanceCounter() - start) / ticks;
        // Without a working vsync (offscreen, some compositors) pace ourselves to the display's period.
        double floor = view_ && view_->hasVsync() ? period * kVsyncSlack : period;
        if (spent < floor) SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
    }
}

} // namespace eng
