#pragma once
// The drawing surface as the director sees it: a frame size in pixels, a design resolution and the fit
// policy that maps one to the other. The base class draws nothing (headless); the desktop window
// derives from it.

#include <string>

#include "engine/core/Geometry.h"

namespace eng {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView {
public:
    explicit GLView(std::string name, Size frame = {450, 800}) : name_(std::move(name)), frame_(frame) {}
    virtual ~GLView() = default;

    static void setGLContextAttrs(const GLContextAttrs& a) { s_attrs = a; }
    static GLContextAttrs getGLContextAttrs() { return s_attrs; }

    const std::string& getViewName() const { return name_; }
    virtual bool isOpenGLReady() const { return false; }
    virtual void swapBuffers() {}
    virtual void end() {}

    Size getFrameSize() const { return frame_; }
    void setFrameSize(const Size& s);

    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // Visible area in design units and its origin.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Pixels drawn per frame pixel: a window that shows the frame scaled draws it at its own size.
    void setDrawScale(float scale) { drawScale_ = scale > 0 ? scale : 1; }
    float getDrawScale() const { return drawScale_; }
    // Frame pixel (origin top left, y down) to view coordinates (design units, origin bottom left).
    Vec2 frameToView(const Vec2& framePixel) const;

private:
    void updateDesignResolution();

    static inline GLContextAttrs s_attrs;
    std::string name_;
    Size frame_;
    Size design_{0, 0};
    Size requested_{0, 0};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Size visible_;
    Vec2 origin_;
    float scaleX_ = 1, scaleY_ = 1;
    float drawScale_ = 1;
};

} // namespace eng
