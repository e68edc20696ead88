#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

namespace {

// Recursive so that a sink may itself log; held while a line is written so lines never interleave.
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;
    return m;
}

// Shared so that a sink replacing itself while it runs stays alive until it returns.
std::shared_ptr<LogSink>& currentSink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}

std::string formatMessage(const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string out;
    if (n < 0) {
        out = fmt; // broken format: the raw text is still better than nothing
    } else if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, again);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

} // namespace

void logMessage(LogLevel level, const char* tag, const char* fmt, ...) {
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    std::string message = formatMessage(fmt, args);
    va_end(args);
    std::string tagText = tag ? tag : "";

    std::lock_guard<std::recursive_mutex> lock(logMutex());
    std::shared_ptr<LogSink> sink = currentSink();
    if (sink) {
        (*sink)(level, tagText, message);
    } else {
        std::fprintf(stderr, "[%s] %s\n", tagText.c_str(), message.c_str());
        std::fflush(stderr);
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(logMutex());
    currentSink() = sink ? std::make_shared<LogSink>(std::move(sink)) : nullptr;
}

} // namespace eng
