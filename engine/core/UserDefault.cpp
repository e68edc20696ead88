#include "engine/core/UserDefault.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/StoreFile.h"
#include "engine/core/StoreFormat.h"

namespace eng {

using store::DiskFile;

UserDefault& UserDefault::getInstance() {
    static UserDefault store;
    return store;
}

std::string UserDefault::defaultFilePath() {
    char* dir = SDL_GetPrefPath("tengames", "tengames");
    if (!dir) {
        ENG_LOGW("store", "no per-user data folder (%s); using ./store.txt", SDL_GetError());
        return "./store.txt";
    }
    std::string path = std::string(dir) + "store.txt";
    SDL_free(dir);
    return path;
}

void UserDefault::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_) saveLocked(); // what the open batch wrote belongs to the old file
    pending_ = false;
    path_ = path;
    loaded_ = true;
    loadLocked();
}

std::string UserDefault::getFilePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return path_;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    const bool* b = it == values_.end() ? nullptr : std::get_if<bool>(&it->second);
    return b ? *b : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    const int* n = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return n ? *n : defaultValue;
}

bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    return setLocked(key, Value(std::in_place_type<bool>, value));
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    return setLocked(key, Value(std::in_place_type<int>, value));
}

std::vector<std::pair<std::string, UserDefault::Value>> UserDefault::entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return {values_.begin(), values_.end()};
}

void UserDefault::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    values_.clear();
    changed_.clear();
    replaceAll_ = true; // another copy's keys go too
    pending_ = false;
    stale_ = true; // the disk still has the old values
    saveLocked();
}

void UserDefault::setMergePolicy(MergePolicy policy) {
    std::lock_guard<std::mutex> lock(mutex_);
    policy_ = std::move(policy);
}

bool UserDefault::setLocked(const std::string& key, Value value) {
    if (key.empty()) {
        ENG_LOGW("store", "refused to store a value under an empty key");
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    // An unchanged value needs no save, unless the disk copy is behind (an earlier save failed).
    if (it != values_.end() && it->second == value && !stale_) return true;
    values_[key] = value;
    changed_.insert(key);
    if (batchDepth_ > 0) {
        pending_ = true;
        return true;
    }
    return saveLocked();
}

bool UserDefault::saveIfStale() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stale_) return true;
    if (batchDepth_ > 0) { // at the end of the open batch
        pending_ = true;
        return false;
    }
    return saveLocked();
}

bool UserDefault::isSaved() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !stale_ && !pending_;
}

void UserDefault::beginBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++batchDepth_;
}

void UserDefault::endBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !pending_) return;
    pending_ = false;
    saveLocked(); // a failure leaves the store stale and is retried at the next chance
}

void UserDefault::ensureLoadedLocked() const {
    if (loaded_) return;
    loaded_ = true;
    path_ = defaultFilePath();
    loadLocked();
}

void UserDefault::loadLocked() const {
    values_.clear();
    disk_.clear();
    changed_.clear();
    replaceAll_ = false;
    refused_ = false;
    stale_ = false;
    saveFailing_ = false;
    // Temporaries and kept copies sit beside the file itself, which a symlinked store is not.
    const std::string file = store::saveTarget(path_);
    store::removeStaleTemporaries(file);
    const std::string shown = file == path_ ? path_ : path_ + " (a link to " + file + ")";
    DiskFile disk = store::inspect(file);
    switch (disk.kind) {
    case DiskFile::Missing: return; // a fresh install
    case DiskFile::NotAFile:
        // A folder, a FIFO or a device: never read, move or replace it.
        refused_ = true;
        ENG_LOGE("store", "store path %s is not a regular file; scores are kept in memory only, not saved",
                 shown.c_str());
        return;
    case DiskFile::NotOwn:
    case DiskFile::Unreadable:
        // Said here once; the saves that fail because of it say nothing more.
        saveFailing_ = true;
        stale_ = true;
        ENG_LOGE("store", "store file %s %s; it is left alone and scores are kept in memory only, not saved",
                 shown.c_str(),
                 disk.kind == DiskFile::NotOwn
                     ? "is not a tengames store (its first line is not \"tengames-store 1\")"
                     : ("cannot be read (" + disk.why + ")").c_str());
        return;
    case DiskFile::Own: break;
    }
    values_ = disk.values;
    disk_ = disk.values;
    if (disk.readOnly) {
        saveFailing_ = true;
        if (!disk.broken.empty()) stale_ = true;
        ENG_LOGE("store",
                 "store file %s is read-only%s; it is left alone and scores are kept in memory only, not "
                 "saved",
                 shown.c_str(), disk.broken.empty() ? "" : (" and broken (" + disk.broken + ")").c_str());
        return;
    }
    if (!disk.broken.empty()) repairLocked(shown, disk);
}

void UserDefault::repairLocked(const std::string& shown, const store::DiskFile& disk) const {
    // The values read go back to the disk as a good file before the broken one is moved aside.
    const char* outcome = disk.values.empty() ? "starting empty" : "read the other lines";
    std::string failure, keptAs, brokenWhy;
    if (writeLocked(failure, keptAs, brokenWhy)) {
        ++saves_;
        ENG_LOGW("store", "store file %s is broken (%s); %s, kept it as %s", shown.c_str(),
                 disk.broken.c_str(), outcome, keptAs.c_str());
        return;
    }
    saveFailing_ = true;
    stale_ = true;
    ENG_LOGW("store",
             "store file %s is broken (%s); %s, but cannot save a good one (%s): it stays where it is and "
             "scores are kept in memory only",
             shown.c_str(), disk.broken.c_str(), outcome, failure.c_str());
}

bool UserDefault::saveLocked() const {
    if (refused_) {
        stale_ = true;
        return false;
    }
    std::string failure, keptAs, brokenWhy;
    if (!writeLocked(failure, keptAs, brokenWhy)) {
        if (!saveFailing_)
            ENG_LOGE("store", "cannot save %s (%s); scores are not being saved, only kept in memory",
                     path_.c_str(), failure.c_str());
        saveFailing_ = true;
        stale_ = true;
        return false;
    }
    if (!keptAs.empty())
        ENG_LOGW("store", "store file %s was broken (%s); kept it as %s", path_.c_str(), brokenWhy.c_str(),
                 keptAs.c_str());
    if (saveFailing_) ENG_LOGI("store", "%s is saved again", path_.c_str());
    saveFailing_ = false;
    ++saves_;
    return true;
}

bool UserDefault::writeLocked(std::string& failure, std::string& keptAs, std::string& brokenWhy) const {
    const std::string target = store::saveTarget(path_);
    auto mayReplace = [&](const DiskFile& d) {
        switch (d.kind) {
        case DiskFile::Missing: return true;
        case DiskFile::Own: failure = d.readOnly ? target + " is read-only, left alone" : ""; break;
        case DiskFile::NotAFile: failure = target + " is not a regular file"; break;
        case DiskFile::NotOwn: failure = target + " is not a tengames store, left alone"; break;
        case DiskFile::Unreadable: failure = target + " " + d.why; break;
        }
        return failure.empty();
    };
    // Looked at before the lock too, so that no lock file appears beside a file that is not the store's.
    if (!mayReplace(store::inspect(target))) return false;
    store::FileLock lock(target + ".lock");
    DiskFile disk = store::inspect(target);
    if (!mayReplace(disk)) return false;

    store::Values merged = mergedLocked(disk.values);
    if (!store::replaceFile(target, store::serialize(merged), !disk.broken.empty(), failure, keptAs))
        return false;
    recordSavedLocked(std::move(merged));
    brokenWhy = disk.broken;
    return true;
}

std::map<std::string, UserDefault::Value>
UserDefault::mergedLocked(const std::map<std::string, Value>& onDisk) const {
    if (replaceAll_) return values_;
    // The file as it is now, with what this copy changed on top.
    std::map<std::string, Value> merged = onDisk;
    for (const auto& [key, mine] : values_) {
        auto there = merged.find(key);
        if (there == merged.end()) {
            merged.emplace(key, mine); // nothing on the disk: ours stays, whether changed or not
            continue;
        }
        if (!changed_.count(key)) continue; // the disk's is the newer
        auto seen = disk_.find(key);
        const bool otherCopyChanged = seen == disk_.end() || !(seen->second == there->second);
        there->second = otherCopyChanged && policy_ ? policy_(key, mine, there->second) : mine;
    }
    return merged;
}

void UserDefault::recordSavedLocked(std::map<std::string, Value> merged) const {
    // What this copy stands for on the disk now: its own values that were kept. A value taken from another
    // copy is not this copy's, so a later change here still meets it through the policy.
    if (replaceAll_) disk_ = merged;
    for (const std::string& key : changed_) {
        auto mine = values_.find(key);
        if (mine != values_.end() && merged.at(key) == mine->second) disk_[key] = mine->second;
    }
    values_ = std::move(merged);
    changed_.clear();
    replaceAll_ = false;
    stale_ = false;
}

uint64_t UserDefault::saveCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return saves_;
}

} // namespace eng
