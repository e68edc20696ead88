#pragma once
// The main menu: background, the breathing "PLAY" button, and the row "rate", "rank", "music", "sound".
// The back key asks "Exit?" through the dialog.

#include "engine/nodes/Layer.h"
#include "engine/widgets/Widget.h"

namespace eng {
class Scene;
}

namespace tg {

class HelloWorld : public eng::Layer {
public:
    static eng::Scene* createScene();
    std::string getClassName() const override { return "HelloWorld"; }
    bool init() override;
    void onEnter() override;

    void touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    void popupLayer();
    void PopBtnCallback(eng::Node* node);
    void onKeyReleased(int keyCode);

    bool isExitDialogShown() const { return showExit_; }

private:
    bool showExit_ = false; // the "Exit?" dialog is meant to be shown
};

} // namespace tg
