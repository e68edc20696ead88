/*
 * Turns move text into a checked ZumuMove, a touch offset into an aim, and a hit into a ranked
 * list of insertion points. The functions keep no state between calls.
 */
#include "games/zumu/model/ZumuShot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "games/zumu/model/ZumuChain.h"

namespace tg {

namespace {

std::optional<float> parseAngle(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // The number must use up the whole text, so "90x" fails. NaN has to be caught here, since both
    // range comparisons below are false for it.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    if (v < ZumuShooter::kMinAim || v > ZumuShooter::kMaxAim) return std::nullopt;
    return v;
}

} // namespace

std::optional<ZumuMove> parseZumuMove(std::string_view text) {
    if (text == "swap") return ZumuMove{ZumuMove::Kind::Swap, 0};
    for (auto [word, kind] : {std::pair{std::string_view("aim "), ZumuMove::Kind::Aim},
                              std::pair{std::string_view("fire "), ZumuMove::Kind::Fire}}) {
        if (text.substr(0, word.size()) != word) continue;
        if (auto angle = parseAngle(text.substr(word.size()))) return ZumuMove{kind, *angle};
        return std::nullopt;
    }
    return std::nullopt;
}

float aimAngle(float dx, float dy) {
    constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;
    // atan2 gives -180 to 180 degrees anticlockwise from the right, so straight up (0, 1) becomes
    // 90 - 90 = 0 and right (1, 0) becomes 90.
    return 90 - std::atan2(dy, dx) * kDegreesPerRadian;
}

std::vector<tagSortParam> insertionCandidates(int m, int n, const std::function<float(int)>& distanceTo,
                                              float distanceToHit) {
    std::vector<tagSortParam> out;
    if (m + ZumuChain::kSpacing < n)
        out.push_back({m + ZumuChain::kSpacing, distanceTo(m + ZumuChain::kSpacing)});
    // The hit index is always a candidate, so the result is never empty: m = 100 on 200 points
    // leaves it alone.
    out.push_back({m, distanceToHit});
    if (m - ZumuChain::kSpacing >= 0)
        out.push_back({m - ZumuChain::kSpacing, distanceTo(m - ZumuChain::kSpacing)});
    std::stable_sort(out.begin(), out.end(),
                     [](const tagSortParam& a, const tagSortParam& b) { return a.distance < b.distance; });
    return out;
}

} // namespace tg
