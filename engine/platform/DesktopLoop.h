#pragma once
// The desktop front end's frame loop: SDL events become the engine's single touch and keys (a game
// controller's buttons too), window state becomes the application's background and foreground callbacks,
// and frames are stepped with the real time between them, shown at the display's rate.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/events/Event.h"
#include "engine/platform/GamePad.h"

union SDL_Event;

namespace eng {

class Runtime;
class SdlWindowView;

// Our key code for an SDL key (released), KEY_NONE for keys the game does not hear.
KeyCode keyCodeForSdlKey(int sdlKeycode);

// When the next frame may start, so that frames come once a period and never faster: on a fixed grid
// of periods, so sixty a second is exactly sixty. Over the first shown frames it learns whether the swap
// blocks (a working vsync holds each shown frame to the display); if so each frame waits only for a
// period since its own start, which keeps in step with the display instead of fighting it.
// Times are in seconds on any steady clock.
class FramePacer {
public:
    static constexpr int kLearnFrames = 20;

    explicit FramePacer(double period);
    double period() const { return period_; }
    // A frame ran from `start` to `end` (`shown`: it was swapped). Returns when the next may start.
    double next(double start, double end, bool shown);
    // The step to hand the director for `elapsed` seconds since the last frame: one period while on
    // time, so animations move by equal steps; the real time after a stall or a slow display.
    double step(double elapsed) const;
    // After a rest: the next frame starts a new grid.
    void restart() { deadline_ = -1; }
    bool isLearning() const { return learnt_ < kLearnFrames; }
    bool swapBlocks() const { return blocking_; }

private:
    double period_;
    double deadline_ = -1;
    int learnt_ = 0, held_ = 0;
    bool blocking_ = false;
};

class DesktopLoop {
public:
    // Longest step handed to the director after a stall (a dragged window, a breakpoint).
    static constexpr float kMaxStepSeconds = 0.1f;

    // `view` may be null (nothing is drawn or shown; tests).
    DesktopLoop(Runtime& runtime, SdlWindowView* view);

    // Game controllers plugged in now or later play as keys (GamePad).
    bool enableGamepads() { return pad_.start(); }
    const GamePad& gamePad() const { return pad_; }

    // Longest rest between two frames that walk the scene when nothing is scheduled at all.
    static constexpr double kMaxRestSeconds = 1;

    void handleEvent(const SDL_Event& event);
    // Handles pending events, then runs one frame of `dt` seconds and shows it when its picture is new.
    // A still screen rests: when no input came and nothing the scene runs is due within the frame (the
    // director's secondsUntilChange), the frame steps the game without walking or drawing the scene.
    // Returns whether it was shown.
    bool frame(float dt);
    // Runs until the window closes or the director ends. When the director's animation is stopped
    // (minimised) it sleeps on events instead of drawing. While nothing can change the picture it sleeps
    // until the frame that may (a timer, an ambient tick) or an event, and steps the frames in between
    // undrawn, one period each, so game time and timers run exactly as if every frame had been walked.
    void run();
    // Called after each frame frame() runs with whether it walked the scene and whether it was shown
    // (benchmarks watch the shown frames with it).
    void setFrameObserver(std::function<void(bool walked, bool shown)> observer) {
        observer_ = std::move(observer);
    }
    uint64_t framesWalked() const { return walked_; }

    // A file dropped onto the window (its path, UTF-8); without a handler drops are ignored.
    void setOnFileDropped(std::function<void(const std::string& path)> handler) {
        onFileDropped_ = std::move(handler);
    }

    bool isMinimised() const { return minimised_; }
    // Minimised or hidden (the window, or the page): the application goes to the background (a running
    // game pauses, every sound holds) until it is shown again. Once for each change.
    void setMinimised(bool minimised);
    bool isQuitting() const { return quit_; }
    uint64_t framesShown() const { return shown_; }

private:
    void pointer(TouchPhase phase, float windowX, float windowY);
    void redraw();
    // Whether a frame of `dt` seconds may skip walking the scene.
    bool mayRest(double dt) const;
    // Frames from now to the one that may change the picture (1: the next), at most a rest's length.
    int framesToChange(double period) const;
    // Sleeps up to `seconds` or until an event comes (left in the queue) or work is handed over.
    void waitForEvents(double seconds);

    Runtime& runtime_;
    SdlWindowView* view_;
    GamePad pad_;
    bool minimised_ = false;
    bool quit_ = false;
    bool pressed_ = false;
    bool heard_ = false;   // an event came since the last frame walked
    bool current_ = false; // the window shows the picture of the last frame walked
    // Hands what a screen left behind back to the system a few frames after the next one came (its
    // nodes are gone by then, and the pictures only it drew have left the GPU).
    void trimAfterScreenChange();
    const void* screen_ = nullptr; // the running scene of the last frame walked (never dereferenced)
    int trimIn_ = 0;
    uint64_t shown_ = 0, walked_ = 0;
    std::function<void(bool, bool)> observer_;
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
    std::function<void(const std::string&)> onFileDropped_;
};

} // namespace eng
