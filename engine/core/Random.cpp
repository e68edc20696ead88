#include "engine/core/Random.h"

#include <cmath>

namespace eng {

namespace {

uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

Random& Random::shared() {
    static Random generator;
    return generator;
}

Random& Random::effects() {
    static Random generator(0xeffec7u);
    return generator;
}

void Random::setSeed(uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the whole state, which must never be all zero.
    for (uint64_t& word : s_) word = splitmix64(seed);
}

uint64_t Random::next() {
    // xoshiro256**
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::uniformInt(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Draws below 2^64 mod range would make the low values a little likelier; drop them.
    const uint64_t threshold = (0 - range) % range;
    uint64_t x = next();
    while (x < threshold) x = next();
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % range));
}

float Random::uniformReal(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53; // [0, 1)
    const float value = static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
    // Rounding to float may land on hi itself; keep the range half-open.
    return value < hi ? value : std::nextafter(hi, lo);
}

} // namespace eng
