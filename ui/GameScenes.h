#pragma once
// The scene that opens a game (for the picture puzzle its set-up screen). Defined next to the games;
// null for a game that is not in this build yet.

namespace eng {
class Scene;
}

namespace tg {

eng::Scene* createGameScene(int gameIndex);

} // namespace tg
