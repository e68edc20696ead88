/*
 * Routes calls in both directions between the application and its host through tables of handlers.
 * The callStaticVoidMethod overloads pack their arguments into a HostCall for dispatch, while
 * callNative looks up an application callback by name. One mutex guards the tables; handlers are
 * copied out under it and run after its release. A handler therefore runs on the caller's thread,
 * and may still run just after another thread has removed it.
 */
#include "engine/core/HostBridge.h"

#include <algorithm>

namespace eng {

HostBridge& HostBridge::getInstance() {
    static HostBridge bridge;
    return bridge;
}

void HostBridge::registerMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature, HostMethod fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto same = [&](const Entry& e) {
        return e.classPath == classPath && e.method == method && e.signature == signature;
    };
    // Dropping the old entry first keeps at most one handler per path, name and signature, so
    // registering again replaces it.
    methods_.erase(std::remove_if(methods_.begin(), methods_.end(), same), methods_.end());
    if (fn) // an empty handler unregisters
        methods_.push_back({classPath, method, signature, std::move(fn)});
}

void HostBridge::setCatchAll(HostMethod fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    catchAll_ = std::move(fn);
}

void HostBridge::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
    catchAll_ = nullptr;
}

bool HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature) {
    return dispatch({classPath, method, signature, {}});
}

bool HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::string& arg) {
    // The signature is only matched as text; nothing checks it against the arguments packed here.
    return dispatch({classPath, method, signature, {{arg}, {}}});
}

bool HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::string& arg, int64_t value) {
    // {value} makes a list holding that one number, not a vector of that length.
    return dispatch({classPath, method, signature, {{arg}, {value}}});
}

bool HostBridge::dispatch(const HostCall& call) {
    // Copies, so that handlers run unlocked: a handler may call the bridge or re-register itself.
    HostMethod catchAll;
    HostMethod handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        catchAll = catchAll_;
        for (const Entry& e : methods_) {
            if (e.classPath == call.classPath && e.method == call.method && e.signature == call.signature) {
                handler = e.fn;
                break;
            }
        }
    }
    // The recorder sees a call before its effects, so nested calls are recorded in the order they began.
    if (catchAll) catchAll(call);
    if (handler) handler(call);
    // A catch-all counts as taking the call, so with one set the result is true even when no
    // method matched.
    return catchAll || handler;
}

void HostBridge::registerNative(const std::string& name, NativeMethod fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(natives_, [&](const auto& n) { return n.first == name; });
    if (fn) natives_.emplace_back(name, std::move(fn));
}

bool HostBridge::callNative(const std::string& name, const std::vector<std::string>& args) {
    NativeMethod fn;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // registerNative keeps names unique, so at most one entry matches.
        for (auto& n : natives_)
            if (n.first == name) fn = n.second;
    }
    if (!fn) return false;
    fn(args); // outside the lock: the native may call host methods
    return true;
}

} // namespace eng
