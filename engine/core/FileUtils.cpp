/*
 * Reads files by asset name and replaces files on disk as a whole. A read turns the name into a
 * path with fullPath(), then readRegular() checks and loads it; readFile() reports failure as an
 * empty buffer with a reason, and getDataFromFile() adds the logging on top. Writing is a free
 * function that takes a plain path and does not use the asset root. The mutex covers only the set
 * of reported names, so the root is to be set before other threads look names up.
 */
#include "engine/core/FileUtils.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(std::string dir) {
    // An empty folder stays empty: a slash added to it would turn the working folder into the
    // filesystem root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The relative name with "." and ".." resolved; nothing when ".." climbs above where it starts.
std::optional<std::string> normalisedRelative(const std::string& name) {
    // Worked on as text, without touching the disk: "a/./b/../c" gives "a/c", while "a/../../b"
    // gives nothing, because its second ".." finds no part left to drop.
    std::vector<std::string> parts;
    size_t start = 0;
    // The end itself is included, so a name with a trailing slash yields one last empty part,
    // which is skipped; start then passes the end and the loop stops.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string part = name.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

// Reads a regular file of at most `maxBytes`, the first `headBytes` of it passing `head` first. Opening
// never waits (a FIFO would block until a writer comes) and only a regular file is read, so a device or
// a pipe is refused before anything is read.
bool readRegular(const std::string& path, size_t maxBytes, size_t headBytes, const FileUtils::HeadCheck& head,
                 std::vector<uint8_t>& out, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = false;
    // Asked of the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the name is pointed elsewhere meanwhile.
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "it is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        why = "the file is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
    } else {
        ok = true;
        out.reserve(static_cast<size_t>(st.st_size));
        uint8_t chunk[64 * 1024];
        // Without a check there is nothing to wait for, so the head counts as seen from the start.
        bool headSeen = !head;
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // A file may grow while it is read (or report no size at all): the cap holds for what is read.
            if (out.size() + static_cast<size_t>(n) > maxBytes) {
                why = "the file is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
                ok = false;
                break;
            }
            out.insert(out.end(), chunk, chunk + n);
            // The check runs once, on everything read so far, which may be more than headBytes:
            // with 16 asked for and a first read of 64 KB, it gets the 64 KB.
            if (!headSeen && out.size() >= headBytes) {
                headSeen = true;
                if (!head(out, why)) {
                    ok = false;
                    break;
                }
            }
        }
        // A file shorter than headBytes never reached the check in the loop, so it is checked here
        // as a whole. An empty file skips it; readFile() gives that its own reason.
        if (ok && !headSeen && !out.empty() && !head(out, why)) ok = false;
    }
    ::close(fd);
    // Bytes read before a failure are dropped, since callers take a non-empty buffer as success.
    if (!ok) out.clear();
    return ok;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils files;
    return files;
}

void FileUtils::setAssetRoot(const std::string& dir) { root_ = dir; }

std::string FileUtils::findAssetRoot() {
    char* base = SDL_GetBasePath();
    if (!base) {
        ENG_LOGW("files", "no executable folder (%s); assets are looked up from the working folder",
                 SDL_GetError());
        return "";
    }
    // SDL hands over the string, so it is copied before SDL_free() releases it.
    std::string dir = base;
    SDL_free(base);
    return findAssetRootFrom(dir);
}

std::string FileUtils::findAssetRootFrom(const std::string& baseDir) {
    const std::string base = withSlash(baseDir);
    for (const std::string& candidate : {base, base + "../share/tengames/"}) {
        if (isDirectory(candidate + "my")) return candidate;
    }
    return "";
}

std::string FileUtils::fullPath(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    const std::optional<std::string> inside = normalisedRelative(name);
    // A name that resolves to the root itself, such as "." or "a/..", is refused like one that
    // climbs out of it.
    if (!inside || inside->empty()) return {};
    return root_.empty() ? *inside : withSlash(root_) + *inside;
}

bool FileUtils::isFileExist(const std::string& name) const {
    const std::string path = fullPath(name);
    if (path.empty()) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string why;
    std::vector<uint8_t> data = readFile(name, kMaxFileBytes, 0, nullptr, &why);
    if (!data.empty()) return data;
    // Taken after the read, so slow disk access does not hold up other threads; it guards the set
    // that this const method changes.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = fullPath(name);
    // Keyed by the resolved path, so "a/b" and "a/./b" share one log line. A name without a path
    // stands for itself.
    if (reported_.insert(path.empty() ? name : path).second)
        ENG_LOGW("files", "cannot read %s (%s)", path.empty() ? name.c_str() : path.c_str(), why.c_str());
    return {};
}

std::vector<uint8_t> FileUtils::readFile(const std::string& name, size_t maxBytes, size_t headBytes,
                                         const HeadCheck& head, std::string* why) const {
    std::string reason;
    std::vector<uint8_t> data;
    const std::string path = fullPath(name);
    if (name.empty()) {
        reason = "empty name";
    } else if (path.empty()) {
        reason = "the name leaves the asset folder";
    } else if (readRegular(path, maxBytes, headBytes, head, data, reason) && data.empty()) {
        reason = "the file is empty"; // as unusable as a missing one, and says so
    }
    if (why) *why = reason;
    return data;
}

namespace {

bool writeAll(int fd, const std::vector<uint8_t>& bytes, std::string& why) {
    size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes: if 60 of 100 go out, the next call starts at
        // byte 60 with 40 left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop could go round forever without progress.
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    std::string reason;
    auto failed = [&](const std::string& r) {
        if (why) *why = "cannot write " + path + ": " + r;
        return false;
    };
    if (path.empty()) return failed("no file name");
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return failed("it is a folder");
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe cannot be replaced: written straight, every write checked.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return failed(std::strerror(errno));
        const bool wrote = writeAll(fd, bytes, reason);
        const bool closed = ::close(fd) == 0;
        if (!wrote) return failed(reason);
        if (!closed) return failed(std::strerror(errno));
        return true;
    }
    // Through a link, the file it names is replaced and the link stays.
    std::string target = path;
    // realpath() allocates its result, hence the free(). If it fails, the path is used as given.
    if (char* real = exists ? ::realpath(path.c_str(), nullptr) : nullptr) {
        target = real;
        std::free(real);
    }
    // The temporary file goes into the target's own folder because rename() cannot move a file
    // across filesystems.
    const size_t slash = target.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The process id keeps processes apart and the counter the calls within one: "/d/save" in
    // process 42 first gives "/d/.save.tmp-42-0". O_EXCL below refuses a name that exists already.
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        dir + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return failed(std::strerror(errno));
    bool ok = writeAll(fd, bytes, reason);
    // The flush comes before the rename, so the final name does not point to data that a power cut
    // could still lose.
    if (ok && ::fsync(fd) != 0) ok = false, reason = std::strerror(errno);
    // Closed even after a failure, but the first error stays the reported reason.
    if (::close(fd) != 0 && ok) ok = false, reason = std::strerror(errno);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, reason = std::strerror(errno);
    if (!ok) {
        ::unlink(temp.c_str());
        return failed(reason);
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

} // namespace eng
