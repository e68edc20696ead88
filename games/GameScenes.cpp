#include "ui/GameScenes.h"

#include "app/AppGlobals.h"

namespace tg {

eng::Scene* createGameScene(int gameIndex) {
    switch (gameIndex) {
    default:
        return nullptr;
    }
}

} // namespace tg
