#include "engine/nodes/Sprite.h"

#include "engine/core/GLProgram.h"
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

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    bool ok = initWithFile(file);
    if (ok) setTextureRect(rect);
    return ok;
}

void Sprite::setTexture(const std::string& file) { initWithFile(file); }

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    if (texture && file_.empty()) file_ = texture->getKey();
    if (texture)
        setTextureRect(Rect(0, 0, texture->getPixelsWide(), texture->getPixelsHigh()));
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
