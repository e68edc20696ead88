/*
 * Draws a picture, or a rectangle of it, as one textured quad. The loading paths end in
 * setTexture, which resets the rectangle to the whole picture through setTextureRect, and that
 * also sets the node's content size. A sub-rectangle must therefore be set after the texture, and
 * a later texture change discards it.
 */
#include "engine/nodes/Sprite.h"

#include "engine/core/GLProgram.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Texture.h"

namespace eng {

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = create();
    s->initWithFile(file);
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = create();
    s->initWithFile(file, rect);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* s = create();
    s->setTexture(texture);
    s->setTextureRect(rect);
    return s;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

bool Sprite::initWithFile(const std::string& file) {
    file_ = file;
    setTexture(TextureCache::getInstance().addImage(file));
    return texture_ != nullptr;
}

// The rectangle is applied only after a successful load; a failed one leaves it empty, so draw
// skips the sprite.
bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    bool ok = initWithFile(file);
    if (ok) setTextureRect(rect);
    return ok;
}

void Sprite::setTexture(const std::string& file) { initWithFile(file); }

// A file name already stored is kept; the texture's key fills in only when there is none. A null
// texture empties the rectangle and brings the content size to 0.
void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    if (texture && file_.empty()) file_ = texture->getKey();
    if (texture)
        setTextureRect(Rect(Vec2(0, 0), texture->getContentSize()));
    else
        setTextureRect(Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

bool Sprite::hasCustomProgram() const {
    return program_ && program_->getKey() != GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void Sprite::inspect(NodeInspector& out) const {
    out.text("file", file_);
    out.boolean("gray", hasCustomProgram());
}

} // namespace eng

namespace eng {

void Sprite::draw(RenderQueue& queue, const AffineTransform& world) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    // The rectangle is in design units of the picture, whatever density of it is loaded.
    const float w = texture_->getContentSize().width, h = texture_->getContentSize().height;
    if (w <= 0 || h <= 0) return;
    // For a 100 x 50 picture and a rectangle of 50 x 20 at (25, 10), u runs from 0.25 to 0.75 and
    // v from 0.2 to 0.6.
    float u0 = rect_.getMinX() / w, u1 = rect_.getMaxX() / w;
    // Picture rows run from the top: the rectangle's bottom edge is its larger v.
    float vBottom = rect_.getMaxY() / h, vTop = rect_.getMinY() / h;
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vBottom, vTop);
    Vertex quad[4];
    makeQuad(quad, world, Rect(0, 0, getContentSize().width, getContentSize().height), u0, vBottom, u1, vTop,
             queue.nodeColor());
    queue.addQuad(texture_, program_.get(), BlendMode::Premultiplied, quad);
}

} // namespace eng
