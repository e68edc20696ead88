#pragma once
// The desktop drawing surface: an SDL window with a GL ES 2.0 context. The frame size (what the fit policy
// sees) is fixed when the window opens; when the window's drawable differs from it (resized, HiDPI, a phone
// frame given with --size) the frame is drawn straight at the window's pixels, scaled and letterboxed, so
// the design scale and the visible area never change while the program runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"

struct SDL_Window;

namespace eng {

struct WindowOptions {
    // Frame pixels the fit policy sees; 0 x 0: the drawable of a window sized to the screen.
    Size frame{0, 0};
    // Hidden window of exactly the frame size (screenshots, the driver).
    bool hidden = false;
    // A hidden window of this size instead, showing the frame scaled (benchmarks); 0 x 0: the frame's.
    Size hiddenWindow{0, 0};
    std::string title = "tengames";
};

// The frame's rectangle inside a drawable: as large as fits, aspect kept, centred (origin top left).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelRect letterbox(Size frame, int drawableW, int drawableH);

// A window size in screen points that shows `frame` whole inside `usable` (the display's usable area),
// portrait frames using most of its height.
Size fitWindow(Size frame, Size usable);

class SdlWindowView : public GLView {
public:
    // Opens the window and its context; null with `why` set when there is no video or no GL ES 2.
    static std::unique_ptr<SdlWindowView> create(const WindowOptions& options, std::string* why);
    ~SdlWindowView() override;

    bool isOpenGLReady() const override { return context_ != nullptr; }
    // Shows what the frame drew (scaled into the window when needed) and swaps.
    void swapBuffers() override;
    void end() override { closing_ = true; }
    bool isClosing() const { return closing_; }

    // Makes this window's context the current one (when a process has several).
    void makeCurrent();
    // Binds where the next frame is drawn: the whole window, or its letterbox rectangle when the frame has
    // another size (the current renderer is told, see Renderer::setFrameViewport).
    void beginFrame();

    SDL_Window* window() const { return window_; }
    void getDrawableSize(int* w, int* h) const;
    bool hasVsync() const { return vsync_; }
    // Whether what the frame draws into still holds the last frame's pixels when the next begins: a back
    // buffer that swaps preserve. Then a frame need redraw only what changed.
    bool targetKeepsPixels() const { return backBufferKept_; }
    // Whether swaps can present only the rectangles a frame changed (EGL's swap with damage), and how many
    // the last swap presented (0: the whole window).
    bool swapsWithDamage() const { return swapWithDamage_ != nullptr; }
    int lastSwapRects() const { return lastSwapRects_; }
    // A point of SDL's mouse events (window points) to frame pixels (origin top left).
    Vec2 windowToFrame(const Vec2& windowPoint) const;

private:
    SdlWindowView(SDL_Window* window, void* context, Size frame, bool vsync);

    SDL_Window* window_;
    void* context_;
    bool vsync_;
    bool closing_ = false;
    bool scaled_ = false; // the frame is drawn scaled into the window
    bool backBufferKept_ = false;
    void* swapWithDamage_ = nullptr; // eglSwapBuffersWithDamage*, when usable
    std::vector<int32_t> damage_;    // x, y, w, h of each rectangle, for the swap
    int lastSwapRects_ = 0;
};

} // namespace eng
