#pragma once
// The soak rows of the two candy-board games, Match and Line: what must hold on the board at any frame,
// and the faster time bar they are soaked with.

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/model/CandyGrid.h"
#include "ui/CLevelFrame.h"

namespace soak {

// A candy game whose bar fills in 15 s of play and is not pushed back by points, so that a player who
// always finds a line or chain still reaches the end and the soak's frames see several games. `Scene`
// makes a new one ("refresh").
template <class Level, eng::Scene* (*Scene)()> class FastBar : public Level {
public:
    static constexpr float kExtraBarSpeed = 11;

protected:
    void gameTick(float dt) override {
        const int change = this->score() - scoreSeen_;
        scoreSeen_ = this->score();
        eng::Slider* bar = this->timeBar();
        const float extra = kExtraBarSpeed * dt * 100 / tg::CLevelFrame::kTimeBarSeconds +
                            change * this->row().barDropPerPoint;
        bar->setPercent(std::clamp(bar->getPercent() + extra, 0.0f, 100.0f));
    }
    eng::Scene* createSameScene() override { return Scene(); }

private:
    int scoreSeen_ = 0;
};

// Every candy of a cell is a sprite of the board window, no sprite stands for two cells, and the window
// shows as many candies as there are full cells. Returns the number of full cells.
template <class Level> int checkCandySprites(const Level& level, std::ostringstream& err) {
    const auto& m = level.model();
    std::set<eng::Node*> seen;
    int full = 0;
    for (int c = 1; c <= tg::candy::kCellCount; ++c) {
        const int id = m.cell(c).candy;
        if (!id) continue;
        ++full;
        eng::Sprite* sprite = level.candySprite(id);
        if (!sprite || sprite->getParent() != level.window())
            err << "cell " << c << " has no candy sprite; ";
        else if (!seen.insert(sprite).second)
            err << "cell " << c << " shares its sprite; ";
    }
    int candies = 0;
    for (eng::Node* child : level.window()->getChildren()) candies += child->getName() == "candy";
    if (candies != full) err << candies << " candies on the board for " << full << " full cells; ";
    return full;
}

} // namespace soak
