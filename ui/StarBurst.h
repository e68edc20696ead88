#pragma once
// The star burst that marks removed pieces: a short flower-style spray of "my/btn/stars.png" (0.3 s, each
// star living 0.3 s, speed 100, 100 a second). A game either makes one a cell up front (makeStarBurst) or
// draws them from a pool that reuses the bursts that have finished (StarBurstPool).

#include <vector>

#include "engine/core/Geometry.h"

namespace eng {
class Node;
class ParticleSystem;
} // namespace eng

namespace tg {

// A stopped burst at `at`, added to `parent` at `zOrder`; resetSystem() fires it.
eng::ParticleSystem* makeStarBurst(eng::Node* parent, const eng::Vec2& at, int zOrder);

class StarBurstPool {
public:
    // Bursts are added to `parent` (which owns them) at `zOrder`.
    StarBurstPool(eng::Node* parent, int zOrder) : parent_(parent), zOrder_(zOrder) {}
    // Fires a burst at `at`: one that has finished is restarted, otherwise a new one joins the pool.
    eng::ParticleSystem* burstAt(const eng::Vec2& at);
    size_t size() const { return pool_.size(); }

private:
    eng::Node* parent_;
    int zOrder_;
    std::vector<eng::ParticleSystem*> pool_; // children of parent_
};

} // namespace tg
