/*
 * Reads bests through the range check of their game's row and gives the store the same rules for
 * settling conflicts. storedBest goes from game to key to value, while bestKeyRow goes back from
 * key to row. The merge policy needs that reverse step because the store hands it only a key and
 * two values.
 */
#include "app/StoredBest.h"

#include <mutex>
#include <set>
#include <utility>

#include "app/AppGlobals.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

namespace tg {

namespace {

// A bad value is said once, not at every read (the leaderboards read all of them at every opening).
bool firstReport(const std::string& key, int value) {
    static std::mutex mutex;
    // Holds key and value together, so a different bad value under the same key is reported too.
    // The lock matters because SignInOk reads bests on the host's thread.
    static std::set<std::pair<std::string, int>> said;
    std::lock_guard<std::mutex> lock(mutex);
    return said.emplace(key, value).second;
}

} // namespace

int storedBest(int gameIndex, int gridSize) {
    const GameRow& row = gameRow(gameIndex);
    const std::string key =
        row.key == KeyPattern::GameAndGrid ? scoreKey(gameIndex, gridSize) : scoreKey(gameIndex);
    const int value = eng::UserDefault::getInstance().getIntegerForKey(key, row.defaultBest);
    if (bestInRange(row, value)) return value;
    if (firstReport(key, value))
        ENG_LOGW("store", "stored best %s = %d is not a result of %s (%s); ignored", key.c_str(), value,
                 row.name, row.timed() ? "0 to 99999 seconds" : "0 or more points");
    return row.defaultBest;
}

// A plain "score_7" matches no row, since the picture puzzle has keys only with a size from 3 to
// 6.
const GameRow* bestKeyRow(const std::string& key) {
    for (const GameRow& row : kGameTable) {
        if (row.key == KeyPattern::Game && key == scoreKey(row.index)) return &row;
        if (row.key == KeyPattern::GameAndGrid)
            for (int n = kMinGridSize; n <= kMaxGridSize; ++n)
                if (key == scoreKey(row.index, n)) return &row;
    }
    return nullptr;
}

void installStoreMergePolicy() {
    using Value = eng::UserDefault::Value;
    eng::UserDefault::getInstance().setMergePolicy(
        [](const std::string& key, const Value& mine, const Value& onDisk) -> Value {
            const GameRow* row = bestKeyRow(key);
            const int* m = std::get_if<int>(&mine);
            const int* d = std::get_if<int>(&onDisk);
            if (!row || !m || !d || !bestInRange(*row, *d)) return mine;
            if (!bestInRange(*row, *m)) return onDisk;
            // For a timed game, 40 here and 35 on the disk gives 35; equal values keep this
            // copy's.
            return isBetterBest(*row, *d, *m) ? onDisk : mine;
        });
}

} // namespace tg
