#pragma once
// Engine log: one line per message on standard error, tagged. Tests can install a sink to see lines.

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;

// printf-style; the line goes to the sink if one is set, else to stderr as "[tag] message".
void logMessage(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Replaces the sink (empty function restores stderr). Thread-safe.
void setLogSink(LogSink sink);

#define ENG_LOGD(tag, ...) ::eng::logMessage(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::logMessage(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::logMessage(::eng::LogLevel::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::logMessage(::eng::LogLevel::Error, tag, __VA_ARGS__)

} // namespace eng
