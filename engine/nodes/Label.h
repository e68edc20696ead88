#pragma once
// Text in a TTF font. With a text area (dimensions) the content size is the area and the text is aligned
// inside it; without one the content size is the measured text.

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/TextRaster.h"

namespace eng {

class Texture2D;

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(0, 0), TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    Label();
    ~Label() override;
    const char* getTypeName() const override { return "Label"; }
    void inspect(NodeInspector& out) const override { out.text("text", text_); }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return font_; }
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, v_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(h_, v); }
    TextHAlignment getHorizontalAlignment() const { return h_; }
    TextVAlignment getVerticalAlignment() const { return v_; }
    // The text block sits `units` above where its vertical alignment puts it within the text area.
    void setTextRaise(float units);
    float getTextRaise() const { return raise_; }
    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }

    // Bumped whenever what the text looks like changes (the renderer re-rasterises then).
    unsigned getRevision() const { return revision_; }
    void draw(RenderQueue& queue, const AffineTransform& world) override;
    // The text as last rasterised for drawing (null before the first frame).
    Texture2D* getRasterTexture() const { return raster_.get(); }

private:
    void relayout();

    std::string text_, font_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment h_ = TextHAlignment::LEFT;
    TextVAlignment v_ = TextVAlignment::TOP;
    float raise_ = 0;
    Color4B textColor_{255, 255, 255, 255};
    unsigned revision_ = 0;
    // Drawing cache: re-rasterised when the revision or the pixel scale changes.
    std::unique_ptr<Texture2D> raster_;
    unsigned rasterRevision_ = 0;
    float rasterScale_ = 0;
};

} // namespace eng
