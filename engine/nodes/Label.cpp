/*
 * Keeps a text's settings and turns them into a texture only when drawn. Setters that affect the
 * size go through relayout, which measures the text and sets the content size; the alignment and
 * raise setters only bump revision_. draw compares that revision and the pixel scale with those of
 * its cached texture, rasterises again on a difference, and queues one tinted quad.
 */
#include "engine/nodes/Label.h"

#include "engine/core/RenderQueue.h"
#include "engine/core/Texture.h"

namespace eng {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = createNode<Label>();
    l->text_ = text;
    l->font_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->h_ = h;
    l->v_ = v;
    l->relayout();
    return l;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFont(const std::string& fontFile, float fontSize) {
    font_ = fontFile;
    fontSize_ = fontSize;
    relayout();
}

void Label::setDimensions(const Size& d) {
    dimensions_ = d;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    h_ = h;
    v_ = v;
    // Alignment moves the text inside the area without changing the content size, so nothing is
    // measured again.
    ++revision_;
}

void Label::setTextRaise(float units) {
    if (units == raise_) return;
    raise_ = units;
    ++revision_;
}

void Label::relayout() {
    ++revision_;
    Size measured = measureText({font_, fontSize_}, text_, dimensions_.width);
    // Each axis is decided separately: dimensions of (200, 0) give a width of 200 and the measured
    // height.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : measured.width,
                    dimensions_.height > 0 ? dimensions_.height : measured.height});
}

} // namespace eng

namespace eng {

// Defined here because destroying the unique_ptr needs the complete Texture2D, which the header
// only forward-declares.
Label::~Label() = default;

void Label::draw(RenderQueue& queue, const AffineTransform& world) {
    const Size& size = getContentSize();
    if (text_.empty() || size.width <= 0 || size.height <= 0) return;
    const float scale = queue.pixelsPerUnit();
    // The text colour is not part of this test because it is applied to the quad below, so
    // recolouring costs no new raster.
    if (!raster_ || rasterRevision_ != revision_ || rasterScale_ != scale) {
        Image img = rasterizeText({font_, fontSize_}, text_, size, h_, v_, scale, raise_);
        if (!raster_)
            raster_ = std::make_unique<Texture2D>("<label>", std::move(img));
        else
            raster_->setImage(std::move(img));
        rasterRevision_ = revision_;
        rasterScale_ = scale;
    }
    if (raster_->getImage().empty()) return;
    // White text tinted by the text colour and the node's displayed colour (both premultiplied).
    Color4B node = queue.nodeColor(), text = premultiply(textColor_);
    // Channels multiply with 255 as one, rounding down: 200 * 128 / 255 gives 100.
    Color4B c(uint8_t(node.r * text.r / 255), uint8_t(node.g * text.g / 255), uint8_t(node.b * text.b / 255),
              uint8_t(node.a * text.a / 255));
    Vertex quad[4];
    makeQuad(quad, world, Rect(0, 0, size.width, size.height), 0, 1, 1, 0, c);
    queue.addQuad(raster_.get(), nullptr, BlendMode::Premultiplied, quad);
}

} // namespace eng
