/*
 * Reads the tap move and applies it to the single piece of state, the lit cell. A hit scores and
 * lights the cell the caller chose; a miss leaves the state alone.
 */
#include "games/template/model/TemplateModel.h"

#include <cassert>
#include <charconv>

namespace tg {

std::optional<TemplateMove> parseTemplateMove(std::string_view text) {
    constexpr std::string_view kVerb = "tap ";
    if (text.substr(0, kVerb.size()) != kVerb) return std::nullopt;
    text.remove_prefix(kVerb.size());
    int cell = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cell);
    // from_chars skips no spaces and stops at the first non-digit, so "tap 3" passes while "tap
    // 3x" fails here.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (cell < 0 || cell >= TemplateModel::kCellCount) return std::nullopt;
    return TemplateMove{cell};
}

TemplateModel::TemplateModel(int litCell) : lit_(litCell) { assert(litCell >= 0 && litCell < kCellCount); }

int TemplateModel::apply(const TemplateMove& move, int nextLit) {
    assert(move.cell >= 0 && move.cell < kCellCount && "moves are parsed or built in range");
    assert(nextLit >= 0 && nextLit < kCellCount);
    if (move.cell != lit_) return 0;
    lit_ = nextLit;
    return kPointsPerHit;
}

} // namespace tg
