#pragma once
// Calls into the host application: a static method of a host class named by class path, method name and
// signature string, e.g. ("org/x/AppActivity", "submitScore", "(Ljava/lang/String;J)V").
// Host front ends register the methods they offer. A call to a method nobody registered does nothing.
// Thread-safe: the host thread may call while the main thread does.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

struct HostArgs {
    std::vector<std::string> strings; // string arguments, in order
    std::vector<int64_t> longs;       // 64-bit integer arguments, in order
};

struct HostCall {
    std::string classPath;
    std::string method;
    std::string signature;
    HostArgs args;
};

using HostMethod = std::function<void(const HostCall&)>;

class HostBridge {
public:
    static HostBridge& getInstance();

    void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        HostMethod fn);
    // A handler for every call, registered or not (the driver's recording host). Empty to remove.
    void setCatchAll(HostMethod fn);
    void clear(); // forget every method and the catch-all (natives stay)

    // Native callbacks: functions of the application that the host calls (after a sign-in, when a picked
    // photo is saved). The application registers them by name; the host may call from any thread.
    using NativeMethod = std::function<void(const std::vector<std::string>& args)>;
    void registerNative(const std::string& name, NativeMethod fn);
    // Returns false if no native of that name is registered.
    bool callNative(const std::string& name, const std::vector<std::string>& args = {});

    // Returns true if some handler took the call.
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature);
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature, const std::string& arg);
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature, const std::string& arg, int64_t value);

private:
    bool dispatch(const HostCall& call);

    struct Entry {
        std::string classPath, method, signature;
        HostMethod fn;
    };
    std::mutex mutex_;
    std::vector<Entry> methods_;
    HostMethod catchAll_;
    std::vector<std::pair<std::string, NativeMethod>> natives_;
};

} // namespace eng
