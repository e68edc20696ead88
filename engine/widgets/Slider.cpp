/*
 * Draws a track, a progress picture and a thumb from one number, percent_, kept within 0 to 100.
 * Loading the track or progress picture, or changing the percent, runs layout; loading a thumb
 * picture or a change of press state runs onPressStateChanged, which leaves exactly one of the
 * three thumb pictures visible. Touches reach the percent through percentFromTouch. The loaders
 * use sprites made in init, so init must have succeeded before they are called.
 */
#include "engine/widgets/Slider.h"

#include <cmath>

#include "engine/core/Texture.h"
#include "engine/events/Event.h"
#include "engine/nodes/Sprite.h"

namespace eng {

namespace {
// Loads a picture into a sprite; an empty name clears it without a log line.
bool loadInto(Sprite* s, const std::string& file) {
    if (file.empty()) {
        s->setTexture(static_cast<Texture2D*>(nullptr));
        return false;
    }
    s->setTexture(file);
    return s->getTexture() != nullptr;
}
} // namespace

Slider* Slider::create() { return createNode<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& ball) {
    Slider* s = create();
    if (!s) return nullptr;
    s->loadBarTexture(bar);
    s->loadSlidBallTextures(ball);
    return s;
}

Slider::Slider() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

bool Slider::init() {
    if (!Widget::init()) return false;
    bar_ = Sprite::create();
    progress_ = Sprite::create();
    ball_ = Node::create();
    ballNormal_ = Sprite::create();
    ballPressed_ = Sprite::create();
    ballDisabled_ = Sprite::create();
    if (!bar_ || !progress_ || !ball_ || !ballNormal_ || !ballPressed_ || !ballDisabled_) return false;
    // Anchored at the middle of its left edge, so the fill grows rightwards from x = 0.
    progress_->setAnchorPoint({0, 0.5f});
    // The thumb is a plain node between the slider and its pictures; it has to pass colour and
    // opacity on for a fade of the slider to reach them.
    ball_->setCascadeColorEnabled(true);
    ball_->setCascadeOpacityEnabled(true);
    addChild(bar_, -2);
    addChild(progress_, -1);
    addChild(ball_, 1);
    ball_->addChild(ballNormal_);
    ball_->addChild(ballPressed_);
    ball_->addChild(ballDisabled_);
    setTouchEnabled(true);
    layout();
    return true;
}

void Slider::loadBarTexture(const std::string& file) {
    loadInto(bar_, file);
    layout();
}

void Slider::loadProgressBarTexture(const std::string& file) {
    loadInto(progress_, file);
    Texture2D* t = progress_->getTexture();
    // Taken from the texture, not the sprite, because layout cuts the sprite down to the filled
    // part.
    progressPictureSize_ = t ? t->getContentSize() : Size();
    layout();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    loadSlidBallTextureNormal(normal);
    loadSlidBallTexturePressed(pressed);
    loadSlidBallTextureDisabled(disabled);
}

void Slider::loadSlidBallTextureNormal(const std::string& file) {
    loadInto(ballNormal_, file);
    onPressStateChanged();
}

void Slider::loadSlidBallTexturePressed(const std::string& file) {
    // False also when the picture could not be loaded; the normal thumb then stays visible during
    // a press.
    hasBallPressed_ = loadInto(ballPressed_, file);
    onPressStateChanged();
}

void Slider::loadSlidBallTextureDisabled(const std::string& file) {
    hasBallDisabled_ = loadInto(ballDisabled_, file);
    onPressStateChanged();
}

void Slider::setPercent(float percent) {
    // NaN counts as empty.
    float p = percent > 0 ? std::min(percent, 100.f) : 0.f;
    if (p == percent_) return;
    percent_ = p;
    layout();
}

void Slider::layout() {
    if (!bar_) return;
    // The track sets the size; without one the progress picture does.
    Size size = bar_->getTexture() ? bar_->getContentSize() : progressPictureSize_;
    // A size set from outside lasts only until the next layout, which puts the picture's size
    // back.
    if (size != getContentSize()) setContentSize(size);
    // For example, 200 units at 1.5 pixels each are 300 pixels: 33.4 percent is 100.2 pixels,
    // rounded to 100, so f becomes 0.3333.
    float f = percent_ / 100;
    // The shown fill moves in whole frame pixels: a bar filling slowly changes the picture only when a
    // pixel changes, not every frame (the percent itself stays exact).
    if (const float pixels = size.width * getFramePixelsPerUnit().x; pixels >= 1 && f > 0 && f < 1)
        f = std::round(f * pixels) / pixels;
    bar_->setPosition(size.width / 2, size.height / 2);

    float pw = progressPictureSize_.width, ph = progressPictureSize_.height;
    // Rounding can bring a tiny percent down to f = 0; the fill is then hidden rather than given
    // an empty rectangle.
    bool showProgress = progress_->getTexture() && pw > 0 && ph > 0 && f > 0;
    progress_->setVisible(showProgress);
    if (showProgress) {
        progress_->setTextureRect(Rect(0, 0, pw * f, ph));
        // Scaled by the whole picture's size, not the cut one, so the fill is cropped and not
        // squeezed: a picture 100 wide on a track of 200, at half, is cut to 50 and doubled to
        // 100.
        progress_->setScale(size.width / pw, size.height / ph);
    }
    progress_->setPosition(0, size.height / 2);
    // Uses the rounded f as well, so the thumb stays on the end of the fill.
    ball_->setPosition(size.width * f, size.height / 2);
}

void Slider::onPressStateChanged() {
    if (!ballNormal_) return;
    // Without a picture of its own the disabled state keeps the normal thumb.
    bool disabledLook = !isEnabled() && hasBallDisabled_;
    bool pressedLook = isEnabled() && isHighlighted() && hasBallPressed_;
    ballNormal_->setVisible(!disabledLook && !pressedLook);
    ballPressed_->setVisible(pressedLook);
    ballDisabled_->setVisible(disabledLook);
}

bool Slider::hitTest(const Vec2& world) const {
    if (Widget::hitTest(world)) return true;
    // The thumb may stand out of the track.
    Vec2 local = ballNormal_->convertToNodeSpace(world);
    const Size& s = ballNormal_->getContentSize();
    // The normal picture's box counts even while the pressed or disabled one is showing; without a
    // normal picture only the widget's own area takes touches.
    return ballNormal_->getTexture() && Rect(0, 0, s.width, s.height).containsPoint(local);
}

void Slider::percentFromTouch(Touch* touch) {
    float w = getContentSize().width;
    // Also keeps the division below from running on an empty slider.
    if (w <= 0) return;
    float before = percent_;
    setPercent(convertToNodeSpace(touch->getLocation()).x / w * 100);
    // Compared after clamping, so dragging on past an end reports nothing more. Only touches
    // report here; a setPercent call from code fires no event.
    if (percent_ != before) fire(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::fire(EventType type) {
    if (sliderCallback_) sliderCallback_(this, type);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // Sent before the percent is touched, so a listener hears the press first and then any change
    // it causes.
    fire(EventType::ON_SLIDEBALL_DOWN);
    percentFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    percentFromTouch(touch);
    Widget::onTouchMoved(touch, event);
    // The thumb follows the finger even when it leaves the track.
    setHighlighted(true);
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    // The percent stays as the last move left it; the lift-off point is not read here.
    fire(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    // A cancel does not bring back the percent from before the drag.
    fire(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::inspect(NodeInspector& out) const {
    Widget::inspect(out);
    out.number("percent", percent_);
}

} // namespace eng
