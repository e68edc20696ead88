/*
 * Follows a printf-style log line from the ENG_LOG macros to the current sink, or to standard
 * error when none is set. LogCapture collects level, tag and message, and the tests compare these
 * once the writers are done. The sink is shared by the process, so a test that sets one by hand
 * clears it again.
 */
#include "engine/core/Log.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using coretest::LogCapture;

TEST(LogTest, SinkGetsLevelTagAndFormattedMessage) {
    LogCapture log;
    const std::string longText(1000, 'x'); // beyond any small buffer
    ENG_LOGW("store", "kept %s as %s.broken-%d", "a.txt", "a.txt", 2);
    ENG_LOGE("files", "%s|%d", longText.c_str(), 7);

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Warn);
    EXPECT_EQ(lines[0].tag, "store");
    EXPECT_EQ(lines[0].message, "kept a.txt as a.txt.broken-2");
    EXPECT_EQ(lines[1].level, eng::LogLevel::Error);
    EXPECT_EQ(lines[1].message, longText + "|7");
}

TEST(LogTest, WithoutSinkALineGoesToStandardError) {
    ::testing::internal::CaptureStderr();
    ENG_LOGI("app", "started %d", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[app] started 1\n");
}

TEST(LogTest, LinesFromSeveralThreadsArriveWhole) {
    LogCapture log;
    auto writer = [](int id) {
        for (int i = 0; i < 200; ++i) ENG_LOGD("t", "thread %d line %d", id, i);
    };
    std::thread a(writer, 1), b(writer, 2);
    writer(3);
    a.join();
    b.join();

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 600u);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    for (const auto& line : lines) EXPECT_EQ(line.message.rfind("thread ", 0), 0u) << line.message;
}

TEST(LogTest, SinkMayLogAndReplaceItself) {
    std::vector<std::string> seen;
    eng::setLogSink([&](eng::LogLevel, const std::string&, const std::string& message) {
        seen.push_back(message);
        // Replaces the sink while it is running; the nested line already goes to the new one and
        // arrives as "2:from sink".
        eng::setLogSink(
            [&](eng::LogLevel, const std::string&, const std::string& m) { seen.push_back("2:" + m); });
        ENG_LOGI("t", "from sink");
    });
    ENG_LOGI("t", "first");
    // The sinks refer to the local seen, so none may stay set after this test.
    eng::setLogSink(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "2:from sink"}));
}

} // namespace
