/*
 * Opens an SDL window with a GL ES 2.0 context and fits a fixed-size frame into whatever pixels
 * the window has. create() builds everything and probes what the surface can do on swap;
 * afterwards each frame runs from beginFrame(), which sets the viewport, through the drawing to
 * swapBuffers(). letterbox() is shared by beginFrame() and windowToFrame(), so the mouse maps
 * through the same rectangle the picture is drawn in. The EGL probes and the swap with damage work
 * on the current context, so this window's context must be current when they run.
 */
#include "engine/platform/SdlWindowView.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

// Share of the usable screen height a portrait window takes.
constexpr float kScreenShare = 0.9f;

} // namespace

PixelRect letterbox(Size frame, int dw, int dh) {
    // With nothing to fit, the whole drawable is returned, negative sizes raised to 0.
    if (frame.width <= 0 || frame.height <= 0 || dw <= 0 || dh <= 0)
        return {0, 0, std::max(dw, 0), std::max(dh, 0)};
    // The tighter axis decides the scale. A 450 x 800 frame in 1280 x 900 gets min(2.84, 1.125) =
    // 1.125, so it becomes 506 x 900 at x = 387, y = 0.
    float s = std::min(dw / frame.width, dh / frame.height);
    // A very thin frame could round to 0; keeping at least 1 pixel lets windowToFrame() divide by
    // the width and height.
    int w = std::clamp(static_cast<int>(std::lround(frame.width * s)), 1, dw);
    int h = std::clamp(static_cast<int>(std::lround(frame.height * s)), 1, dh);
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

Size fitWindow(Size frame, Size usable) {
    if (frame.width <= 0 || frame.height <= 0) return frame;
    if (usable.width <= 0 || usable.height <= 0) return frame;
    // Enlarges as well as shrinks. For 450 x 800 in a usable 1280 x 900 the height gives 0.9 * 900
    // / 800 = 1.0125 and the width 2.56, so the window is 456 x 810.
    float s =
        std::min(kScreenShare * usable.height / frame.height, kScreenShare * usable.width / frame.width);
    return {std::max(1.0f, std::round(frame.width * s)), std::max(1.0f, std::round(frame.height * s))};
}

namespace {

// Asks that swaps keep the back buffer's pixels; true when the current surface now does. SDL loads EGL
// itself, so its functions are looked up rather than linked.
bool preserveBackBuffer() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) return true; // one pbuffer: a swap changes nothing
    using GetDisplay = EGLDisplay (*)();
    using GetSurface = EGLSurface (*)(EGLint);
    using SetAttrib = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint);
    using Query = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint*);
    auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    auto getSurface = reinterpret_cast<GetSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    auto setAttrib = reinterpret_cast<SetAttrib>(SDL_GL_GetProcAddress("eglSurfaceAttrib"));
    auto query = reinterpret_cast<Query>(SDL_GL_GetProcAddress("eglQuerySurface"));
    // If one of these can't be found, nothing can be asked of the surface, and the caller must
    // assume the pixels are lost on each swap.
    if (!getDisplay || !getSurface || !setAttrib || !query) return false;
    EGLDisplay display = getDisplay();
    EGLSurface surface = getSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    setAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED); // refused unless the config allows
    EGLint behaviour = 0;
    // The attribute call's own result is not used; what the surface reports afterwards decides.
    return query(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}

#ifndef __EMSCRIPTEN__
using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);

// eglSwapBuffersWithDamage of the KHR or the EXT extension when the current EGL display has one and SDL
// swaps this video driver's windows with a plain eglSwapBuffers (X11, the offscreen pbuffer; Wayland's
// swap does its own waiting first), else null: the window swaps through SDL.
SwapWithDamage findSwapWithDamage() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "offscreen") != 0)) return nullptr;
    using GetDisplay = EGLDisplay (*)();
    using QueryString = const char* (*)(EGLDisplay, EGLint);
    auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    auto queryString = reinterpret_cast<QueryString>(SDL_GL_GetProcAddress("eglQueryString"));
    if (!getDisplay || !queryString) return nullptr; // a GLX context: no EGL here
    EGLDisplay display = getDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    const char* ext = queryString(display, EGL_EXTENSIONS);
    // Matches whole names in the space-separated list. A plain strstr would also accept a longer
    // name that merely begins with the one sought, so both ends are checked and the search goes on
    // past a partial hit.
    auto has = [ext](const char* name) {
        if (!ext) return false;
        const size_t n = std::strlen(name);
        for (const char* p = std::strstr(ext, name); p; p = std::strstr(p + n, name))
            if ((p == ext || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
        return false;
    };
    // The KHR name is tried first. An extension that is listed but whose function can't be found
    // falls through to the next.
    for (auto [extension, function] :
         {std::pair{"EGL_KHR_swap_buffers_with_damage", "eglSwapBuffersWithDamageKHR"},
          std::pair{"EGL_EXT_swap_buffers_with_damage", "eglSwapBuffersWithDamageEXT"}})
        if (has(extension))
            if (void* f = SDL_GL_GetProcAddress(function)) return reinterpret_cast<SwapWithDamage>(f);
    return nullptr;
}
#endif

} // namespace

std::unique_ptr<SdlWindowView> SdlWindowView::create(const WindowOptions& options, std::string* why) {
    // Reads SDL's error text at once, so callers must use it before any cleanup call that could
    // replace the message.
    auto fail = [&](const std::string& what) {
        if (why) *why = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");

    // Ask for ES 2.0 through EGL, so the GL ES library we link against serves the context.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL applies these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    GLContextAttrs a = GLView::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Size frame = options.frame;
    Size windowSize = frame;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.hidden) {
        // A hidden window isn't sized to the screen, so a missing frame size gets a default here
        // and never reaches the drawable-size case below.
        if (frame.width <= 0 || frame.height <= 0) frame = windowSize = Size(450, 800);
        if (options.hiddenWindow.width > 0 && options.hiddenWindow.height > 0)
            windowSize = options.hiddenWindow;
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        SDL_Rect usable{0, 0, 0, 0};
        // A guess at a modest screen, for when SDL can't tell the usable area.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 900};
        // Only the window's proportions come from this default. The frame itself stays 0 x 0, to
        // be filled in from the drawable once the window exists.
        Size shape = frame.width > 0 && frame.height > 0 ? frame : Size(450, 800);
        windowSize = fitWindow(shape, Size(static_cast<float>(usable.w), static_cast<float>(usable.h)));
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(windowSize.width), static_cast<int>(windowSize.height), flags);
    if (!window) {
        // The message is built before the subsystems are quit; every failure from here on undoes
        // the earlier steps in reverse.
        auto r = fail("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        auto r = fail("no GL ES 2.0 context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return r;
    }
    SDL_GL_MakeCurrent(window, context);
    // True only when SDL accepted the interval. Hidden windows ask for 0, so their swaps don't
    // wait for the display.
    bool vsync = !options.hidden && SDL_GL_SetSwapInterval(1) == 0;
    if (options.hidden) SDL_GL_SetSwapInterval(0);
    if (frame.width <= 0 || frame.height <= 0) {
        // No frame asked for: the window's own pixels are the frame.
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        frame = Size(static_cast<float>(std::max(dw, 1)), static_cast<float>(std::max(dh, 1)));
    }
    // The constructor is private, which rules out make_unique. From here the view owns the window,
    // the context and the subsystem start, and its destructor releases all three.
    std::unique_ptr<SdlWindowView> view(new SdlWindowView(window, context, frame, vsync));
    // The probes look at the current EGL surface, so they come after SDL_GL_MakeCurrent.
    view->backBufferKept_ = preserveBackBuffer();
#ifndef __EMSCRIPTEN__
    view->swapWithDamage_ = reinterpret_cast<void*>(findSwapWithDamage());
#endif
    return view;
}

SdlWindowView::SdlWindowView(SDL_Window* window, void* context, Size frame, bool vsync)
    : GLView("desktop", frame), window_(window), context_(context), vsync_(vsync) {}

SdlWindowView::~SdlWindowView() {
    // The context goes before the window it draws to, and the video subsystem last.
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowView::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void SdlWindowView::getDrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }

void SdlWindowView::beginFrame() {
    int dw = 0, dh = 0;
    // Asked anew each frame, so a resize takes effect on the next one without a resize event.
    getDrawableSize(&dw, &dh);
    Size f = getFrameSize();
    const int fw = static_cast<int>(std::lround(f.width)), fh = static_cast<int>(std::lround(f.height));
    scaled_ = dw != fw || dh != fh;
    // Another size than the frame: the frame is drawn straight at the window's pixels, into its
    // letterbox rectangle (GL counts rows from the bottom, the rectangle from the top).
    const PixelRect r = scaled_ ? letterbox(f, dw, dh) : PixelRect{0, 0, dw, dh};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Flips the rectangle to GL's bottom-left origin. It matters when the spare rows are odd: with
    // dh = 2001, y = 200 and h = 1600, the lower edge is at 201.
    glViewport(r.x, dh - r.y - r.h, r.w, r.h);
    // The renderer is told on unscaled frames too, with zeros, so a rectangle from an earlier
    // window size doesn't linger.
    if (Renderer* renderer = Renderer::current()) {
        if (scaled_)
            renderer->setFrameViewport(r.x, dh - r.y - r.h, r.w, r.h);
        else
            renderer->setFrameViewport(0, 0, 0, 0);
    }
    // Pictures are loaded for the pixels they are drawn at.
    const float drawScale = scaled_ && fw > 0 ? static_cast<float>(r.w) / static_cast<float>(fw) : 1;
    // A 450-pixel frame drawn 900 wide has a scale of 2. The setter runs only when the value
    // changes, not on every frame.
    if (drawScale != getDrawScale()) setDrawScale(drawScale);
}

void SdlWindowView::swapBuffers() {
    // Stays 0 unless the damage swap below succeeds, which reports a whole-window swap.
    lastSwapRects_ = 0;
#ifndef __EMSCRIPTEN__
    // Only the rectangles the frame redrew in place changed: the window system need copy no more.
    const Renderer* renderer = Renderer::current();
    // Presenting only parts relies on the rest of the back buffer still holding the last frame. An
    // empty list takes the ordinary swap.
    if (swapWithDamage_ && backBufferKept_ && renderer && !renderer->lastFrameDamage().empty()) {
        using GetDisplay = EGLDisplay (*)();
        using GetSurface = EGLSurface (*)(EGLint);
        // Looked up once and kept for the process, as this runs every frame.
        static auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
        static auto getSurface = reinterpret_cast<GetSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
        EGLDisplay display = getDisplay ? getDisplay() : EGL_NO_DISPLAY;
        EGLSurface surface = getSurface ? getSurface(EGL_DRAW) : EGL_NO_SURFACE;
        if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE) {
            damage_.clear();
            // Corners become origin and size, the layout EGL reads: (10, 20) to (110, 70) is
            // stored as 10, 20, 100, 50.
            for (const DamageRect& r : renderer->lastFrameDamage())
                damage_.insert(damage_.end(), {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
            const auto swap = reinterpret_cast<SwapWithDamage>(swapWithDamage_);
            const EGLint count = static_cast<EGLint>(damage_.size() / 4);
            // A refused swap falls through to SDL's, so the frame is still presented.
            if (swap(display, surface, damage_.data(), count)) {
                lastSwapRects_ = static_cast<int>(count);
                return;
            }
        }
    }
#endif
    SDL_GL_SwapWindow(window_);
}

Vec2 SdlWindowView::windowToFrame(const Vec2& p) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    getDrawableSize(&dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return p;
    // Window points become drawable pixels first, since on a HiDPI screen the two differ.
    Vec2 px(p.x * dw / ww, p.y * dh / wh);
    Size f = getFrameSize();
    PixelRect r = letterbox(f, dw, dh);
    // Removes the letterbox offset, then the scale. In a 640 x 450 window with a 1280 x 900
    // drawable and a 450 x 800 frame, point (320, 225) is pixel (640, 450) and frame point (225,
    // 400). Points on the bars aren't clamped: they fall outside the frame, negative on the left
    // or top.
    return {(px.x - r.x) * f.width / r.w, (px.y - r.y) * f.height / r.h};
}

} // namespace eng
