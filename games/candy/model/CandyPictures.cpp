/*
 * Numbers move one way, from the pool to the list in play, so no picture is in play twice; both
 * chooseStart and growthCheck do this through grow.
 */
#include "games/candy/model/CandyPictures.h"

#include <cassert>

namespace tg {

CandyPictures::CandyPictures() {
    for (int n = 1; n <= kPictureCount; ++n) pool_.push_back(n);
}

void CandyPictures::chooseStart(const Draw& draw) {
    while (static_cast<int>(inPlay_.size()) < kStartCount) grow(draw);
}

void CandyPictures::grow(const Draw& draw) {
    assert(!pool_.empty());
    const int i = draw(0, static_cast<int>(pool_.size()) - 1);
    assert(i >= 0 && i < static_cast<int>(pool_.size()));
    inPlay_.push_back(pool_[i]);
    pool_.erase(pool_.begin() + i);
}

void CandyPictures::growthCheck(int score, const Draw& draw) {
    // After a growth at 0, a score of 2999 adds nothing and 3000 adds one.
    if (static_cast<int>(inPlay_.size()) >= kMaxCount || score - lastGrowthScore_ <= kGrowthEveryPoints)
        return;
    lastGrowthScore_ = score;
    grow(draw);
}

} // namespace tg
