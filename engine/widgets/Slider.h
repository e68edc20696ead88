#pragma once
// A horizontal slider: a track picture, a progress picture cut to the percent from the left, and a thumb
// at the percent's point. Used as a progress bar it keeps fractional percents (a bar filled frame by frame
// grows by less than one percent a frame). Dragging sets the percent until its touch listener is removed.

#include <functional>
#include <string>

#include "engine/widgets/Widget.h"

namespace eng {

class Sprite;

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using SliderCallback = std::function<void(Node* sender, EventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball);

    Slider();
    bool init() override;
    const char* getTypeName() const override { return "Slider"; }
    void inspect(NodeInspector& out) const override;

    void loadBarTexture(const std::string& file);
    void loadProgressBarTexture(const std::string& file);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    void loadSlidBallTextureNormal(const std::string& file);
    void loadSlidBallTexturePressed(const std::string& file);
    void loadSlidBallTextureDisabled(const std::string& file);

    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }

    void addEventListener(SliderCallback callback) { sliderCallback_ = std::move(callback); }

    // The thumb: a node at the percent's point holding the thumb pictures; run its animations on it.
    Node* getSlidBallRenderer() const { return ball_; }
    Sprite* getSlidBallNormalRenderer() const { return ballNormal_; }
    Sprite* getSlidBallPressedRenderer() const { return ballPressed_; }
    Sprite* getSlidBallDisabledRenderer() const { return ballDisabled_; }
    Sprite* getBarRenderer() const { return bar_; }
    Sprite* getProgressBarRenderer() const { return progress_; }

    bool hitTest(const Vec2& world) const override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onPressStateChanged() override;

private:
    void layout();
    void percentFromTouch(Touch* touch);
    void fire(EventType type);

    Sprite* bar_ = nullptr;
    Sprite* progress_ = nullptr;
    Node* ball_ = nullptr;
    Sprite* ballNormal_ = nullptr;
    Sprite* ballPressed_ = nullptr;
    Sprite* ballDisabled_ = nullptr;
    bool hasBallPressed_ = false, hasBallDisabled_ = false;
    Size progressPictureSize_;
    float percent_ = 0;
    SliderCallback sliderCallback_;
};

} // namespace eng
