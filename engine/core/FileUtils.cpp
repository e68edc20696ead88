/*
 * Finds the folder that holds the assets and reads whole files from it into memory. findAssetRoot
 * only returns a folder; lookups change once it is passed to setAssetRoot. isFileExist and both
 * reads resolve names through fullPath, and getStringFromFile goes through getDataFromFile, so
 * text and binary reads share one failure path.
 */
#include "engine/core/FileUtils.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace eng {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Reads everything, or returns false with errno describing why.
bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[64 * 1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f); // a directory opens but fails here
    // fclose may change errno, so the read's error is saved first and put back for the caller's
    // message.
    const int err = errno;
    std::fclose(f);
    errno = err;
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
    // SDL hands over ownership of the string, so it is copied and then freed.
    std::string dir = base;
    SDL_free(base);
    return findAssetRootFrom(dir);
}

std::string FileUtils::findAssetRootFrom(const std::string& baseDir) {
    const std::string base = withSlash(baseDir);
    for (const std::string& candidate : {base, base + "../share/tengames/"}) {
        // The base folder is tested first, so it wins when both candidates hold "my".
        if (isDirectory(candidate + "my")) return candidate;
    }
    return "";
}

std::string FileUtils::fullPath(const std::string& name) const {
    // With root "/a", "my/b.png" becomes "/a/my/b.png"; with no root it stays relative to the
    // working folder.
    if (name.empty() || name.front() == '/' || root_.empty()) return name;
    return withSlash(root_) + name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    struct stat st;
    return ::stat(fullPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    const std::string path = fullPath(name);
    const bool read = !name.empty() && readWhole(path, data);
    if (read && !data.empty()) return data;
    // An empty file is as unusable as a missing one, and says so.
    const char* why = name.empty() ? "empty name" : read ? "the file is empty" : std::strerror(errno);
    std::lock_guard<std::mutex> lock(mutex_);
    // insert reports true only the first time a path is added, which limits the log to one line
    // per path; the lock covers concurrent readers.
    if (reported_.insert(path).second) ENG_LOGW("files", "cannot read %s (%s)", path.c_str(), why);
    return {};
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

} // namespace eng
