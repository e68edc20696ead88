#pragma once
// The candy pictures in play, shared by the match and the line game: six of the ten at the start, one
// more now and then, up to eight. Plain code; random choices come in through a Draw.

#include <functional>
#include <string>
#include <vector>

namespace tg {

// A uniform integer in the closed range [lo, hi] (the game passes the shared generator, tests a script).
using Draw = std::function<int(int lo, int hi)>;

// The pictures in play ("my/bubble/1/N.png", N = 1..10): six of the ten at the start, up to eight.
class CandyPictures {
public:
    static constexpr int kPictureCount = 10;
    static constexpr int kStartCount = 6;
    static constexpr int kMaxCount = 8;
    static constexpr int kGrowthEveryPoints = 2999; // one more once the score grew by more than this

    CandyPictures();
    void chooseStart(const Draw& draw);
    // Moves one picture from the pool to the end of the list.
    void grow(const Draw& draw);
    // Before a spawn: one more picture when there is room and the score has grown by more than 2,999
    // since the last growth.
    void growthCheck(int score, const Draw& draw);
    // A uniform kind (index into the pictures in play).
    int anyKind(const Draw& draw) const;
    // The kind of a new candy spawned at `score`: the growth check, then any kind.
    int spawnKind(int score, const Draw& draw);
    // The picture "my/bubble/1/N.png" of number N.
    static std::string path(int number);
    int lastGrowthScore() const { return lastGrowthScore_; }
    const std::vector<int>& inPlay() const { return inPlay_; }
    const std::vector<int>& pool() const { return pool_; }

private:
    std::vector<int> inPlay_;
    std::vector<int> pool_;
    int lastGrowthScore_ = 0;
};

} // namespace tg
