#pragma once
// The store's file on the disk (see UserDefault.h): what is at its path, the lock between copies of the
// program, and the durable replace that keeps a broken file aside.

#include <string>

#include "engine/core/StoreFormat.h"

namespace eng::store {

// What is at the store's path, and what may be done with it.
struct DiskFile {
    enum Kind { Missing, Own, NotAFile, NotOwn, Unreadable } kind = Missing;
    Values values;         // Own: the lines that were read
    std::string broken;    // Own: what is wrong with it (empty: a good file)
    std::string why;       // Unreadable: the error
    bool readOnly = false; // Own: no write permission, so it is not replaced
};

DiskFile inspect(const std::string& file);

// The file a save replaces: a symlinked store is written through to the end of its chain of links, so that
// no link along it becomes a file of its own.
std::string saveTarget(const std::string& path);

// Temporary files of writers killed before their rename: "<store>.tmp-<pid>" of a process that is gone.
void removeStaleTemporaries(const std::string& path);

// Replaces `target` with `text` durably: a temporary beside it (one per process), fsync, rename, fsync of
// the folder, so that a crash leaves the old file or the new one. With `keepAside`, the file there now is
// kept as "<target>.broken-<n>" once the new one is safely written, and `keptAs` names it. False with
// `failure` set when the target was not replaced.
bool replaceFile(const std::string& target, const std::string& text, bool keepAside, std::string& failure,
                 std::string& keptAs);

// Serialises the saves of every copy of the program on one file. Without a lock file (a folder that
// cannot be written) the save fails anyway; the web runs a single copy.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace eng::store
