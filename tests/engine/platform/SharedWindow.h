#pragma once
// Hidden windows with a GL ES context that live for the whole test process: closing the last GL window
// unloads the driver, which then reports its own allocations as leaks.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/SdlWindowView.h"

namespace platformtest {

// The window for `role` (one per role), made current; null with `why` set when there is no GL ES.
inline eng::SdlWindowView* sharedWindow(const std::string& role, eng::Size frame, std::string* why) {
    static auto* windows =
        new std::map<std::string, std::pair<std::unique_ptr<eng::SdlWindowView>, std::string>>();
    auto it = windows->find(role);
    if (it == windows->end()) {
        eng::WindowOptions o;
        o.frame = frame;
        o.hidden = true;
        std::string error;
        auto view = eng::SdlWindowView::create(o, &error);
        it = windows->emplace(role, std::make_pair(std::move(view), error)).first;
    }
    if (!it->second.first) {
        *why = it->second.second;
        return nullptr;
    }
    it->second.first->makeCurrent();
    return it->second.first.get();
}

} // namespace platformtest
