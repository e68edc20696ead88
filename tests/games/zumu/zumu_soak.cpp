// What must hold in a marble game at any frame, and a simple player that aims for a colour match. The soak
// plays on the front part of the shipped track, so that games end within the time the random input
// leaves them (it pauses and restarts them every half minute or so).

#include <cmath>
#include <set>
#include <sstream>

#include "engine/nodes/Sprite.h"
#include "games/zumu/CZumuLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {

constexpr size_t kSoakTrackPoints = 3000; // the rush and some 5 s of rolling; 24 marbles when full

class SoakZumu : public tg::CZumuLevel {
protected:
    std::vector<uint8_t> readTrack() const override {
        std::vector<uint8_t> bytes = CZumuLevel::readTrack();
        bytes.resize(std::min(bytes.size(), 8 * kSoakTrackPoints));
        return bytes;
    }
    eng::Scene* createSameScene() override { return createZumuSoakScene(); }
};

constexpr float kDrawnTolerance = 0.01f;

int shotsOn(eng::Node* level) {
    int n = 0;
    for (eng::Node* c : level->getChildren()) n += c->getName() == "test";
    return n;
}

bool listed(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

eng::Scene* createZumuSoakScene() { return tg::createLevelScene<SoakZumu>(tg::SceneKind::WithPhysics); }

std::string checkZumu(eng::Node* node) {
    auto* level = dynamic_cast<tg::CZumuLevel*>(node);
    if (!level) return "not a marble layer";
    const tg::ZumuChain* chain = level->chain();
    if (!chain) return "no chain on the shipped track";
    std::ostringstream err;
    const int n = chain->pointCount();

    std::set<int> indexes;
    for (auto& [id, z] : chain->marbles()) {
        if (z.index < 0 || z.index >= n)
            err << "marble " << id << " at index " << z.index << " off the track; ";
        if (!indexes.insert(z.index).second) err << "two marbles at index " << z.index << "; ";
        if (z.drawn < 0 || z.drawn >= n) err << "marble " << id << " drawn at " << z.drawn << "; ";
        const int lead = z.drawn - z.index;
        if (listed(chain->beyond(), id)) {
            if (lead > 0 || lead < -chain->gap()) err << "marble " << id << " pulled by " << -lead << "; ";
        } else if (listed(chain->ahead(), id) && chain->inserting()) {
            if (lead < 0 || lead > tg::ZumuChain::kSpacing)
                err << "marble " << id << " pushed by " << lead << "; ";
        } else if (z.placed && lead != 0) {
            err << "placed marble " << id << " drawn " << lead << " points off its index; ";
        }
        eng::Sprite* s = level->marbleSprite(id);
        if (!s || s->getParent() != level) {
            err << "marble " << id << " has no sprite on the layer; ";
            continue;
        }
        if (s->getTag() != z.colour) err << "marble " << id << " tagged " << s->getTag() << "; ";
        if (s->getPosition().distance(level->pathPoint(z.drawn)) > kDrawnTolerance)
            err << "marble " << id << " is not drawn at point " << z.drawn << "; ";
    }
    if (level->marbleSprites().size() != chain->marbles().size())
        err << level->marbleSprites().size() << " sprites for " << chain->marbles().size() << " marbles; ";
    if (chain->lastMarble() != tg::ZumuChain::kNone && !chain->find(chain->lastMarble()) &&
        chain->lastMarble() != chain->shotId())
        err << "the last marble is neither in the chain nor the shot; ";
    if (shotsOn(level) > 1) err << shotsOn(level) << " shots at once; ";
    if (chain->activeColours().size() > tg::ZumuChain::kMaxColours) err << "more than 7 colours; ";
    if (chain->activeColours().size() + chain->remainingColours().size() != tg::ZumuChain::kPictureCount)
        err << "colours lost; ";
    if (!chain->inserting() && chain->chainLocked()) err << "the chain is locked with no insertion; ";
    if (level->trailCount() > 1) err << level->trailCount() << " trails; ";
    return err.str();
}

// Shoots whenever it can, as a player does: at a marble of the loaded colour that has a partner of that
// colour beside it, else at one of that colour, else at any marble it can see; swaps when the next marble
// has a better target.
std::string suggestZumu(eng::Node* node) {
    auto* level = dynamic_cast<tg::CZumuLevel*>(node);
    if (!level || !level->isPlaying() || !level->chain() || level->shooter().busy) return {};
    const tg::ZumuChain& chain = *level->chain();
    if (chain.inserting() || shotsOn(level) > 0) return {};
    eng::Node* shooter = level->getChildByName("shooter");
    eng::Node* loaded = shooter ? shooter->getChildByName("fa_she") : nullptr;
    eng::Node* next = shooter ? shooter->getChildByName("next_ball") : nullptr;
    if (!loaded || !next) return {};
    const eng::Vec2 from = shooter->getPosition();

    auto visible = [&](const eng::Vec2& to) {
        const eng::Vec2 d = to - from;
        const float len = d.length();
        for (auto& [id, z] : chain.marbles()) {
            const eng::Vec2 p = level->pathPoint(z.drawn) - from;
            const float along = (p.x * d.x + p.y * d.y) / len;
            if (along <= 0 || along >= len - 30) continue;
            const float off = std::fabs(p.x * d.y - p.y * d.x) / len;
            if (off < 44) return false;
        }
        return true;
    };
    // Best target for a colour: 3 with a partner of that colour beside it, 2 alone, 1 another colour, 0
    // nothing in sight.
    auto best = [&](int colour, eng::Vec2& at) {
        int top = 0;
        for (auto& [id, z] : chain.marbles()) {
            if (!z.placed) continue;
            const eng::Vec2 p = level->pathPoint(z.drawn);
            int worth = z.colour == colour ? 2 : 1;
            for (auto& [id2, z2] : chain.marbles())
                if (id2 != id && z2.colour == colour &&
                    std::abs(z2.index - z.index) == tg::ZumuChain::kSpacing)
                    worth = 2;
            if (worth > top && visible(p)) {
                top = worth;
                at = p;
            }
        }
        return top;
    };
    eng::Vec2 target, other;
    const int mine = best(loaded->getTag(), target);
    if (best(next->getTag(), other) > std::max(mine, 1)) return "swap";
    if (mine == 0) return {};
    char move[48];
    std::snprintf(move, sizeof move, "fire %.2f", tg::aimAngle(target.x - from.x, target.y - from.y));
    return move;
}

} // namespace soak
