#include <algorithm>
#include <cmath>

#include "engine/render/RendererImpl.h"

namespace eng::rendering {

namespace {

constexpr size_t kMaxChangedCommands = 4096;     // beyond this the changes are taken as one rectangle
constexpr long kWholeFramePercent = 60;          // damage above this share of the frame redraws it whole
constexpr size_t kMaxCompared = size_t(1) << 18; // pairs of commands matched between two frames at most

// The commands of the middles (after `head`, before `tail` common ones) that keep their order: a longest
// common run of both draws the same pixels in both frames. Too long a middle keeps nothing.
void markKeptCommands(const std::vector<DrawnCommand>& before, const std::vector<DrawnCommand>& now,
                      size_t head, size_t tail, std::vector<char>& keptBefore, std::vector<char>& keptNow) {
    const size_t nb = before.size() - head - tail, nn = now.size() - head - tail;
    keptBefore.assign(nb, 0), keptNow.assign(nn, 0);
    if (nb == 0 || nn == 0 || nb * nn > kMaxCompared) return;
    // lengths[i][j]: the longest common run of before[head + i..] and now[head + j..].
    static thread_local std::vector<uint16_t> lengths;
    lengths.assign((nb + 1) * (nn + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint16_t& { return lengths[i * (nn + 1) + j]; };
    for (size_t i = nb; i-- > 0;)
        for (size_t j = nn; j-- > 0;)
            at(i, j) = before[head + i].signature == now[head + j].signature
                           ? uint16_t(at(i + 1, j + 1) + 1)
                           : std::max(at(i + 1, j), at(i, j + 1));
    for (size_t i = 0, j = 0; i < nb && j < nn;) {
        if (before[head + i].signature == now[head + j].signature)
            keptBefore[i++] = 1, keptNow[j++] = 1;
        else if (at(i + 1, j) >= at(i, j + 1))
            ++i;
        else
            ++j;
    }
}

// Clip space to pixels, a pixel more on each side for rounding and filtering at the edges.
void addPixelRect(const Bounds& b, int w, int h, std::vector<DamageRect>& out) {
    DamageRect r{int(std::floor((b.minX + 1) / 2 * w)) - 1, int(std::floor((b.minY + 1) / 2 * h)) - 1,
                 int(std::ceil((b.maxX + 1) / 2 * w)) + 1, int(std::ceil((b.maxY + 1) / 2 * h)) + 1};
    r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, w), r.y1 = std::min(r.y1, h);
    if (r.x0 < r.x1 && r.y0 < r.y1) out.push_back(r);
}

} // namespace

// Commands common to the start and to the end of both lists draw the same everywhere; a pixel that no
// other command of either frame touches therefore keeps its colour.
bool damagedRects(const std::vector<DrawnCommand>& before, const std::vector<DrawnCommand>& now, int w, int h,
                  const DamageCost& cost, std::vector<DamageRect>& out) {
    out.clear();
    size_t head = 0;
    while (head < before.size() && head < now.size() && before[head].signature == now[head].signature) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail].signature == now[now.size() - 1 - tail].signature)
        ++tail;
    std::vector<char> keptBefore, keptNow;
    markKeptCommands(before, now, head, tail, keptBefore, keptNow);
    for (size_t i = 0; i < keptBefore.size(); ++i)
        if (!keptBefore[i]) addPixelRect(before[head + i].bounds, w, h, out);
    for (size_t j = 0; j < keptNow.size(); ++j)
        if (!keptNow[j]) addPixelRect(now[head + j].bounds, w, h, out);
    if (out.size() > kMaxChangedCommands) {
        DamageRect all = out.front();
        for (const DamageRect& r : out) all = all.united(r);
        out.assign(1, all);
    }
    out = joinDamage(std::move(out), w, h, cost);
    long area = 0;
    for (const DamageRect& r : out) area += r.area();
    return area * 100 <= long(w) * h * kWholeFramePercent;
}

} // namespace eng::rendering
