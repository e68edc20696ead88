#pragma once
// A picture, whole or a sub-rectangle of it. Its content size is the picture's (or the rectangle's)
// size in design units; a picture that cannot be loaded leaves an empty sprite of size 0.

#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Texture2D;
class GLProgram;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    // `rect` in the picture's design units (its 1x pixels), origin at the picture's top left.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    Sprite();
    const char* getTypeName() const override { return "Sprite"; }
    void inspect(NodeInspector& out) const override;
    // True while a program other than the standard one (the grey shader) draws this sprite.
    bool hasCustomProgram() const;

    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    const std::string& getFileName() const { return file_; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Null means the standard program.
    void setGLProgram(std::shared_ptr<GLProgram> program) { program_ = std::move(program); }
    const std::shared_ptr<GLProgram>& getGLProgram() const { return program_; }

    void draw(RenderQueue& queue, const AffineTransform& world) override;

private:
    Texture2D* texture_ = nullptr;
    std::string file_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    std::shared_ptr<GLProgram> program_;
};

} // namespace eng
