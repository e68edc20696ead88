/*
 * Holds the link board as an array of kinds and finds the paths that join two equal tiles. Cells
 * are numbered from 1, row by row from the bottom, and the tiles stay inside a ring of empty cells
 * through which paths may run. A tap goes through tapLink, which lists the paths with CheckLink3,
 * takes the shortest and clears both tiles, whereas firstLinkablePair asks canLink, which answers
 * yes or no without building paths. Dealing and spreading write kinds through setKind, which keeps
 * the tile count.
 */
#include "games/link/model/LinkModel.h"

#include <cassert>
#include <charconv>

namespace tg {

namespace {

constexpr float kGridLeft = -225;       // centre x of column 0
constexpr float kGridBottom = -253.125; // centre y of row 0
// A tap's offsets from the board's centre to the grid's bottom-left corner.
constexpr float kTapOffsetX = 253.125;
constexpr float kTapOffsetY = 281.25;

constexpr std::array<int, LinkModel::kPlayableCount> makePlayable() {
    std::array<int, LinkModel::kPlayableCount> out{};
    int i = 0;
    for (int r = 1; r <= LinkModel::kPlayRows; ++r)
        for (int c = 1; c <= LinkModel::kPlayColumns; ++c) out[i++] = LinkModel::kColumns * r + c + 1;
    return out;
}
constexpr std::array<int, LinkModel::kPlayableCount> kPlayable = makePlayable();

// The tap's cell number along one axis: the truncated quotient, one more when anything is left over.
int tapIndex(float offset) {
    // Fractions are cut off before the division, so cell n covers whole offsets from (n - 1) *
    // pitch + 1 to n * pitch. An offset below 1 gives 0 or less, which tapCell turns into kNoCell.
    const int whole = static_cast<int>(offset);
    const int pitch = static_cast<int>(LinkModel::kTapPitch);
    return whole / pitch + (whole % pitch > 0 ? 1 : 0);
}

} // namespace

int LinkModel::column(int cell) {
    assert(onBoard(cell));
    return (cell - 1) % kColumns;
}

int LinkModel::row(int cell) {
    assert(onBoard(cell));
    return (cell - 1) / kColumns;
}

int LinkModel::cellAt(int c, int r) {
    // Checked on both axes because the number alone would wrap: column 9 of row 0 would come out
    // as cell 10, the first of row 1.
    if (c < 0 || c >= kColumns || r < 0 || r >= kRows) return kNoCell;
    return kColumns * r + c + 1;
}

bool LinkModel::isPlayable(int cell) {
    if (!onBoard(cell)) return false;
    const int c = column(cell), r = row(cell);
    return c >= 1 && c <= kPlayColumns && r >= 1 && r <= kPlayRows;
}

const std::array<int, LinkModel::kPlayableCount>& LinkModel::playableCells() { return kPlayable; }

float LinkModel::centreX(int cell) { return kGridLeft + kCellSize * static_cast<float>(column(cell)); }

float LinkModel::centreY(int cell) { return kGridBottom + kCellSize * static_cast<float>(row(cell)); }

int LinkModel::neighbour(int cell, int d) {
    assert(d >= 0 && d < 4);
    const LinkDirection& dir = kLinkDirections[d];
    return cellAt(column(cell) + dir.dc, row(cell) + dir.dr);
}

int LinkModel::tapCell(float dx, float dy) {
    const int columnNumber = tapIndex(dx + kTapOffsetX); // 1 for the grid's column 0
    const int r = tapIndex(dy + kTapOffsetY) - 1;
    // Outside the grid the number would wrap into a neighbouring row: nothing there.
    if (columnNumber < 1 || columnNumber > kColumns || r < 0 || r >= kRows) return kNoCell;
    return r * kColumns + columnNumber;
}

std::optional<LinkModel> LinkModel::fromPicture(std::string_view picture) {
    LinkModel m;
    // The first text line is the top row, so r counts down from 8 and must end at 0; c is the next
    // column to fill and stands at 8 after a full line.
    int r = kPlayRows, c = 1;
    for (char ch : picture) {
        if (ch == ' ') continue;
        if (ch == '\n') {
            if (c == 1) continue; // a blank line
            if (c != kPlayColumns + 1) return std::nullopt;
            --r;
            c = 1;
            continue;
        }
        if (r < 1 || c > kPlayColumns) return std::nullopt;
        if (ch != '.') {
            if (ch < 'a' || ch >= 'a' + kKindCount) return std::nullopt;
            m.setKind(cellAt(c, r), ch - 'a');
        }
        ++c;
    }
    if (c != 1) { // the last line had no newline
        if (c != kPlayColumns + 1) return std::nullopt;
        --r;
    }
    if (r != 0) return std::nullopt;
    return m;
}

std::string LinkModel::picture() const {
    std::string out;
    for (int r = kPlayRows; r >= 1; --r) {
        for (int c = 1; c <= kPlayColumns; ++c) {
            const int k = kind(cellAt(c, r));
            out += k == kEmpty ? '.' : static_cast<char>('a' + k);
        }
        out += '\n';
    }
    return out;
}

int LinkModel::kind(int cell) const {
    assert(onBoard(cell));
    return kinds_[cell];
}

void LinkModel::setKind(int cell, int k) {
    assert(onBoard(cell));
    assert(k == kEmpty || (k >= 0 && k < kKindCount));
    assert(k == kEmpty || isPlayable(cell));
    // Filling an empty cell adds 1, emptying a full one subtracts 1, and replacing one tile by
    // another adds 0.
    tiles_ += (k != kEmpty) - (kinds_[cell] != kEmpty);
    kinds_[cell] = k;
}

std::vector<int> LinkModel::deal(const Pick& pick) {
    assert(tiles_ == 0);
    std::vector<int> free(kPlayable.begin(), kPlayable.end());
    std::vector<int> order;
    order.reserve(kPlayableCount);
    for (int p = 0; p < kPairCount; ++p)
        for (int t = 0; t < 2; ++t) {
            const int i = pick(static_cast<int>(free.size()));
            assert(i >= 0 && i < static_cast<int>(free.size()));
            // Both tiles of pair p get the same kind, and their cells stand at positions 2p and 2p
            // + 1 of the returned order. Erasing the cell from free keeps it from being picked
            // twice.
            setKind(free[i], pairKind(p));
            order.push_back(free[i]);
            free.erase(free.begin() + i);
        }
    return order;
}

std::vector<LinkModel::Path> LinkModel::CheckLink3(int from, int to) const {
    assert(onBoard(from) && onBoard(to));
    std::vector<Path> found;
    Path path;
    std::array<bool, kCellCount + 1> inPath{};
    // A last direction of -1 matches none of the four, so the first step already counts as a
    // segment.
    search(from, to, path, inPath, 0, -1, found);
    return found;
}

void LinkModel::search(int from, int to, Path& path, std::array<bool, kCellCount + 1>& inPath, int segments,
                       int lastDirection, std::vector<Path>& found) const {
    // Each way out leaves path and inPath as they were on entry, so the loops further up can go on
    // with them. The target must hold a tile, since it is recognised only where hasTile is true.
    for (int d = 0; d < 4; ++d) {
        const int next = neighbour(from, d);
        if (next == kNoCell || inPath[next]) continue;
        const int s = segments + (d != lastDirection ? 1 : 0);
        if (hasTile(next)) {
            if (next == to && s <= kMaxSegments) {
                // The path holds only the cells between the two tiles, so touching tiles are
                // joined by an empty one.
                found.push_back(path);
                return; // no other way on from a cell next to the target
            }
            continue;
        }
        if (s > kMaxSegments) continue;
        if (s == kMaxSegments) {
            // No turn is left: only straight on can reach the target, and that needs no recursion.
            Path straight = path;
            int c = next;
            for (;;) {
                straight.push_back(c);
                const int ahead = neighbour(c, d);
                if (ahead == kNoCell || inPath[ahead]) break;
                if (hasTile(ahead)) {
                    if (ahead == to) found.push_back(std::move(straight));
                    break;
                }
                c = ahead;
            }
            continue;
        }
        path.push_back(next);
        inPath[next] = true;
        search(next, to, path, inPath, s, d, found);
        inPath[next] = false;
        path.pop_back();
    }
}

// On equal lengths the earlier path wins. The pointer goes into `paths`, so it is good only while
// that vector lives unchanged.
const LinkModel::Path* LinkModel::shortest(const std::vector<Path>& paths) {
    const Path* best = nullptr;
    for (const Path& p : paths)
        if (!best || p.size() < best->size()) best = &p;
    return best;
}

bool LinkModel::canLink(int from, int to) const {
    assert(onBoard(from) && onBoard(to));
    if (from == to) return false;
    // Cells that reach `to` in one straight empty run: a path is a straight run from `from` to some cell P,
    // a straight empty run from P to a cell Q of these (or to `to` itself), then Q's run to `to`.
    std::array<bool, kCellCount + 1> nearTo{};
    // Take tiles at 11 and 13 with another between them at 12: the run down from 13 marks cell 4,
    // the run down from 11 reaches 2, and going right from 2 through 3 meets 4, so the pair links
    // in three segments.
    for (int d = 0; d < 4; ++d)
        for (int c = neighbour(to, d); c != kNoCell && !hasTile(c); c = neighbour(c, d)) nearTo[c] = true;
    auto runReaches = [&](int p) {
        if (nearTo[p]) return true;
        for (int d = 0; d < 4; ++d)
            for (int c = neighbour(p, d); c != kNoCell; c = neighbour(c, d)) {
                // Tested before hasTile, because the target itself holds a tile and would end the
                // run unseen.
                if (c == to || nearTo[c]) return true;
                if (hasTile(c)) break;
            }
        return false;
    };
    // Covers the paths where P is `from` itself, which take at most two segments.
    if (runReaches(from)) return true;
    for (int d = 0; d < 4; ++d)
        for (int p = neighbour(from, d); p != kNoCell && !hasTile(p); p = neighbour(p, d))
            if (runReaches(p)) return true;
    return false;
}

std::optional<std::pair<int, int>> LinkModel::firstLinkablePair() const {
    for (int a : kPlayable) {
        if (!hasTile(a)) continue;
        for (int b : kPlayable)
            if (b > a && kinds_[b] == kinds_[a] && canLink(a, b)) return std::pair{a, b};
    }
    return std::nullopt;
}

std::vector<std::pair<int, int>> LinkModel::spread(const Pick& pick) {
    std::vector<int> free(kPlayable.begin(), kPlayable.end());
    std::vector<std::pair<int, int>> tiles; // (old cell, kind)
    // All tiles are lifted before any is set down, so a tile may land on a cell another one has
    // left, or on its own again.
    for (int c : kPlayable)
        if (hasTile(c)) {
            tiles.emplace_back(c, kinds_[c]);
            clear(c);
        }
    std::vector<std::pair<int, int>> moves;
    moves.reserve(tiles.size());
    for (const auto& [old, k] : tiles) {
        const int i = pick(static_cast<int>(free.size()));
        assert(i >= 0 && i < static_cast<int>(free.size()));
        setKind(free[i], k);
        moves.emplace_back(old, free[i]);
        free.erase(free.begin() + i);
    }
    return moves;
}

TapResult tapLink(LinkModel& model, LinkInput& input, int cell) {
    TapResult result;
    if (!LinkModel::onBoard(cell) || !model.hasTile(cell)) return result;
    const int selected = input.selected;
    if (selected == LinkModel::kNoCell) {
        input.selected = cell;
        result.outcome = TapOutcome::Selected;
        return result;
    }
    result.outcome = TapOutcome::Kept;
    if (cell == selected || !model.hasTile(selected)) return result;
    result.outcome = TapOutcome::Selected;
    // With another kind the tap is not lost: the new tile becomes the selected one, as it does
    // below when no path exists.
    if (model.kind(selected) != model.kind(cell)) {
        input.selected = cell;
        return result;
    }
    const std::vector<LinkModel::Path> paths = model.CheckLink3(selected, cell);
    const LinkModel::Path* best = LinkModel::shortest(paths);
    if (!best) {
        input.selected = cell;
        return result;
    }
    result.outcome = TapOutcome::Linked;
    result.line.push_back(selected);
    result.line.insert(result.line.end(), best->begin(), best->end());
    result.line.push_back(cell);
    // The tiles go only after the search, since CheckLink3 needs the one at `cell` in place to
    // find it.
    model.clear(selected);
    model.clear(cell);
    input.selected = LinkModel::kNoCell;
    return result;
}

std::optional<int> parseLinkMove(std::string_view text) {
    constexpr std::string_view kVerb = "tap ";
    if (text.substr(0, kVerb.size()) != kVerb) return std::nullopt;
    text.remove_prefix(kVerb.size());
    int cell = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), cell);
    // Rejects trailing text such as "tap 12x", numbers too large for an int and cells off the
    // board.
    if (err != std::errc() || end != text.data() + text.size() || !LinkModel::onBoard(cell))
        return std::nullopt;
    return cell;
}

std::string linkMoveText(int cell) { return "tap " + std::to_string(cell); }

} // namespace tg
