/*
 * Keeps three pictures stacked in one place, shows one of them at a time, and puts a title above
 * them that is made on first use. Loading a picture, switching slicing or setting a size leads to
 * layoutChildren, which picks the content size, hands it to the children and ends in updateLook.
 * Press changes go straight to updateLook. The loaders and the picture setters use the pictures
 * without a check, so init has to come first.
 */
#include "engine/widgets/Button.h"

#include "engine/nodes/Label.h"
#include "engine/widgets/Scale9Sprite.h"

namespace eng {

namespace {
constexpr int kPictureZ = -1; // below the title and any child the game adds
constexpr int kTitleZ = 1;
} // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = createNode<Button>();
    if (b) b->loadTextures(normal, pressed, disabled);
    return b;
}

Button::Button() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Scale9Sprite* Button::makeRenderer() {
    Scale9Sprite* s = Scale9Sprite::create();
    s->setScale9Enabled(scale9_);
    addChild(s, kPictureZ);
    return s;
}

bool Button::init() {
    if (!Widget::init()) return false;
    normal_ = makeRenderer();
    pressed_ = makeRenderer();
    disabled_ = makeRenderer();
    // The pictures share one z order, so updateLook must hide two of them before anything is
    // loaded.
    setTouchEnabled(true);
    updateLook();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

// The normal picture has no flag of its own: it is the fallback for the other states, and its
// original size is the button's size while slicing is off.
void Button::loadTextureNormal(const std::string& file) {
    normal_->initWithFile(file);
    layoutChildren();
}

void Button::loadTexturePressed(const std::string& file) {
    // An empty name skips the load, and a failed load also clears the flag. Either way updateLook
    // no longer shows this picture, whatever it held before.
    hasPressed_ = !file.empty() && pressed_->initWithFile(file);
    layoutChildren();
}

void Button::loadTextureDisabled(const std::string& file) {
    hasDisabled_ = !file.empty() && disabled_->initWithFile(file);
    layoutChildren();
}

Size Button::getNormalTextureSize() const { return normal_ ? normal_->getOriginalSize() : Size(); }

void Button::setScale9Enabled(bool on) {
    if (scale9_ == on) return;
    scale9_ = on;
    for (Scale9Sprite* s : {normal_, pressed_, disabled_}) s->setScale9Enabled(on);
    layoutChildren();
}

void Button::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    for (Scale9Sprite* s : {normal_, pressed_, disabled_}) s->setCapInsets(insets);
}

void Button::setContentSize(const Size& s) {
    // The size is remembered even while slicing is off. With a 100x40 picture, asking for 200x60
    // leaves the button at 100x40 until setScale9Enabled(true) applies it.
    preferredSize_ = s;
    hasPreferredSize_ = true;
    layoutChildren();
}

void Button::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    if (!normal_) return;
    const Size& size = getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    for (Scale9Sprite* s : {normal_, pressed_, disabled_}) {
        s->setContentSize(size);
        s->setPosition(centre);
    }
    if (title_) {
        title_->setDimensions(size);
        title_->setPosition(centre);
    }
}

void Button::layoutChildren() {
    if (!normal_) return;
    // Unsliced pictures keep their own size; sliced ones stretch to the preferred size.
    Size size = scale9_ && hasPreferredSize_ ? preferredSize_ : normal_->getOriginalSize();
    // The qualified call bypasses the override above, which would store this size as the preferred
    // one and call back in here. With an unchanged size the hook is run by hand, so a newly loaded
    // picture is still sized and centred.
    if (size != getContentSize())
        Widget::setContentSize(size);
    else
        onContentSizeChanged();
    updateLook();
}

void Button::onPressStateChanged() { updateLook(); }

void Button::updateLook() {
    if (!normal_) return;
    // The pressed look needs an enabled button and the disabled look a disabled one, so exactly
    // one picture is visible. A state without a picture falls back to the normal one.
    bool disabledLook = !isEnabled() && hasDisabled_;
    bool pressedLook = isEnabled() && isHighlighted() && hasPressed_;
    bool zoom = isEnabled() && isHighlighted() && !hasPressed_;
    normal_->setVisible(!disabledLook && !pressedLook);
    pressed_->setVisible(pressedLook);
    disabled_->setVisible(disabledLook);
    // The default 0.1 gives a scale of 1.1. Only the picture and title grow; the button's own
    // scale and content size stay put.
    float s = zoom ? 1 + zoomScale_ : 1;
    normal_->setScale(s);
    if (title_) title_->setScale(s);
}

// Builds the label from the stored font, colour and alignment, so title setters may come in any
// order. The last call lets a title made during a press take the zoom at once.
void Button::ensureTitle() {
    if (title_) return;
    const Size& size = getContentSize();
    title_ = Label::createWithTTF("", titleFont_, titleSize_, size, titleH_, titleV_);
    title_->setTextColor(Color4B(titleColor_, 255));
    title_->setPosition(size.width / 2, size.height / 2);
    addChild(title_, kTitleZ);
    updateLook();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    title_->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& fontFile) {
    // Stored before ensureTitle so that a new label starts with this font; the setFont call serves
    // a label that already exists.
    titleFont_ = fontFile;
    ensureTitle();
    title_->setFont(titleFont_, titleSize_);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    ensureTitle();
    title_->setFont(titleFont_, titleSize_);
}

void Button::setTitleColor(const Color3B& c) {
    titleColor_ = c;
    ensureTitle();
    title_->setTextColor(Color4B(c, 255));
}

void Button::setTitleAlignment(TextHAlignment h) { setTitleAlignment(h, titleV_); }

void Button::setTitleAlignment(TextHAlignment h, TextVAlignment v) {
    titleH_ = h;
    titleV_ = v;
    ensureTitle();
    title_->setAlignment(h, v);
}

void Button::inspect(NodeInspector& out) const {
    Widget::inspect(out);
    out.text("text", getTitleText());
    out.text("file", normal_ ? normal_->getFileName() : std::string());
    out.boolean("gray", normal_ && normal_->hasCustomProgram());
}

} // namespace eng
