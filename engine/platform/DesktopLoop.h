#pragma once
// The desktop front end's frame loop: SDL events become the engine's single touch and key releases,
// window state becomes the application's background and foreground callbacks, and frames are stepped
// with the real time between them, shown at the display's rate.

#include <cstdint>

#include "engine/events/Event.h"

union SDL_Event;

namespace eng {

class Runtime;
class SdlWindowView;

// Our key code for an SDL key (released), KEY_NONE for keys the game does not hear.
KeyCode keyCodeForSdlKey(int sdlKeycode);

class DesktopLoop {
public:
    // Longest step handed to the director after a stall (a dragged window, a breakpoint).
    static constexpr float kMaxStepSeconds = 0.1f;

    // `view` may be null (nothing is drawn or shown; tests).
    DesktopLoop(Runtime& runtime, SdlWindowView* view);

    void handleEvent(const SDL_Event& event);
    // Handles pending events, then runs one frame of `dt` seconds and shows it.
    void frame(float dt);
    // Runs until the window closes or the director ends. When the director's animation is stopped
    // (minimised) it sleeps on events instead of drawing.
    void run();

    bool isMinimised() const { return minimised_; }
    bool isQuitting() const { return quit_; }
    uint64_t framesShown() const { return shown_; }

private:
    void pointer(TouchPhase phase, float windowX, float windowY);
    void setMinimised(bool minimised);

    Runtime& runtime_;
    SdlWindowView* view_;
    bool minimised_ = false;
    bool quit_ = false;
    bool pressed_ = false;
    uint64_t shown_ = 0;
};

} // namespace eng
