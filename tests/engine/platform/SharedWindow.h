#pragma once
// Hidden windows with a GL ES context that live across the tests of a process and are closed at its exit
// (GlTeardown.h).

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/SdlWindowView.h"
#include "tests/engine/platform/GlTeardown.h"

namespace platformtest {

// The window for `role` (one per role), made current; null with `why` set when there is no GL ES.
inline eng::SdlWindowView* sharedWindow(const std::string& role, eng::Size frame, std::string* why) {
    using Windows = std::map<std::string, std::pair<std::unique_ptr<eng::SdlWindowView>, std::string>>;
    static Windows* windows = [] {
        auto* w = new Windows();
        gltest::destroyAtExit([w] { delete w; });
        return w;
    }();
    auto it = windows->find(role);
    if (it == windows->end()) {
        eng::WindowOptions o;
        o.frame = frame;
        o.hidden = true;
        std::string error;
        gltest::driverWithoutThreads();
        auto view = eng::SdlWindowView::create(o, &error);
        if (view) gltest::keepDriverLoaded();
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
