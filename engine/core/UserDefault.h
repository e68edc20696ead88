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
// Lines may end in CRLF.
//
// Whose file: only a file that begins with that first line is the store's own, and only such a file is
// ever replaced or moved. Anything else at the path (another program's file, a file a stray link points
// at, a folder, a FIFO, a device), a file that cannot be read, and a file with no write permission (even
// for root) is reported once and left alone; the store then keeps its values in memory only, and saves
// again once the path holds its own file or nothing. A chain of symlinks is followed: the file at its end
// is read, written and kept aside, and the links stay links. At most 1 MB is read.
//
// Broken: a file of its own without its end line is broken as a whole; a bad or repeated line in an
// otherwise valid one is skipped (the good lines are read). The values read are written back as a good
// file at once, and only once that file is safely on the disk is the broken one kept aside as
// "<path>.broken-<n>" (the newest five are kept); if it cannot be written, the broken file stays where it
// is and the store keeps its values in memory. Temporary files left by a writer killed before its rename
// are removed on load.
//
// Several copies of the program on one file: a save holds a lock on "<file>.lock" (flock; none on the
// web, where one copy runs), reads the file as it is now and writes over it only the keys this copy
// changed since it last saw the disk; every other key keeps the file's value, which memory then takes
// too. A key that this copy changed, and that another copy changed on the disk since this copy last read
// or wrote it, is settled by the merge policy (by default this copy's value wins), so that for instance a
// best score is never lowered by another copy's older value.
//
// The file format and its parser are in StoreFormat.h, the file on the disk (reading, the lock, the durable
// replace, keeping a broken file aside) in StoreFile.h.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace eng {

namespace store {
struct DiskFile;
}

class UserDefault {
public:
    using Value = std::variant<bool, int>;

    // The program's store. Another object is another copy of the program on its own (tests).
    static UserDefault& getInstance();
    UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Settles a key that this copy changed while another copy changed it on the disk: returns the value
    // to keep. Called under the store's lock: it must not use the store.
    using MergePolicy = std::function<Value(const std::string& key, const Value& mine, const Value& onDisk)>;
    void setMergePolicy(MergePolicy policy);

    // Switches to another file and loads it (again, when it is the same one). A broken file yields what
    // could be read of it and is reported once in the log (see above).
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
    void ensureLoadedLocked() const;
    void loadLocked() const;
    bool saveLocked() const;
    // The save itself: false with `failure` set when nothing was written. `keptAs` names where a broken
    // file on the disk was kept, `brokenWhy` what was wrong with it.
    bool writeLocked(std::string& failure, std::string& keptAs, std::string& brokenWhy) const;
    // Writes a good file over a broken one that was just read (`shown` names it in the log).
    void repairLocked(const std::string& shown, const store::DiskFile& disk) const;
    // What a save writes: the disk's values with this copy's changes on top (the merge policy settling
    // keys that both changed), or memory alone after clear().
    std::map<std::string, Value> mergedLocked(const std::map<std::string, Value>& onDisk) const;
    // Takes what a save wrote as memory's values and as what this copy last saw on the disk.
    void recordSavedLocked(std::map<std::string, Value> merged) const;
    bool setLocked(const std::string& key, Value value);

    mutable std::mutex mutex_;
    // Loaded on first use, so that a caller may pick the file before the default one is touched.
    mutable bool loaded_ = false;
    mutable std::string path_;
    mutable std::map<std::string, Value> values_;
    mutable std::map<std::string, Value> disk_; // per key, what this copy last read or wrote itself
    mutable std::set<std::string> changed_;     // keys written here since then
    mutable bool replaceAll_ = false;           // clear(): the file gets exactly what memory has
    MergePolicy policy_;
    mutable bool saveFailing_ = false; // report a failing disk once, not on every write
    mutable bool stale_ = false;       // the disk copy is behind memory (a save failed)
    mutable bool refused_ = false;     // the path is not a regular file: never touched
    int batchDepth_ = 0;
    bool pending_ = false; // written in memory, not yet saved
    mutable uint64_t saves_ = 0;
};

} // namespace eng
