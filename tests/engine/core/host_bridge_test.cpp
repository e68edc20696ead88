/*
 * Exercises a table of host methods in which a call is matched by class path, method name and
 * signature and handed to the registered handler as a HostCall. The tests give a fresh HostBridge
 * lambdas that record into locals captured by reference, make calls, and then compare the records
 * with what was sent. The return value of callStaticVoidMethod tells whether a handler or the
 * catch-all took the call. Later tests cover handlers that use the bridge while they run, and
 * calls made while another thread registers.
 */
#include "engine/core/HostBridge.h"

#include <gtest/gtest.h>

#include "tests/support/ParamName.h"
#include <thread>
#include <tuple>

namespace {

using eng::HostBridge;
using eng::HostCall;

const std::string kActivity = "org/tengames/app/AppActivity";
// In JNI notation this is a string and a 64-bit long (J) with a void result (V).
const std::string kScoreSig = "(Ljava/lang/String;J)V";

TEST(HostBridgeTest, RegisteredCallsReachTheirHandlersWithTheirArguments) {
    HostBridge bridge;
    std::vector<HostCall> seen;
    // push_back copies the call, so the record can still be examined after the handler has
    // returned.
    auto record = [&](const HostCall& c) { seen.push_back(c); };
    bridge.registerMethod(kActivity, "ShowInterstitial", "()V", record);
    bridge.registerMethod(kActivity, "openMarket", "(Ljava/lang/String;)V", record);
    bridge.registerMethod(kActivity, "submitScore", kScoreSig, record);

    EXPECT_TRUE(bridge.callStaticVoidMethod(kActivity, "ShowInterstitial", "()V"));
    EXPECT_TRUE(bridge.callStaticVoidMethod(kActivity, "openMarket", "(Ljava/lang/String;)V", "page"));
    // Arguments are sorted by type, not position: "board" goes to args.strings and 120 to
    // args.longs, each at index 0.
    EXPECT_TRUE(bridge.callStaticVoidMethod(kActivity, "submitScore", kScoreSig, "board", 120));

    // Stops here when a call got lost, because the lines below index seen[0] to seen[2].
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "ShowInterstitial");
    EXPECT_TRUE(seen[0].args.strings.empty() && seen[0].args.longs.empty());
    EXPECT_EQ(seen[1].args.strings, std::vector<std::string>{"page"});
    EXPECT_TRUE(seen[1].args.longs.empty());
    EXPECT_EQ(seen[2].classPath, kActivity);
    EXPECT_EQ(seen[2].signature, kScoreSig);
    EXPECT_EQ(seen[2].args.strings, std::vector<std::string>{"board"});
    EXPECT_EQ(seen[2].args.longs, std::vector<int64_t>{120});
}

class HostBridgeMismatchTest
    : public ::testing::TestWithParam<std::tuple<std::string, std::string, std::string>> {};

TEST_P(HostBridgeMismatchTest, CallNobodyRegisteredDoesNothing) {
    HostBridge bridge;
    int calls = 0;
    bridge.registerMethod(kActivity, "CheckLoad", "()V", [&](const HostCall&) { ++calls; });
    const auto& [classPath, method, signature] = GetParam();

    EXPECT_FALSE(bridge.callStaticVoidMethod(classPath, method, signature));
    // Passing arguments must not help a call to match, so the same key is tried with and without
    // them.
    EXPECT_FALSE(bridge.callStaticVoidMethod(classPath, method, signature, "x", 1));
    EXPECT_EQ(calls, 0);
}

// The first three tuples each change one part of the registered key, so a lookup that ignored that
// part would fail in that case alone.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, HostBridgeMismatchTest,
    ::testing::Values(std::make_tuple("org/other/Activity", "CheckLoad", "()V"),
                      std::make_tuple(kActivity, "checkLoad", "()V"),
                      std::make_tuple(kActivity, "CheckLoad", "(Ljava/lang/String;)V"),
                      std::make_tuple("", "", "")),
    ([](const auto& info) {
        // Names are picked by position, so this array must keep the order and the length of the
        // tuples above.
        const char* names[] = {"other_class", "other_method_case", "other_signature", "all_empty"};
        return std::string(names[info.index]);
    }));

TEST(HostBridgeTest, CatchAllSeesEveryCallRegisteredOrNot) {
    HostBridge bridge;
    std::vector<std::string> recorded;
    int handled = 0;
    bridge.setCatchAll([&](const HostCall& c) { recorded.push_back(c.method); });
    bridge.registerMethod(kActivity, "showLeaderboard", "()V", [&](const HostCall&) { ++handled; });

    EXPECT_TRUE(bridge.callStaticVoidMethod(kActivity, "showLeaderboard", "()V"));
    // openPhoto has no handler of its own; the catch-all alone makes the call return true.
    EXPECT_TRUE(bridge.callStaticVoidMethod(kActivity, "openPhoto", "()V"));
    EXPECT_EQ(recorded, (std::vector<std::string>{"showLeaderboard", "openPhoto"}));
    EXPECT_EQ(handled, 1);

    // clear() drops the catch-all as well as the handlers, so the next call returns false and
    // recorded stays at two entries.
    bridge.clear();
    EXPECT_FALSE(bridge.callStaticVoidMethod(kActivity, "showLeaderboard", "()V"));
    EXPECT_EQ(recorded.size(), 2u);
}

TEST(HostBridgeTest, SixtyFourBitValuesArriveIntact) {
    HostBridge bridge;
    std::vector<int64_t> got;
    bridge.registerMethod(kActivity, "submitScore", kScoreSig,
                          [&](const HostCall& c) { got.push_back(c.args.longs.at(0)); });
    // 1 << 40 would become 0 if cut to 32 bits, and the two limits would lose their upper half.
    const std::vector<int64_t> sent = {99999, int64_t{1} << 40, -1, INT64_MAX, INT64_MIN};
    for (int64_t v : sent) bridge.callStaticVoidMethod(kActivity, "submitScore", kScoreSig, "board", v);
    EXPECT_EQ(got, sent);
}

TEST(HostBridgeTest, HandlerMayCallTheBridgeAndReplaceItself) {
    HostBridge bridge;
    std::vector<std::string> order;
    bridge.setCatchAll([&](const HostCall& c) { order.push_back(c.method); });
    bridge.registerMethod(kActivity, "inner", "()V", nullptr); // empty handler: not registered
    // The handler re-enters the bridge and then replaces the very function that is running. Each
    // call meets the catch-all first, so the first adds "outer" and "inner" and the second "outer"
    // and "new".
    bridge.registerMethod(kActivity, "outer", "()V", [&](const HostCall&) {
        bridge.callStaticVoidMethod(kActivity, "inner", "()V");
        bridge.registerMethod(kActivity, "outer", "()V", [&](const HostCall&) { order.push_back("new"); });
    });

    bridge.callStaticVoidMethod(kActivity, "outer", "()V");
    bridge.callStaticVoidMethod(kActivity, "outer", "()V");
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer", "new"}));
}

TEST(HostBridgeTest, CallsFromTwoThreadsAreAllDelivered) {
    HostBridge bridge;
    std::atomic<int> calls{0};
    // Both threads can be inside a handler at the same time, so the counter is atomic.
    bridge.registerMethod(kActivity, "CheckLoad", "()V", [&](const HostCall&) { ++calls; });
    auto caller = [&] {
        for (int i = 0; i < 1000; ++i) bridge.callStaticVoidMethod(kActivity, "CheckLoad", "()V");
    };
    std::thread host(caller);
    // Old and new handlers add to the same counter, so the total is 2000 whichever one a call
    // meets. A moment with no handler during a replacement would lose a call and show as a lower
    // total.
    for (int i = 0; i < 100; ++i) // the other thread re-registers meanwhile
        bridge.registerMethod(kActivity, "CheckLoad", "()V", [&](const HostCall&) { ++calls; });
    caller();
    host.join();
    EXPECT_EQ(calls.load(), 2000);
}

} // namespace
