#pragma once
// File access under the asset root (the folder that holds "my/"). Relative names are resolved under the
// root, and one whose ".." climbs out of it names nothing; absolute paths are used as they are (a photo the
// player picked lives outside the asset folder). Only regular files are read, never a device or a pipe.

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return root_; }

    // Finds the asset root: the first of <exe dir>, <exe dir>/../share/tengames that holds "my/".
    // Returns an empty string if none does.
    static std::string findAssetRoot();
    // The same search from a given folder ("/x/bin/" gives "/x/bin/" or "/x/bin/../share/tengames/").
    static std::string findAssetRootFrom(const std::string& baseDir);

    // Empty for a relative name that leaves the root.
    std::string fullPath(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // The most an asset read takes in (the largest asset is a few MB).
    static constexpr size_t kMaxFileBytes = 256u * 1024 * 1024;

    // Whole-file read. A missing or unreadable file gives an empty result and one log line per name.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // Looks at the first bytes read (at least `headBytes`, or the whole file if shorter); false and a reason
    // stop the read.
    using HeadCheck = std::function<bool(const std::vector<uint8_t>& head, std::string& why)>;
    // A read of at most `maxBytes` that checks the head first and logs nothing: empty with `why` set on
    // any failure (missing, not a regular file, too large, refused head, empty).
    std::vector<uint8_t> readFile(const std::string& name, size_t maxBytes, size_t headBytes,
                                  const HeadCheck& head, std::string* why) const;
    std::string getStringFromFile(const std::string& name) const;

private:
    std::string root_;
    // Names already reported as unreadable, so a caller asking every frame logs only once.
    mutable std::mutex mutex_;
    mutable std::set<std::string> reported_;
};

// Writes `bytes` as the file at `path`, whole or not at all: into a new file beside it, every write, the
// flush to disk and the close checked, then renamed over it. A failure leaves no new file and the old one as
// it was; false with `why` saying so. An existing device or pipe is written straight (it cannot be
// replaced), its writes checked all the same.
bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);

} // namespace eng
