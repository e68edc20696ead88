#pragma once
// Helpers for the engine core tests: a log recorder and a temporary folder.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace coretest {

// Records log lines while alive; restores stderr output afterwards.
class LogCapture {
public:
    struct Line {
        eng::LogLevel level;
        std::string tag, message;
    };

    LogCapture() {
        eng::setLogSink([this](eng::LogLevel level, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({level, tag, message});
        });
    }
    ~LogCapture() { eng::setLogSink(nullptr); }

    std::vector<Line> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// A fresh folder under the test temp dir, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "tg-core-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot create a temporary folder";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace coretest
