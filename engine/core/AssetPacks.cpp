/*
 * Keeps one state per pack name: a name without an entry is Missing, and with no fetcher installed
 * every pack reads as Ready, so want() then neither stores nor fetches anything.
 */
#include "engine/core/AssetPacks.h"

namespace eng {

AssetPacks& AssetPacks::getInstance() {
    static AssetPacks packs;
    return packs;
}

void AssetPacks::setFetcher(Fetch fetch) {
    fetch_ = std::move(fetch);
    states_.clear();
}

AssetPacks::State AssetPacks::state(const std::string& pack) const {
    if (!fetch_) return State::Ready;
    auto it = states_.find(pack);
    return it == states_.end() ? State::Missing : it->second;
}

bool AssetPacks::want(const std::string& pack) {
    const State now = state(pack);
    if (now == State::Ready) return false;
    if (now != State::Fetching) {
        // Stored before the call, so that a fetcher answering arrived() from inside it has its
        // Ready kept, not overwritten.
        states_[pack] = State::Fetching;
        fetch_(pack);
    }
    return true;
}

void AssetPacks::arrived(const std::string& pack) { states_[pack] = State::Ready; }

void AssetPacks::failed(const std::string& pack) {
    if (state(pack) != State::Ready) states_[pack] = State::Failed;
}

void AssetPacks::forget(const std::string& pack) {
    if (state(pack) != State::Ready) states_.erase(pack);
}

} // namespace eng
