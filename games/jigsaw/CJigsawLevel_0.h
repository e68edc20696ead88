#pragma once
// The picture puzzle's set-up screen (not on the level frame): the grid size 3x3 to 6x6, the picture (the
// built-in one, or a photo from the library or the camera through the image picker) shown as a square,
// and "start", which opens the puzzle with that choice. The back key returns to the game select.

#include <string>

#include "engine/nodes/Layer.h"
#include "engine/widgets/Widget.h"

namespace eng {
class Scene;
} // namespace eng

namespace tg {

class CJigsawLevel_0 : public eng::Layer {
public:
    static constexpr float kAdCheckSeconds = 5;
    static constexpr const char* kInvalidImageText = "Invalid image!";

    static eng::Scene* createScene();
    std::string getClassName() const override { return "CJigsawLevel_0"; }
    bool init() override;
    void onExit() override;

    // The push buttons' handler; only the release inside a button acts.
    void touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    // A picture the host saved: replaces the shown one, or says "Invalid image!" and keeps it.
    void onImagePicked(const std::string& path);
    void onKeyReleased(int keyCode);
    void update(float dt) override;

private:
    float adTime_ = 0; // since the last advertisement check
    int rowDown_ = -1; // the size row a touch began on
};

} // namespace tg
