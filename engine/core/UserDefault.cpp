#include "engine/core/UserDefault.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

constexpr const char* kHeaderLine = "tengames-store 1";
constexpr const char* kEndLine = "end";
constexpr int kMaxKeptBrokenFiles = 5;        // the newest few broken files are kept for a human
constexpr off_t kMaxStoreBytes = 1024 * 1024; // a real store is a few hundred bytes
constexpr size_t kNamedBadLines = 5;

bool isPlainKeyChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Anything that could break a line apart (space, newline, tab, '%', bytes beyond ASCII) becomes %XX.
std::string escapeKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (isPlainKeyChar(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1; // lower case is never written, so it is not read either
}

bool unescapeKey(const std::string& text, std::string& key) {
    key.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size()) return false;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            key += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (isPlainKeyChar(static_cast<unsigned char>(text[i]))) {
            key += text[i];
        } else {
            return false;
        }
    }
    return !key.empty();
}

std::string serialize(const std::map<std::string, UserDefault::Value>& values) {
    std::string out = std::string(kHeaderLine) + "\n";
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value))
            out += "bool " + escapeKey(key) + (*b ? " true\n" : " false\n");
        else
            out += "int " + escapeKey(key) + " " + std::to_string(std::get<int>(value)) + "\n";
    }
    return out + kEndLine + "\n";
}

bool parseValue(const std::string& type, const std::string& text, UserDefault::Value& value) {
    if (type == "bool") {
        if (text != "true" && text != "false") return false;
        value = (text == "true");
        return true;
    }
    if (type == "int") {
        int n = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, n);
        if (text.empty() || ec != std::errc() || ptr != end) return false;
        value = n;
        return true;
    }
    return false;
}

// Accepts the shape serialize() writes (CRLF line ends too). A file without its header or its end line is
// broken as a whole; in an otherwise valid file a bad line is skipped and named in `badLines`, and the
// good lines are read.
bool parse(const std::string& text, std::map<std::string, UserDefault::Value>& values, std::string& why,
           std::string& badLines) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    if (start != text.size() || lines.size() < 2 || lines.back() != kEndLine) {
        why = "incomplete, no end line";
        return false;
    }
    if (lines.front() != kHeaderLine) {
        why = "first line is not \"" + std::string(kHeaderLine) + "\"";
        return false;
    }
    size_t bad = 0;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        std::string key;
        UserDefault::Value value;
        const bool good = b != std::string::npos && unescapeKey(line.substr(a + 1, b - a - 1), key) &&
                          parseValue(line.substr(0, a), line.substr(b + 1), value) &&
                          values.emplace(key, value).second; // a repeated key keeps its first value
        // The log names the first few: a file of a million bad lines must not make a line of megabytes.
        if (!good && ++bad <= kNamedBadLines)
            badLines += (badLines.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    if (bad > kNamedBadLines) badLines += " and " + std::to_string(bad - kNamedBadLines) + " more";
    return true;
}

enum class ReadResult { Ok, Missing, NotAFile, TooBig, Failed };

constexpr size_t kHeadBytes = 64; // enough of a file too big to read to tell whose it is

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
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot read: ") + std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
        if (text.size() > limit) { // too big from the start, or it grew while we read
            ::close(fd);
            text.resize(std::min(text.size(), kHeadBytes));
            why = "larger than " + std::to_string(kMaxStoreBytes / 1024) + " KB";
            return ReadResult::TooBig;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The store's own file begins with its first line; no other file is ever replaced or moved.
bool isOwnStore(const std::string& text) {
    const std::string header = kHeaderLine;
    return text.compare(0, header.size(), header) == 0 &&
           (text.compare(header.size(), 1, "\n") == 0 || text.compare(header.size(), 2, "\r\n") == 0);
}

// What is at the store's path, and what may be done with it.
struct DiskFile {
    enum Kind { Missing, Own, NotAFile, NotOwn, Unreadable } kind = Missing;
    std::map<std::string, UserDefault::Value> values; // Own: the lines that were read
    std::string broken;                               // Own: what is wrong with it (empty: a good file)
    std::string why;                                  // Unreadable: the error
    bool readOnly = false;                            // Own: no write permission, so it is not replaced
};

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

// Serialises the saves of every copy of the program on one file. Without a lock file (a folder that
// cannot be written) the save fails anyway; the web runs a single copy.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
#ifndef __EMSCRIPTEN__
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
#else
        (void)path;
#endif
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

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

// The file a save replaces: a symlinked store is written through to the end of its chain of links, so that
// no link along it becomes a file of its own.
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

// Temporary files of writers killed before their rename: "<store>.tmp-<pid>" of a process that is gone.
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

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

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
    const std::string file = saveTarget(path_);
    removeStaleTemporaries(file);
    const std::string shown = file == path_ ? path_ : path_ + " (a link to " + file + ")";
    DiskFile disk = inspect(file);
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
    if (disk.broken.empty()) return;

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

// A free "<file>.broken-<n>" for n in 1..5; with all taken, the oldest is removed and its name reused.
std::string UserDefault::asideNameLocked(const std::string& file) const {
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
    const std::string target = saveTarget(path_);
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
    if (!mayReplace(inspect(target))) return false;
    FileLock lock(target + ".lock");
    DiskFile disk = inspect(target);
    if (!mayReplace(disk)) return false;

    // The file as it is now, with what this copy changed on top.
    std::map<std::string, Value> merged = replaceAll_ ? values_ : disk.values;
    if (!replaceAll_) {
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
    }

    // One temporary per process, beside the file it replaces; writes within the process are serialised by
    // mutex_, between processes by the lock.
    const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
    const std::string text = serialize(merged);
    const char* step = "create";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        step = "write";
        ok = writeAll(fd, text);
        if (ok) {
            step = "sync";
            ok = ::fsync(fd) == 0;
        }
        const int err = errno;
        if (::close(fd) != 0 && ok) {
            step = "close";
            ok = false;
        } else {
            errno = err;
        }
    }
    // The good file is on the disk: now a broken one may go aside. A hard link keeps it at its place until
    // the rename replaces it, so no moment is without a store; where links are not supported it is moved.
    std::string aside;
    bool moved = false, linked = false;
    if (ok && !disk.broken.empty()) {
        step = "keep aside";
        aside = asideNameLocked(target);
        ok = !aside.empty();
        if (!ok) errno = EEXIST; // no free name
        if (ok) {
            linked = ::link(target.c_str(), aside.c_str()) == 0;
            if (!linked) ok = moved = errno != EEXIST && ::rename(target.c_str(), aside.c_str()) == 0;
        }
    }
    bool replaced = false;
    if (ok) {
        step = "rename";
        ok = replaced = ::rename(tmp.c_str(), target.c_str()) == 0;
        if (!ok && moved) {
            const int err = errno;
            (void)::rename(aside.c_str(), target.c_str());
            errno = err;
        }
    }
    if (ok) {
        step = "sync the folder of";
        ok = syncDirectoryOf(target);
    }
    if (!ok) {
        const int err = errno;
        ::unlink(tmp.c_str());
        // A link to a broken file that is still in its place goes; the one copy of a replaced file stays.
        if (linked && !replaced) ::unlink(aside.c_str());
        failure = std::string(step) + " " + tmp + ": " + std::strerror(err);
        return false;
    }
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
    keptAs = linked || moved ? aside : "";
    brokenWhy = disk.broken;
    return true;
}

uint64_t UserDefault::saveCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return saves_;
}

} // namespace eng
