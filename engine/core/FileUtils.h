#pragma once
// File access under the asset root (the folder that holds "my/"). Relative names are resolved under the
// root; absolute paths are used as they are (a photo the player picked lives outside the asset folder).

#include <cstdint>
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

    std::string fullPath(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file read. A missing or unreadable file gives an empty result and one log line per name.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

private:
    std::string root_;
    // Names already reported as unreadable, so a caller asking every frame logs only once.
    mutable std::mutex mutex_;
    mutable std::set<std::string> reported_;
};

} // namespace eng
