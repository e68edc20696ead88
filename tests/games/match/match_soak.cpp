// What must hold in a match game at any frame, and a player who swaps where a line comes of it.

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/CandyBoardView.h"
#include "games/match/CMatchLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {
// A game whose bar fills in 30 s of play and is not pushed back by points, so that a player who never
// misses a line still reaches the end and the soak's frames see several games.
class SoakMatch : public tg::CMatchLevel {
public:
    static constexpr float kExtraBarSpeed = 5;

protected:
    void gameTick(float dt) override {
        const int gained = score() - scoreSeen_;
        scoreSeen_ = score();
        eng::Slider* bar = timeBar();
        const float extra = kExtraBarSpeed * dt * 100 / kTimeBarSeconds + gained * row().barDropPerPoint;
        bar->setPercent(std::clamp(bar->getPercent() + extra, 0.0f, 100.0f));
    }
    eng::Scene* createSameScene() override { return soakMatchScene(); }

private:
    int scoreSeen_ = 0;
};
} // namespace

eng::Scene* soakMatchScene() { return tg::createLevelScene<SoakMatch>(); }

std::string checkMatch(eng::Node* node) {
    auto* level = dynamic_cast<tg::CMatchLevel*>(node);
    if (!level) return "not a match layer";
    const tg::MatchModel& m = level->model();
    std::ostringstream err;

    // Every candy of a cell is a sprite of the window, and no sprite stands for two cells.
    std::set<eng::Node*> seen;
    int full = 0;
    for (int c = 1; c <= tg::candy::kCellCount; ++c) {
        const int id = m.cell(c).candy;
        if (!id) continue;
        ++full;
        eng::Sprite* sprite = level->candySprite(id);
        if (!sprite || sprite->getParent() != level->window())
            err << "cell " << c << " has no candy sprite; ";
        else if (!seen.insert(sprite).second)
            err << "cell " << c << " shares its sprite; ";
    }
    int candies = 0;
    for (eng::Node* child : level->window()->getChildren()) candies += child->getName() == "candy";
    if (candies != full) err << candies << " candies on the board for " << full << " full cells; ";

    const size_t kinds = m.pictures().inPlay().size();
    if (kinds < 6 || kinds > 8) err << kinds << " pictures in play; ";
    const float bar = level->timeBar()->getPercent();
    if (bar < 0 || bar > 100) err << "bar at " << bar << "; ";

    // At rest: every cell full, every candy on its cell, no line and no bomb left in the bottom row.
    if (level->settled()) {
        if (full != tg::candy::kCellCount) err << "at rest with " << full << " full cells; ";
        for (int c = 1; c <= tg::candy::kCellCount; ++c)
            if (eng::Sprite* s = level->candySprite(m.cell(c).candy);
                s && s->getPosition().distance(tg::candy::toVec(tg::candy::cellCentre(c))) > 0.01f)
                err << "the candy of cell " << c << " rests at " << s->getPosition().x << ","
                    << s->getPosition().y << " scale " << s->getScale() << "; ";
        if (!m.linesOnBoard().empty()) err << "a line stands on the board at rest; ";
        if (!m.bombCells().empty()) err << "a bomb rests in the bottom row; ";
    }
    return err.str();
}

// Swaps the first pair that makes a line (or a colour bomb with its neighbour) when both can be taken.
std::string suggestMatch(eng::Node* node) {
    auto* level = dynamic_cast<tg::CMatchLevel*>(node);
    if (!level || !level->isPlaying()) return {};
    const tg::MatchModel& m = level->model();
    for (int c = 1; c <= tg::candy::kCellCount; ++c)
        if (m.canPick(c) && m.kind(c) == tg::kColourBombKind)
            for (int n : {c + 1, c - 1, c + 8, c - 8})
                if (tg::candy::onBoard(n) && tg::isSideNeighbour(c, n) && m.canPick(n))
                    return "swap " + std::to_string(n) + " " + std::to_string(c);
    if (auto move = m.findMove(); move && m.canPick(move->first) && m.canPick(move->second))
        return "swap " + std::to_string(move->second) + " " + std::to_string(move->first);
    return {};
}

} // namespace soak
