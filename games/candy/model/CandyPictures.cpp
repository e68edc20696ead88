/*
 * Deals picture numbers at random from a pool into the list in play; a dealt number leaves the
 * pool, so none is dealt twice. chooseStart has to run before a kind is drawn, since an empty list
 * would ask for the range [0, -1].
 */
#include "games/candy/model/CandyPictures.h"

#include <cassert>
#include <cstdio>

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
    // With the last growth at 0, a score of 2999 adds nothing and 3000 adds one picture.
    if (static_cast<int>(inPlay_.size()) >= kMaxCount || score - lastGrowthScore_ <= kGrowthEveryPoints)
        return;
    lastGrowthScore_ = score;
    grow(draw);
}

int CandyPictures::anyKind(const Draw& draw) const { return draw(0, static_cast<int>(inPlay_.size()) - 1); }

int CandyPictures::spawnKind(int score, const Draw& draw) {
    growthCheck(score, draw);
    return anyKind(draw);
}

std::string CandyPictures::path(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "my/bubble/1/%d.png", number);
    return text;
}

} // namespace tg
