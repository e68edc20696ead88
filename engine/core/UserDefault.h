#pragma once
// Persistent key-value store (bool and int). Writes reach the disk atomically and durably (temporary file,
// fsync, rename, fsync of the folder), so a crash or a power cut leaves either the old or the new file, never
// a broken one. Safe to use from several threads at once.
//
// When: a write outside a batch goes to the disk at once. Inside a batch (the director opens one for every
// frame) the value changes in memory at once and all of the batch's writes reach the disk in one save when
// it closes: a cascade that beats a best five times in a frame costs one save, and at most the current
// frame's writes are ever at risk (from a power cut, never from a crash of the game after the frame).
//
// File: a first line "tengames-store 1", then one "bool <key> true|false" or "int <key> <n>" line per
// key, sorted, then a line "end". Key bytes other than letters, digits and "_-." are written as %XX.
// Lines may end in CRLF. A missing header or end line makes the whole file broken; a bad or repeated line in
// an otherwise valid file is skipped (the good lines are read). Either way the file is kept aside as
// "<path>.broken-<n>" (the newest five are kept) and the next save writes a good one. The path must be a
// regular file (or a chain of symlinks to one: the file at its end is written and kept aside) of at most
// 1 MB: a folder, FIFO or device is never read, moved or replaced, and the store then keeps its values in
// memory only. Temporary files left by a writer killed before its rename are removed on load.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class UserDefault {
public:
    using Value = std::variant<bool, int>;

    static UserDefault& getInstance();

    // Switches to another file and loads it. An unreadable or unparsable file yields an empty store;
    // the broken file is kept aside (renamed to "<path>.broken-<n>") and reported once in the log.
    void setFilePath(const std::string& path);
    std::string getFilePath() const;

    // The platform's per-user data folder plus "store.txt" (created if missing).
    static std::string defaultFilePath();

    // A key stored with the other type reads as the default. An empty key is refused.
    bool getBoolForKey(const std::string& key, bool defaultValue) const;
    int getIntegerForKey(const std::string& key, int defaultValue) const;
    // The value changes in memory at once. True when it is on the disk (inside a batch: when it is queued
    // for the batch's save); false when the save failed or the key was refused. A store whose save failed
    // is stale: it writes everything again at the next write of any key and at saveIfStale().
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    // Retries a failed save (the director calls it on every scene change). True when the disk is current.
    bool saveIfStale();
    // The disk has every value.
    bool isSaved() const;
    // Saves that reached the disk so far: a host that copies the disk elsewhere (the browser's database)
    // copies when it grows.
    uint64_t saveCount() const;

    // Opens and closes a batch (they nest); closing the outermost saves what the batch wrote.
    void beginBatch();
    void endBatch();
    // RAII form of the two.
    struct Batch {
        Batch() { UserDefault::getInstance().beginBatch(); }
        ~Batch() { UserDefault::getInstance().endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Every key with its value, sorted by key (for tools and tests).
    std::vector<std::pair<std::string, Value>> entries() const;

    // Forgets every key in memory and on disk (tests).
    void clear();

private:
    UserDefault() = default;
    void ensureLoadedLocked() const;
    void loadLocked() const;
    bool saveLocked() const;
    bool setLocked(const std::string& key, Value value);
    std::string asideNameLocked(const std::string& file) const;

    mutable std::mutex mutex_;
    // Loaded on first use, so that a caller may pick the file before the default one is touched.
    mutable bool loaded_ = false;
    mutable std::string path_;
    mutable std::map<std::string, Value> values_;
    mutable bool saveFailing_ = false; // report a failing disk once, not on every write
    mutable bool stale_ = false;       // the disk copy is behind memory (a save failed)
    mutable bool refused_ = false;     // the path is not a regular file: never touched
    int batchDepth_ = 0;
    bool pending_ = false; // written in memory, not yet saved
    mutable uint64_t saves_ = 0;
};

} // namespace eng
