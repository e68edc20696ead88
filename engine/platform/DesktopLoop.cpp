#include "engine/platform/DesktopLoop.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/core/Director.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"

namespace eng {

namespace {

// Keys the game hears: on release, and once when pressed (a held key's repeats are dropped). Escape,
// Backspace and the platform back key all mean "back".
constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 15> kKeys = {{
    {SDLK_ESCAPE, KeyCode::KEY_BACK},
    {SDLK_BACKSPACE, KeyCode::KEY_BACK},
    {SDLK_AC_BACK, KeyCode::KEY_BACK},
    {SDLK_MENU, KeyCode::KEY_MENU},
    {SDLK_PAUSE, KeyCode::KEY_PAUSE},
    {SDLK_TAB, KeyCode::KEY_TAB},
    {SDLK_LSHIFT, KeyCode::KEY_SHIFT},
    {SDLK_RSHIFT, KeyCode::KEY_SHIFT},
    {SDLK_RETURN, KeyCode::KEY_ENTER},
    {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
    {SDLK_SPACE, KeyCode::KEY_SPACE},
    {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
    {SDLK_RIGHT, KeyCode::KEY_RIGHT_ARROW},
    {SDLK_UP, KeyCode::KEY_UP_ARROW},
    {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
}};

// A shown frame that took this share of a period or more (from its start through the swap) was held by
// the swap.
constexpr double kHeldShare = 0.75;
// Elapsed times within this share of a period count as one period.
constexpr double kOnTimeShare = 0.25;
// Never more frames a second than this.
constexpr double kMaxRate = 60;
// Work due this close after a frame's end is taken as due in that frame (timers fire a little early).
constexpr double kDueMarginSeconds = 1e-3;

} // namespace

KeyCode keyCodeForSdlKey(int sdlKeycode) {
    for (const auto& [sdl, code] : kKeys)
        if (sdl == sdlKeycode) return code;
    return KeyCode::KEY_NONE;
}

FramePacer::FramePacer(double period) : period_(std::max(period, 1.0 / kMaxRate)) {}

double FramePacer::next(double start, double end, bool shown) {
    if (shown && isLearning()) {
        if (end - start >= kHeldShare * period_) ++held_;
        if (++learnt_ == kLearnFrames) blocking_ = held_ * 2 > kLearnFrames;
    }
    if (blocking_) {
        // A period from this frame's start: a blocking swap already waited for the display.
        deadline_ = start + period_;
        return deadline_;
    }
    if (deadline_ < 0) deadline_ = start;
    deadline_ += period_;
    // Late by more than a period (a stall): start a new grid rather than rush to catch up.
    if (deadline_ + period_ < end) deadline_ = end;
    return deadline_;
}

double FramePacer::step(double elapsed) const {
    return std::abs(elapsed - period_) <= kOnTimeShare * period_ ? period_ : elapsed;
}

DesktopLoop::DesktopLoop(Runtime& runtime, SdlWindowView* view)
    : runtime_(runtime), view_(view), pad_(runtime) {}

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

void DesktopLoop::redraw() {
    current_ = false;
    if (FrameRenderer* r = Director::getInstance()->getRenderer()) r->invalidate();
}

bool DesktopLoop::mayRest(double dt) const {
    Director* d = Director::getInstance();
    return current_ && !heard_ && d->getRenderer() && d->secondsUntilChange() > dt + kDueMarginSeconds;
}

int DesktopLoop::framesToChange(double period) const {
    const int most = std::max(1, static_cast<int>(kMaxRestSeconds / period));
    // An event already queued (one pushed during the frame) is for the next frame.
    if (!mayRest(period) || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return 1;
    const double quiet = Director::getInstance()->secondsUntilChange() - kDueMarginSeconds;
    if (!std::isfinite(quiet) || quiet >= most * period) return most;
    return std::clamp(static_cast<int>(std::ceil(quiet / period)), 1, most);
}

void DesktopLoop::handleEvent(const SDL_Event& e) {
    heard_ = true;
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND: setMinimised(true); break;
    case SDL_APP_DIDENTERFOREGROUND:
        setMinimised(false);
        redraw();
        break;
    // The context lost what it held: the window must be drawn again even if nothing moved.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw(); break;
    case SDL_WINDOWEVENT:
        // Only frames that differ are drawn, so whatever spoils or resizes the window's picture asks
        // for the next one whole.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            redraw();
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
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: pad_.handleEvent(e); break;
    case SDL_KEYDOWN: {
        KeyCode code = keyCodeForSdlKey(e.key.keysym.sym);
        if (code != KeyCode::KEY_NONE && !e.key.repeat) runtime_.keyPressed(code);
        break;
    }
    case SDL_KEYUP: {
        KeyCode code = keyCodeForSdlKey(e.key.keysym.sym);
        if (code != KeyCode::KEY_NONE) runtime_.keyReleased(code);
        break;
    }
    case SDL_DROPFILE:
        if (e.drop.file) {
            const std::string path = e.drop.file;
            SDL_free(e.drop.file); // the event's copy is ours to free
            if (onFileDropped_) onFileDropped_(path);
        }
        break;
    default: break;
    }
}

bool DesktopLoop::frame(float dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    Director* d = Director::getInstance();
    dt = std::clamp(dt, 0.0f, kMaxStepSeconds);
    if (d->isAnimating() && !minimised_ && mayRest(dt)) {
        // Nothing can change the picture in this frame: the window keeps showing it.
        d->step(dt, false);
        if (observer_) observer_(false, false);
        return false;
    }
    const bool animating = d->isAnimating() && !minimised_;
    if (view_) view_->beginFrame();
    uint64_t before = d->getTotalFrames();
    d->step(dt);
    const bool walked = animating && d->getTotalFrames() != before && d->getRenderer();
    bool shown = false;
    if (walked) {
        ++walked_;
        trimAfterScreenChange();
        heard_ = false;
        current_ = true;
        // A frame whose picture did not change leaves the window showing the last one: no swap.
        if (view_ && d->getRenderer()->lastFrameDrawn()) {
            view_->swapBuffers();
            ++shown_;
            shown = true;
        }
    }
    if (observer_) observer_(walked, shown);
    return shown;
}

void DesktopLoop::trimAfterScreenChange() {
    constexpr int kFramesAfterChange = 3;
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (scene != screen_) {
        screen_ = scene;
        trimIn_ = kFramesAfterChange;
        return;
    }
    if (trimIn_ <= 0 || --trimIn_ > 0) return;
#if defined(__GLIBC__)
    // Freed small blocks stay in glibc's arenas, resident, until trimmed.
    malloc_trim(0);
#endif
}

void DesktopLoop::waitForEvents(double secondsToWait) {
    // SDL sleeps on the window system's events only for a shown window; otherwise (hidden windows, the
    // offscreen driver) its wait polls every millisecond, and only handed-over work can come anyway.
    SDL_Window* w = view_ ? view_->window() : nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool windowWaits = w && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) &&
                             !(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) && driver &&
                             std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    if (windowWaits) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(secondsToWait * 1000)));
        return;
    }
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wakeUp_.wait_for(lock, std::chrono::duration<double>(secondsToWait), [this] { return woken_; });
    woken_ = false;
}

void DesktopLoop::run() {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    Director* d = Director::getInstance();
    FramePacer pacer(d->getAnimationInterval());
    const double period = pacer.period();
    // Work handed over from another thread wakes a resting loop.
    static const Uint32 kWakeEvent = SDL_RegisterEvents(1);
    d->getScheduler()->setWakeHook([this] {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            woken_ = true;
        }
        wakeUp_.notify_one();
        SDL_Event wake{};
        wake.type = kWakeEvent;
        SDL_PushEvent(&wake);
    });
    double last = seconds(Clock::now());
    while (!quit_ && !d->isEnded() && !(view_ && view_->isClosing())) {
        if (!d->isAnimating() || minimised_) {
            // Nothing to draw: sleep until something happens; the main-thread queue still runs.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
            d->step(0);
            last = seconds(Clock::now());
            if (!d->isAnimating() || minimised_) continue;
        }
        const double start = seconds(Clock::now());
        const bool shown = frame(static_cast<float>(pacer.step(start - last)));
        last = start;
        if (const int due = framesToChange(period); due > 1) {
            // Rest until the frame that may change the picture, or an event (left in the queue for the
            // frame it wakes).
            const double until = start + due * period;
            const double now = seconds(Clock::now());
            if (until > now) waitForEvents(until - now);
            const double woke = seconds(Clock::now());
            const int passed = std::clamp(static_cast<int>(std::floor((woke - start) / period)), 1, due);
            // The frames that started while resting, undrawn: nothing in them could change the picture.
            for (int i = 1; i < passed && !d->isEnded(); ++i) {
                d->step(static_cast<float>(period), false);
                if (observer_) observer_(false, false);
            }
            // The frame that follows runs now, one period after the last of them.
            last = woke - period;
            pacer.restart();
            continue;
        }
        const double wake = pacer.next(start, seconds(Clock::now()), shown);
        // An absolute wake-up: the sleep is as exact as the system's timer (well under a millisecond).
        std::this_thread::sleep_until(Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wake))));
    }
    d->getScheduler()->setWakeHook(nullptr);
}

} // namespace eng
