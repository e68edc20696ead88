#pragma once
// Boots the real application for the shell's tests and helps find and press what is on screen.

#include <gtest/gtest.h>

#include <string>

#include "app/AppGlobals.h"
#include "engine/core/UserDefault.h"
#include "engine/nodes/TransitionScene.h"
#include "tests/support/Harness.h"

namespace shelltest {

inline int count(const std::vector<eng::HostCall>& calls, const std::string& method) {
    int n = 0;
    for (auto& c : calls) n += c.method == method;
    return n;
}

inline int countSounds(const std::vector<eng::AudioCall>& calls, const std::string& op,
                       const std::string& file) {
    int n = 0;
    for (auto& c : calls) n += c.op == op && c.file == file;
    return n;
}

class ShellTest : public ::testing::Test {
protected:
    void boot(eng::Size frame = {450, 800}) {
        tg::g_nLastPageIdx = 0;
        tg::g_ePlayType = 0;
        tg::g_ePopType = 0;
        h.reset(); // a second boot: the old runtime purges the director as it goes, so it goes first
        h = std::make_unique<tgtest::Harness>(tgtest::HarnessOptions{frame, 1, ""});
        h->launch();
        h->step(1);
    }
    void TearDown() override { h.reset(); }

    eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
    // Steps until the running scene's layer has that class (transitions take 0.5 s).
    bool waitFor(const std::string& className, int frames = 90) {
        h->step(1); // a scene change takes effect in the next frame
        for (int i = 0; i < frames; ++i) {
            if (!h->inTransition() && layerClass() == className) return true;
            h->step(1);
        }
        return !h->inTransition() && layerClass() == className;
    }
    std::string layerClass() const {
        auto* s = h->scene();
        if (!s || s->getChildren().empty()) return "";
        return s->getChildren()[0]->getClassName();
    }
    eng::Node* layer() const { return h->scene()->getChildren()[0]; }
    void tapNode(const std::string& path) { ASSERT_TRUE(h->tapNode(path)) << "no node " << path; }

    std::unique_ptr<tgtest::Harness> h;
};

} // namespace shelltest
