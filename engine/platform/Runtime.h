#pragma once
// The front end shared by every way of running the program: it points the services at their files,
// creates the application through its start hook, launches it and steps frames. The headless runtime
// (tests, the driver) uses it as it is; the desktop window adds a real view, a renderer and audio.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/events/Event.h"

namespace eng {

class GLView;

struct RuntimeOptions {
    Size frameSize{450, 800};
    uint64_t seed = 1;
    std::string storePath;    // empty: the platform's per-user data folder
    bool storeOpened = false; // the front end has opened storePath itself: launch does not load it again
    std::string assetRoot;    // empty: found beside the executable
    // The application's start hook (eng::applicationStartHook); the front end passes it in so that the
    // engine library does not depend on the application's.
    void (*startHook)() = nullptr;
};

class Runtime {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;

    explicit Runtime(RuntimeOptions options);
    // Releases every scene; the application object stays for the process.
    ~Runtime();

    // Sets up the services, creates the application on first use and runs its launch. `view` (optional)
    // replaces the plain headless view. Returns what the application's launch returned.
    bool launch(std::unique_ptr<GLView> view = nullptr);
    bool isLaunched() const { return launched_; }

    void step(int frames = 1);
    // Whole frames of kFrameSeconds covering `seconds` (rounded to the nearest frame).
    void advance(float seconds);

    // Input in view coordinates (design units, origin at the bottom left of the visible area).
    void touch(TouchPhase phase, const Vec2& viewPoint);
    void tap(const Vec2& viewPoint);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);

    void enterBackground();
    void enterForeground();

    const RuntimeOptions& options() const { return options_; }

private:
    RuntimeOptions options_;
    bool launched_ = false;
};

} // namespace eng
