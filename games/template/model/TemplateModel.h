#pragma once
// A new game starts from this folder (copy it to games/<game>/ and rename). The rules live here, as plain
// code: no engine include, only the standard library. This folder is compiled into tg_rules, which links
// no engine, and tested by tests/models/<game>/.
//
// The example rules: a row of cells, each tap on a lit cell scores and lights another one.

#include <optional>
#include <string_view>
#include <vector>

namespace tg {

// The game's one move, written "tap <cell>".
struct TemplateMove {
    int cell = 0;
};
std::optional<TemplateMove> parseTemplateMove(std::string_view text);

class TemplateModel {
public:
    static constexpr int kCellCount = 6;
    static constexpr int kPointsPerHit = 10;

    explicit TemplateModel(int litCell = 0);

    int lit() const { return lit_; }
    // Applies a move; the points it scores (0 for a miss). `nextLit` is the caller's random choice of the
    // cell to light next, so the rules stay deterministic and testable.
    int apply(const TemplateMove& move, int nextLit);

private:
    int lit_;
};

} // namespace tg
