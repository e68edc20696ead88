/*
 * Opens a window with a GL ES context and carries each frame from drawing to display. beginFrame
 * compares the drawable with the fixed frame size and picks the target, the window or an offscreen
 * texture, and remembers the choice in scaled_. The caller draws, then swapBuffers reads scaled_
 * to decide whether the texture must first be copied into the window, so the two calls go in pairs
 * with this context current. Mouse points go the other way through windowToFrame, which uses the
 * same letterbox rectangle as the copy, so a point lands on the pixel seen under it.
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
#include "engine/render/GlTexture.h"

namespace eng {

namespace {

// Share of the usable screen height a portrait window takes.
constexpr float kScreenShare = 0.9f;

const char* const kBlitVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

const char* const kBlitFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";

// Gives 0 on failure with the shader already deleted, so callers only test the name.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// The smaller of the two ratios decides the scale. A 450x800 frame in a 1000x1600 drawable has
// ratios 2.22 and 2, so it becomes 900x1600 at x = 50, y = 0.
PixelRect letterbox(Size frame, int dw, int dh) {
    if (frame.width <= 0 || frame.height <= 0 || dw <= 0 || dh <= 0)
        return {0, 0, std::max(dw, 0), std::max(dh, 0)};
    float s = std::min(dw / frame.width, dh / frame.height);
    // Rounding could pass the drawable's edge or reach 0; the clamp keeps 1 to dw, and
    // windowToFrame relies on a nonzero size when it divides.
    int w = std::clamp(static_cast<int>(std::lround(frame.width * s)), 1, dw);
    int h = std::clamp(static_cast<int>(std::lround(frame.height * s)), 1, dh);
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

// For a 450x800 frame in a usable area of 1280x900, the height allows 810 / 800 = 1.0125 and the
// width 2.56, so the window is 456x810. An empty frame or area gives the frame back unchanged.
Size fitWindow(Size frame, Size usable) {
    if (frame.width <= 0 || frame.height <= 0) return frame;
    if (usable.width <= 0 || usable.height <= 0) return frame;
    float s =
        std::min(kScreenShare * usable.height / frame.height, kScreenShare * usable.width / frame.width);
    return {std::max(1.0f, std::round(frame.width * s)), std::max(1.0f, std::round(frame.height * s))};
}

// The offscreen frame and what shows it in the window.
struct SdlWindowView::Offscreen {
    // Size of the finished target, 0 while there is none; ensureTarget compares against it to
    // decide on a rebuild.
    int w = 0, h = 0;
    GLuint fbo = 0, color = 0, stencil = 0, program = 0, vbo = 0;
    GLint sampler = -1;

    // Makes GL calls, so the owning view makes its context current before destroying this.
    ~Offscreen() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (program) glDeleteProgram(program);
        releaseTarget();
    }

    void releaseTarget() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (stencil) glDeleteRenderbuffers(1, &stencil);
        // Cleared names keep a later release from deleting the same objects twice.
        fbo = color = stencil = 0;
        w = h = 0;
    }

    bool ensureProgram() {
        if (program) return true;
        GLuint vs = compile(GL_VERTEX_SHADER, kBlitVertex), fs = compile(GL_FRAGMENT_SHADER, kBlitFragment);
        if (vs && fs) {
            program = glCreateProgram();
            glAttachShader(program, vs);
            glAttachShader(program, fs);
            // Attribute locations take effect at linking, so they are bound before it; show()
            // feeds the arrays as 0 and 1.
            glBindAttribLocation(program, 0, "a_position");
            glBindAttribLocation(program, 1, "a_texCoord");
            glLinkProgram(program);
            GLint ok = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
            if (!ok) {
                glDeleteProgram(program);
                program = 0;
            }
        }
        // A linked program keeps its attached shaders alive until it is deleted itself, so these
        // names can go now.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        if (!program) {
            ENG_LOGE("window", "cannot build the program that scales the frame into the window");
            return false;
        }
        sampler = glGetUniformLocation(program, "u_texture");
        // Each corner is x, y, u, v, ordered for a triangle strip. v = 0 sits at the bottom
        // because GL also stores the offscreen rows from the bottom up.
        static const float kQuad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }

    bool ensureTarget(int fw, int fh) {
        if (fbo && w == fw && h == fh) return true;
        releaseTarget();
        color = createRenderTargetTexture(fw, fh);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        // Clipping nodes need a stencil buffer in the frame.
        glGenRenderbuffers(1, &stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil);
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // With the packed format one renderbuffer serves as both depth and stencil; otherwise the
        // frame gets stencil alone.
        if (ext && std::strstr(ext, "GL_OES_packed_depth_stencil")) {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, fw, fh);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, fw, fh);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The check looks at the bound framebuffer, so it comes before the unbind.
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            ENG_LOGE("window", "cannot make a %dx%d offscreen frame; drawing straight into the window", fw,
                     fh);
            releaseTarget();
            return false;
        }
        w = fw, h = fh;
        return true;
    }

    void show(const PixelRect& r, int dw, int dh) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, dw, dh);
        // A scissor left on by the frame would limit the clear and leave old pixels in the bars,
        // and a stencil test could cut holes in the copy.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // GL counts rows from the bottom; the letterbox rectangle from the top.
        glViewport(r.x, dh - r.y - r.h, r.w, r.h);
        // The copy replaces what is there, so the frame's alpha cannot mix it with the black
        // behind.
        glDisable(GL_BLEND);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, color);
        glUniform1i(sampler, 0);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        // Blending is handed back on, while the scissor and stencil tests stay off and attribute
        // arrays 0 and 1 stay enabled.
        glEnable(GL_BLEND);
    }
};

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
    // Without all four functions the answer is no, which costs only full redraws.
    if (!getDisplay || !getSurface || !setAttrib || !query) return false;
    EGLDisplay display = getDisplay();
    EGLSurface surface = getSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    setAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED); // refused unless the config allows
    EGLint behaviour = 0;
    // The setting may have been refused, so the answer comes from reading it back.
    return query(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}

} // namespace

std::unique_ptr<SdlWindowView> SdlWindowView::create(const WindowOptions& options, std::string* why) {
    auto fail = [&](const std::string& what) {
        // Reads SDL's error text at once, so callers run this before cleanup calls that could
        // change it.
        if (why) *why = what + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");

    // Ask for ES 2.0 through EGL, so the GL ES library we link against serves the context.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL applies these attributes to windows and contexts made afterwards, so they all precede
    // SDL_CreateWindow.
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
        if (frame.width <= 0 || frame.height <= 0) frame = windowSize = Size(450, 800);
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        SDL_Rect usable{0, 0, 0, 0};
        // Without display bounds, a 1280x900 area is assumed.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 900};
        Size shape = frame.width > 0 && frame.height > 0 ? frame : Size(450, 800);
        windowSize = fitWindow(shape, Size(static_cast<float>(usable.w), static_cast<float>(usable.h)));
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(windowSize.width), static_cast<int>(windowSize.height), flags);
    if (!window) {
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
    // True only when the window is shown and SDL accepted the interval; hidden windows swap
    // without waiting.
    bool vsync = !options.hidden && SDL_GL_SetSwapInterval(1) == 0;
    if (options.hidden) SDL_GL_SetSwapInterval(0);
    if (frame.width <= 0 || frame.height <= 0) {
        // No frame asked for: the window's own pixels are the frame.
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // Frame and drawable now match, so drawing goes straight to the window until it is
        // resized.
        frame = Size(static_cast<float>(std::max(dw, 1)), static_cast<float>(std::max(dh, 1)));
    }
    std::unique_ptr<SdlWindowView> view(new SdlWindowView(window, context, frame, vsync));
    // Asks about the current surface, so it must follow SDL_GL_MakeCurrent.
    view->backBufferKept_ = preserveBackBuffer();
    return view;
}

SdlWindowView::SdlWindowView(SDL_Window* window, void* context, Size frame, bool vsync)
    : GLView("desktop", frame), window_(window), context_(context), vsync_(vsync),
      offscreen_(std::make_unique<Offscreen>()) {}

SdlWindowView::~SdlWindowView() {
    // The offscreen objects are deleted through GL, so their context must be current and outlive
    // them; the window goes after the context, and video last.
    SDL_GL_MakeCurrent(window_, context_);
    offscreen_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowView::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void SdlWindowView::getDrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }

void SdlWindowView::beginFrame() {
    int dw = 0, dh = 0;
    getDrawableSize(&dw, &dh);
    Size f = getFrameSize();
    int fw = static_cast<int>(std::lround(f.width)), fh = static_cast<int>(std::lround(f.height));
    // The order matters: while the sizes match, nothing offscreen is built. If either step fails,
    // scaled_ is false and the frame is drawn over the whole drawable.
    scaled_ = (dw != fw || dh != fh) && offscreen_->ensureProgram() && offscreen_->ensureTarget(fw, fh);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_ ? offscreen_->fbo : 0);
    glViewport(0, 0, scaled_ ? fw : dw, scaled_ ? fh : dh);
}

void SdlWindowView::swapBuffers() {
    if (scaled_) {
        int dw = 0, dh = 0;
        // Measured again, so a resize since beginFrame is letterboxed to the new size.
        getDrawableSize(&dw, &dh);
        offscreen_->show(letterbox(getFrameSize(), dw, dh), dw, dh);
    }
    SDL_GL_SwapWindow(window_);
}

// Points become drawable pixels, then lose the letterbox offset and scale. With a 500x800 window,
// a 1000x1600 drawable and a 450x800 frame, (250, 400) becomes pixel (500, 800) and then (225,
// 400). A point in the bars falls outside the frame: x = 0 gives -25.
Vec2 SdlWindowView::windowToFrame(const Vec2& p) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    getDrawableSize(&dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return p;
    Vec2 px(p.x * dw / ww, p.y * dh / wh);
    Size f = getFrameSize();
    PixelRect r = letterbox(f, dw, dh);
    return {(px.x - r.x) * f.width / r.w, (px.y - r.y) * f.height / r.h};
}

} // namespace eng
