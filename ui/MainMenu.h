#pragma once
// The main menu's scene for the screens that lead back to it: the game select opens the menu and the menu
// opens the game select, so one of them knows the other only by this (defined in ui/HelloWorld.cpp).

namespace eng {
class Scene;
}

namespace tg {

eng::Scene* createMainMenuScene();

} // namespace tg
