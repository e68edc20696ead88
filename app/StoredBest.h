#pragma once
// The best results in the store: read within their games' ranges, and settled between two copies of the
// program that both changed one.

#include <string>

#include "app/GameTable.h"

namespace tg {

// The best under the key of `gameIndex` (and `gridSize` for the picture puzzle). A stored value outside the
// game's range is no result: the row's default, reported once in the log.
int storedBest(int gameIndex, int gridSize = 0);

// The row whose best lives under `key` ("score_%d", "score_7_%d"), or null for any other key.
const GameRow* bestKeyRow(const std::string& key);

// Tells the store how to settle a key that another copy changed on the disk meanwhile: a best keeps the
// better of the two results in range; any other key keeps this copy's value.
void installStoreMergePolicy();

} // namespace tg
