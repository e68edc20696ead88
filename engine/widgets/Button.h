#pragma once
// A push button: a normal picture, optional pressed and disabled pictures, and an optional title. Its size
// is the normal picture's until nine-slicing is switched on; then the content size is the preferred size
// and the pictures are stretched to it by their slices. Without a pressed picture a press zooms the look
// slightly. The tint (setColor) and opacity reach the pictures and the title.

#include <string>

#include "engine/core/TextRaster.h"
#include "engine/widgets/Widget.h"

namespace eng {

class Label;
class Scale9Sprite;

class Button : public Widget {
public:
    // Empty names leave that state without a picture of its own.
    static Button* create(const std::string& normal = "", const std::string& pressed = "",
                          const std::string& disabled = "");

    Button();
    bool init() override;
    const char* getTypeName() const override { return "Button"; }
    void inspect(NodeInspector& out) const override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    // The picture nodes; set the grey program on the normal one.
    Scale9Sprite* getRendererNormal() const { return normal_; }
    Scale9Sprite* getRendererClicked() const { return pressed_; }
    Scale9Sprite* getRendererDisabled() const { return disabled_; }

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    // Centre slice in picture pixels from the top left, for all three pictures.
    void setCapInsets(const Rect& insets);
    void setContentSize(const Size& s) override;
    // Size of the normal picture.
    Size getNormalTextureSize() const;

    // Extra scale of the look while pressed when there is no pressed picture (0.1 = 10 % larger).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // --- title (a label child filling the button, aligned inside it) ---
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& c);
    Color3B getTitleColor() const { return titleColor_; }
    void setTitleAlignment(TextHAlignment h);
    void setTitleAlignment(TextHAlignment h, TextVAlignment v);
    // Null until a title is set.
    Label* getTitleRenderer() const { return title_; }

protected:
    void onPressStateChanged() override;
    void onContentSizeChanged() override;

private:
    Scale9Sprite* makeRenderer();
    void ensureTitle();
    void layoutChildren();
    void updateLook();

    Scale9Sprite* normal_ = nullptr;
    Scale9Sprite* pressed_ = nullptr;
    Scale9Sprite* disabled_ = nullptr;
    bool hasPressed_ = false, hasDisabled_ = false;
    bool scale9_ = false;
    Rect capInsets_;
    Size preferredSize_;
    bool hasPreferredSize_ = false;
    float zoomScale_ = 0.1f;

    Label* title_ = nullptr;
    std::string titleFont_;
    float titleSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
    TextHAlignment titleH_ = TextHAlignment::CENTER;
    TextVAlignment titleV_ = TextVAlignment::CENTER;
};

} // namespace eng
