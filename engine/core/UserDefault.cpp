#include "engine/core/UserDefault.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

constexpr const char* kHeaderLine = "tengames-store 1";
constexpr const char* kEndLine = "end";
constexpr int kMaxKeptBrokenFiles = 1000;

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

// Accepts the shape serialize() writes and nothing looser; on failure `why` says what was wrong.
bool parse(const std::string& text, std::map<std::string, UserDefault::Value>& values, std::string& why) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start != text.size() || lines.size() < 2 || lines.back() != kEndLine) {
        why = "incomplete, no end line";
        return false;
    }
    if (lines.front() != kHeaderLine) {
        why = "first line is not \"" + std::string(kHeaderLine) + "\"";
        return false;
    }
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        std::string key;
        UserDefault::Value value;
        if (b == std::string::npos || !unescapeKey(line.substr(a + 1, b - a - 1), key) ||
            !parseValue(line.substr(0, a), line.substr(b + 1), value)) {
            why = "line " + std::to_string(i + 1) + " is not a key line";
            return false;
        }
        if (!values.emplace(key, value).second) {
            why = "line " + std::to_string(i + 1) + " repeats a key";
            return false;
        }
    }
    return true;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::string("cannot open: ") + std::strerror(errno);
        return ReadResult::Failed;
    }
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    const bool failed = std::ferror(f);
    const int err = errno;
    std::fclose(f);
    if (failed) {
        why = std::string("cannot read: ") + std::strerror(err);
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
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

// Makes the rename itself durable; not every file system allows it, and the data is safe either way.
void syncDirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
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

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setLocked(key, Value(std::in_place_type<bool>, value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setLocked(key, Value(std::in_place_type<int>, value));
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
    pending_ = false;
    saveLocked();
}

void UserDefault::setLocked(const std::string& key, Value value) {
    if (key.empty()) {
        ENG_LOGW("store", "refused to store a value under an empty key");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    if (batchDepth_ > 0)
        pending_ = true;
    else
        saveLocked();
}

void UserDefault::beginBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++batchDepth_;
}

void UserDefault::endBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !pending_) return;
    pending_ = false;
    saveLocked();
}

void UserDefault::ensureLoadedLocked() const {
    if (loaded_) return;
    loaded_ = true;
    path_ = defaultFilePath();
    loadLocked();
}

void UserDefault::loadLocked() const {
    values_.clear();
    std::string text, why;
    const ReadResult read = readFile(path_, text, why);
    if (read == ReadResult::Missing) // a fresh install
        return;
    if (read == ReadResult::Ok && parse(text, values_, why)) return;
    values_.clear();

    // Keep the broken file for a human to look at; the next write replaces it with a good one.
    std::string aside;
    for (int n = 1; n <= kMaxKeptBrokenFiles && aside.empty(); ++n) {
        const std::string candidate = path_ + ".broken-" + std::to_string(n);
        if (!pathExists(candidate)) aside = candidate;
    }
    if (aside.empty()) {
        ENG_LOGW("store",
                 "store file %s is broken (%s); starting empty, and %s.broken-1 to -%d are all taken",
                 path_.c_str(), why.c_str(), path_.c_str(), kMaxKeptBrokenFiles);
    } else if (::rename(path_.c_str(), aside.c_str()) != 0) {
        ENG_LOGW("store", "store file %s is broken (%s); starting empty, could not move it to %s: %s",
                 path_.c_str(), why.c_str(), aside.c_str(), std::strerror(errno));
    } else {
        ENG_LOGW("store", "store file %s is broken (%s); starting empty, kept it as %s", path_.c_str(),
                 why.c_str(), aside.c_str());
    }
}

bool UserDefault::saveLocked() const {
    // One temporary per process; writes within the process are serialised by mutex_.
    const std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
    const std::string text = serialize(values_);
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
    if (ok) {
        step = "rename";
        ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
    }
    if (!ok) {
        const int err = errno;
        ::unlink(tmp.c_str());
        if (!saveFailing_)
            ENG_LOGE("store", "cannot save %s (%s %s: %s); values are kept in memory only", path_.c_str(),
                     step, tmp.c_str(), std::strerror(err));
        saveFailing_ = true;
        return false;
    }
    syncDirectoryOf(path_);
    saveFailing_ = false;
    return true;
}

} // namespace eng
