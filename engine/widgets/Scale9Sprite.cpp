/*
 * Draws a picture at any size with nine child sprites that each show a cut of one texture. Loading
 * a picture, changing the insets, switching slicing and resizing all end in layoutSlices, which
 * hides the slices and then places those with something to show. It takes the centre rectangle
 * from effectiveInsets and splits each axis with stretchAxis. The slices are built in init, which
 * must run before a picture or program is set.
 */
#include "engine/widgets/Scale9Sprite.h"

#include "engine/core/GLProgram.h"
#include "engine/core/Texture.h"
#include "engine/nodes/Sprite.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create() { return createNode<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    Scale9Sprite* s = create();
    if (s) s->initWithFile(file);
    return s;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Scale9Sprite* s = create(file);
    if (s) s->setCapInsets(capInsets);
    return s;
}

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint({0.5f, 0.5f});
    // Tint and fade reach the slices.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

bool Scale9Sprite::init() {
    for (auto& slice : slices_) {
        slice = Sprite::create();
        if (!slice) return false;
        // A bottom left anchor lets layoutSlices use plain corner positions.
        slice->setAnchorPoint({0, 0});
        slice->setVisible(false);
        addChild(slice);
    }
    return true;
}

// With no texture the original and content sizes become zero and the slices stay hidden.
bool Scale9Sprite::initWithFile(const std::string& file) {
    file_ = file;
    texture_ = file.empty() ? nullptr : TextureCache::getInstance().addImage(file);
    originalSize_ = texture_ ? texture_->getContentSize() : Size();
    for (Sprite* slice : slices_) slice->setTexture(texture_);
    setContentSize(originalSize_);
    layoutSlices(); // the size may not have changed, the picture has
    return texture_ != nullptr;
}

void Scale9Sprite::setTexture(const std::string& file) { initWithFile(file); }

void Scale9Sprite::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    layoutSlices();
}

void Scale9Sprite::setScale9Enabled(bool on) {
    if (scale9_ == on) return;
    scale9_ = on;
    layoutSlices();
}

void Scale9Sprite::setGLProgram(std::shared_ptr<GLProgram> program) {
    program_ = std::move(program);
    for (Sprite* slice : slices_) slice->setGLProgram(program_);
}

// The standard program set explicitly counts as not custom, the same as null.
bool Scale9Sprite::hasCustomProgram() const {
    return program_ && program_->getKey() != GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void Scale9Sprite::inspect(NodeInspector& out) const {
    out.text("file", file_);
    out.boolean("gray", hasCustomProgram());
}

// If either inset length is zero or less, the whole rectangle is replaced by the middle third.
// Rounding down keeps the cuts on whole units and the middle takes the rest: a width of 100 splits
// into 33, 34 and 33.
Rect Scale9Sprite::effectiveInsets() const {
    float w = originalSize_.width, h = originalSize_.height;
    Rect r = capInsets_;
    if (r.size.width <= 0 || r.size.height <= 0) {
        float x = std::floor(w / 3), y = std::floor(h / 3);
        r = Rect(x, y, w - 2 * x, h - 2 * y);
    }
    // Keep the centre inside the picture.
    r.origin.x = std::clamp(r.origin.x, 0.f, w);
    r.origin.y = std::clamp(r.origin.y, 0.f, h);
    // The limit uses the origin already clamped above, so the last column or row cannot become
    // negative. With w = 100, an origin of 80 and a width of 50 the width becomes 20 and the last
    // column 0.
    r.size.width = std::clamp(r.size.width, 0.f, w - r.origin.x);
    r.size.height = std::clamp(r.size.height, 0.f, h - r.origin.y);
    return r;
}

namespace {
// Source lengths (first, middle, last) of one axis stretched to `target`: the ends keep their length while
// they fit, and shrink together when they do not.
struct Axis {
    float src[3];
    float dst[3];
};

// Ends of 20 and 20 around a middle of 60 give 20, 160, 20 for a target of 200. For a target of 20
// the factor is 0.5 and the result is 10, 0, 10.
Axis stretchAxis(float first, float middle, float last, float target) {
    Axis a{{first, middle, last}, {first, 0, last}};
    float ends = first + last;
    if (target >= ends) {
        a.dst[1] = target - ends;
    } else {
        // The ends can add up to 0 here when the target is negative; the test avoids the division.
        float f = ends > 0 ? target / ends : 0;
        a.dst[0] = first * f;
        a.dst[2] = last * f;
    }
    return a;
}
} // namespace

void Scale9Sprite::layoutSlices() {
    if (!slices_[0]) return; // not built yet
    const Size& size = getContentSize();
    // Hiding all first clears slices left from the last layout, such as the corners after slicing
    // is turned off.
    for (Sprite* s : slices_) s->setVisible(false);
    if (!texture_ || originalSize_.width <= 0 || originalSize_.height <= 0) return;

    if (!scale9_) {
        Sprite* whole = slices_[4];
        whole->setTextureRect(Rect(0, 0, originalSize_.width, originalSize_.height));
        whole->setPosition(0, 0);
        // One sprite covers the whole area, so the corners stretch with the rest.
        whole->setScale(size.width / originalSize_.width, size.height / originalSize_.height);
        whole->setVisible(size.width > 0 && size.height > 0);
        return;
    }

    Rect c = effectiveInsets();
    Axis cols =
        stretchAxis(c.origin.x, c.size.width, originalSize_.width - c.origin.x - c.size.width, size.width);
    // Picture rows run from the top; the node's y runs up, so the top row sits highest.
    Axis rows = stretchAxis(c.origin.y, c.size.height, originalSize_.height - c.origin.y - c.size.height,
                            size.height);
    float srcX[3] = {0, c.origin.x, c.origin.x + c.size.width};
    float srcY[3] = {0, c.origin.y, c.origin.y + c.size.height};
    float dstX[3] = {0, cols.dst[0], cols.dst[0] + cols.dst[1]};
    // Each row starts above the rows below it: heights of 10, 80 and 10 from the top give y of 90,
    // 10 and 0.
    float dstY[3] = {rows.dst[2] + rows.dst[1], rows.dst[2], 0};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            Sprite* s = slices_[size_t(r * 3 + col)];
            float sw = cols.src[col], sh = rows.src[r];
            float dw = cols.dst[col], dh = rows.dst[r];
            // Empty slices stay hidden, for example the centre when the ends had to shrink. This
            // also keeps the scale below from dividing by zero.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            s->setTextureRect(Rect(srcX[col], srcY[r], sw, sh));
            s->setPosition(dstX[col], dstY[r]);
            // Corners get a scale of 1 as long as the ends fit.
            s->setScale(dw / sw, dh / sh);
            s->setVisible(true);
        }
    }
}

} // namespace eng
