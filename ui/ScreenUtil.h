#pragma once
// Small pieces every screen uses the same way.

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"

namespace eng {
class Button;
class Sprite;
} // namespace eng

namespace tg {

constexpr const char* kFontFile = "my/font/Helvetica Bold.ttf";
constexpr int kBackKeyCode = 6;

// A new scene holding a new layer T (the screens' createScene).
template <class T> eng::Scene* sceneWithLayer() {
    auto* scene = eng::Scene::create();
    if (T* layer = eng::createNode<T>()) scene->addChild(layer);
    return scene;
}

// A picture at `centre`, stretched on each axis to the visible size.
eng::Sprite* addStretchedBackground(eng::Node* parent, const char* file, const eng::Vec2& centre,
                                    int tag = -1);

// The centre of the design rectangle in the visible area.
eng::Vec2 designCentre();

// Greys the "music" and "sound" buttons among `parent`'s children whose switch is off.
void showSoundSwitchState(eng::Node* parent);

// A "music" or "sound" button pressed: flips the switch and the button's grey look.
void toggleSoundSwitch(eng::Button* button, bool music);

} // namespace tg
