#pragma once
// A picture stretched to any size by nine slices: the corners keep their size, the edges stretch along one
// axis and the centre along both. Each slice is a child sprite of a sub-rectangle of the picture. With
// slicing off the whole picture is one sprite scaled to the content size.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace eng {

class Sprite;
class Texture2D;
class GLProgram;

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    // `capInsets`: the centre slice in the picture's design units (its 1x pixels), origin at the picture's
    // top left.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);

    Scale9Sprite();
    bool init() override;
    const char* getTypeName() const override { return "Scale9Sprite"; }
    void inspect(NodeInspector& out) const override;

    // Loads the picture; the content size becomes the picture's size. A missing picture leaves it empty.
    bool initWithFile(const std::string& file);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_; }
    const std::string& getFileName() const { return file_; }
    const Size& getOriginalSize() const { return originalSize_; }

    void setPreferredSize(const Size& s) { setContentSize(s); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // A zero rectangle (the default) means the middle third on each axis.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }

    // The program goes to every slice; null means the standard one.
    void setGLProgram(std::shared_ptr<GLProgram> program);
    const std::shared_ptr<GLProgram>& getGLProgram() const { return program_; }
    bool hasCustomProgram() const;

    // Slices in rows from the top, left to right (4 is the centre; with slicing off it holds the picture).
    Sprite* getSlice(int index) const { return slices_.at(static_cast<size_t>(index)); }

protected:
    void onContentSizeChanged() override { layoutSlices(); }

private:
    Rect effectiveInsets() const;
    void layoutSlices();

    std::array<Sprite*, 9> slices_{};
    Texture2D* texture_ = nullptr;
    std::string file_;
    Size originalSize_;
    Rect capInsets_;
    bool scale9_ = true;
    std::shared_ptr<GLProgram> program_;
};

} // namespace eng
