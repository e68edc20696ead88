#include "engine/nodes/Label.h"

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
    ++revision_;
}

void Label::relayout() {
    ++revision_;
    Size measured = measureText({font_, fontSize_}, text_, dimensions_.width);
    setContentSize({dimensions_.width > 0 ? dimensions_.width : measured.width,
                    dimensions_.height > 0 ? dimensions_.height : measured.height});
}

} // namespace eng
