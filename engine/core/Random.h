#pragma once
// The shared, seedable random generator. All game randomness comes from here so that any run can be
// replayed from its seed. Results are the same on every platform (no std:: distributions).

#include <cstdint>

namespace eng {

class Random {
public:
    static Random& shared();
    // The stream of visual effects (particles), apart from the games' own: a burst tweak or a different
    // frame timing never shifts what a seeded game deals. Seeded with the shared one.
    static Random& effects();

    explicit Random(uint64_t seed = 5489u) { setSeed(seed); }
    void setSeed(uint64_t seed);

    // Uniform integer in the closed range [lo, hi]; returns lo when hi <= lo.
    int uniformInt(int lo, int hi);
    // Uniform real in [lo, hi).
    float uniformReal(float lo, float hi);
    // Raw 64 random bits.
    uint64_t next();

private:
    uint64_t s_[4];
};

} // namespace eng
