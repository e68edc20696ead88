#include "engine/core/StoreFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace eng::store {

namespace {

constexpr int kMaxKeptBrokenFiles = 5;        // the newest few broken files are kept for a human
constexpr off_t kMaxStoreBytes = 1024 * 1024; // a real store is a few hundred bytes
constexpr size_t kHeadBytes = 64;             // enough of a file too big to read to tell whose it is

enum class ReadResult { Ok, Missing, NotAFile, TooBig, Failed };

// Reads an open file into `text`, at most `limit` bytes; of a bigger one, only its head.
ReadResult readOpenFile(int fd, size_t limit, std::string& text, std::string& why) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read: ") + std::strerror(errno);
            return ReadResult::Failed;
        }
        if (n == 0) return ReadResult::Ok;
        text.append(chunk, static_cast<size_t>(n));
        if (text.size() > limit) { // too big from the start, or it grew while we read
            text.resize(std::min(text.size(), kHeadBytes));
            why = "larger than " + std::to_string(kMaxStoreBytes / 1024) + " KB";
            return ReadResult::TooBig;
        }
    }
}

// Opens without blocking (a FIFO would wait forever for a writer) and reads only a regular file of a sane
// size; of a bigger one, only its head. `mode` is the file's permission bits.
ReadResult readFile(const std::string& path, std::string& text, std::string& why, mode_t& mode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::string("cannot open: ") + std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::NotAFile;
    }
    mode = st.st_mode;
    const size_t limit = st.st_size > kMaxStoreBytes ? kHeadBytes : static_cast<size_t>(kMaxStoreBytes);
    const ReadResult result = readOpenFile(fd, limit, text, why);
    ::close(fd);
    return result;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable. A file system that cannot sync a folder (EINVAL) is not an error; an
// I/O error is.
bool syncDirectoryOf(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// A free "<file>.broken-<n>" for n in 1..5; with all taken, the oldest is removed and its name reused.
// Empty when no name can be freed.
std::string asideName(const std::string& file) {
    std::string oldest;
    std::filesystem::file_time_type oldestTime = std::filesystem::file_time_type::max();
    for (int n = 1; n <= kMaxKeptBrokenFiles; ++n) {
        const std::string candidate = file + ".broken-" + std::to_string(n);
        if (!pathExists(candidate)) return candidate;
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(candidate, ec);
        if (!ec && t < oldestTime) {
            oldestTime = t;
            oldest = candidate;
        }
    }
    std::error_code ec;
    if (oldest.empty() || !std::filesystem::remove(oldest, ec)) return "";
    ENG_LOGW("store", "kept only the newest %d broken store files: removed %s", kMaxKeptBrokenFiles - 1,
             oldest.c_str());
    return oldest;
}

// Writes and syncs `text` to a new file `tmp`; false with `step` and errno telling what failed.
bool writeTemporary(const std::string& tmp, const std::string& text, const char*& step) {
    step = "create";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    step = "write";
    bool ok = writeAll(fd, text);
    if (ok) {
        step = "sync";
        ok = ::fsync(fd) == 0;
    }
    const int err = errno;
    if (::close(fd) != 0 && ok) {
        step = "close";
        return false;
    }
    errno = err;
    return ok;
}

// Where a replace stands, so that a failure can undo what it did.
struct Replace {
    std::string aside;
    bool moved = false, linked = false, replaced = false;
};

// A hard link keeps the old file at its place until the rename replaces it, so no moment is without a
// store; where links are not supported it is moved.
bool linkOrMoveAside(const std::string& target, Replace& r) {
    r.aside = asideName(target);
    if (r.aside.empty()) {
        errno = EEXIST; // no free name
        return false;
    }
    r.linked = ::link(target.c_str(), r.aside.c_str()) == 0;
    if (!r.linked) r.moved = errno != EEXIST && ::rename(target.c_str(), r.aside.c_str()) == 0;
    return r.linked || r.moved;
}

bool renameOver(const std::string& tmp, const std::string& target, Replace& r) {
    r.replaced = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!r.replaced && r.moved) {
        const int err = errno;
        (void)::rename(r.aside.c_str(), target.c_str());
        errno = err;
    }
    return r.replaced;
}

} // namespace

DiskFile inspect(const std::string& file) {
    DiskFile d;
    std::string text, why, badLines;
    mode_t mode = 0;
    const ReadResult read = readFile(file, text, why, mode);
    if (read == ReadResult::Missing) return d;
    if (read == ReadResult::NotAFile) {
        d.kind = DiskFile::NotAFile;
        return d;
    }
    if (read == ReadResult::Failed) {
        d.kind = DiskFile::Unreadable;
        d.why = why;
        return d;
    }
    if (!isOwnStore(text)) {
        d.kind = DiskFile::NotOwn;
        return d;
    }
    d.kind = DiskFile::Own;
    // Root may write any file: its mode bits say whether the player meant it to be kept as it is.
    d.readOnly = (mode & 0222) == 0 || (::access(file.c_str(), W_OK) != 0 && errno != ENOENT);
    if (read == ReadResult::TooBig) {
        d.broken = why;
    } else if (!parse(text, d.values, why, badLines)) {
        d.values.clear();
        d.broken = why;
    } else if (!badLines.empty()) {
        d.broken = "line " + badLines + " not understood";
    }
    return d;
}

std::string saveTarget(const std::string& path) {
    std::filesystem::path file(path);
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(file, ec); ++hops) { // 40: the kernel's ELOOP
        std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) break;
        file = target.is_relative() ? file.parent_path() / target : target;
    }
    return file.string();
}

void removeStaleTemporaries(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p(path);
    const std::string prefix = p.filename().string() + ".tmp-";
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        const bool gone = pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (gone) std::filesystem::remove(entry.path(), ec);
    }
}

bool replaceFile(const std::string& target, const std::string& text, bool keepAside, std::string& failure,
                 std::string& keptAs) {
    // Writes within the process are serialised by the store's mutex, between processes by the lock.
    const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
    const char* step = "create";
    Replace r;
    bool ok = writeTemporary(tmp, text, step);
    // The good file is on the disk: now a broken one may go aside.
    if (ok && keepAside) {
        step = "keep aside";
        ok = linkOrMoveAside(target, r);
    }
    if (ok) {
        step = "rename";
        ok = renameOver(tmp, target, r);
    }
    if (ok) {
        step = "sync the folder of";
        ok = syncDirectoryOf(target);
    }
    if (!ok) {
        const int err = errno;
        ::unlink(tmp.c_str());
        // A link to a broken file that is still in its place goes; the one copy of a replaced file stays.
        if (r.linked && !r.replaced) ::unlink(r.aside.c_str());
        failure = std::string(step) + " " + tmp + ": " + std::strerror(err);
        return false;
    }
    keptAs = r.linked || r.moved ? r.aside : "";
    return true;
}

FileLock::FileLock(const std::string& path) {
#ifndef __EMSCRIPTEN__
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
#else
    (void)path;
#endif
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace eng::store
