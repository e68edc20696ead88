/*
 * Runs the application inside a test and gives the test handles on it. The constructor prepares a
 * temporary directory, a store path and the runtime, and starts recording host calls; launch must
 * follow before there is a scene to search or tap. Lookups start from the director's running
 * scene, and the destructor purges the director before removing the files.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/Application.h"

namespace tgtest {

namespace {

std::string makeTempDir() {
    // mkdtemp replaces the X characters in place, so it needs a writable string of its own. If it
    // fails, the shared temp directory is used.
    std::string pattern = ::testing::TempDir() + "tg-harness-XXXXXX";
    if (!::mkdtemp(pattern.data())) return ::testing::TempDir();
    return pattern;
}

eng::Node* findByName(eng::Node* n, const std::string& name) {
    if (n->getName() == name) return n;
    for (eng::Node* c : n->getChildren())
        if (eng::Node* f = findByName(c, name)) return f;
    return nullptr;
}

} // namespace

eng::RuntimeOptions Harness::runtimeOptions(const HarnessOptions& o, const std::string& store) {
    eng::RuntimeOptions r;
    r.frameSize = o.frame;
    r.seed = o.seed;
    r.storePath = store;
    r.assetRoot = TG_ASSET_ROOT;
    r.startHook = &eng::applicationStartHook;
    return r;
}

// Members are initialised in the order they are declared: the store path needs the directory, and
// the runtime needs the store path.
Harness::Harness(HarnessOptions options)
    : tempDir_(makeTempDir()),
      storePath_(options.storePath.empty() ? tempDir_ + "/store.txt" : options.storePath),
      runtime_(runtimeOptions(options, storePath_)), howToSeen_(options.howToSeen) {
    eng::HostBridge::getInstance().setCatchAll([this](const eng::HostCall& c) {
        // Calls are recorded and copied out under the same mutex, so a host call from another
        // thread cannot collide with a reader.
        std::lock_guard<std::mutex> lock(hostMutex_);
        hostCalls_.push_back(c);
    });
    eng::SimpleAudioEngine::getInstance()->clearRecordedCalls();
}

Harness::~Harness() {
    eng::Director::getInstance()->purge();
    eng::HostBridge::getInstance().setCatchAll(nullptr);
    // After a failed mkdtemp this is the shared directory, which must not be deleted.
    if (tempDir_ != ::testing::TempDir()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir_, ignored);
    }
}

void Harness::launch() {
    // A failed ASSERT returns from here, so the store is not touched without a launch.
    ASSERT_TRUE(runtime_.launch()) << "the application did not launch";
    if (howToSeen_) tg::markHowToSeen(); // the launch opened the store
}

eng::Scene* Harness::scene() const {
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    if (auto* t = dynamic_cast<eng::TransitionScene*>(s)) return t->getInScene();
    return s;
}

bool Harness::inTransition() const {
    return dynamic_cast<eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene()) != nullptr;
}

eng::Node* Harness::find(const std::string& path) const {
    eng::Scene* s = scene();
    if (!s || path.empty()) return nullptr;
    // Without a slash the position is npos, and substr then takes the whole path as the name.
    auto slash = path.find('/');
    eng::Node* first = findByName(s, path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    return first->getChildByPath(path.substr(slash + 1));
}

eng::Vec2 Harness::centreOf(const eng::Node* n) {
    eng::Size s = n->getContentSize();
    // Transforming the local centre stays right for scaled or rotated nodes.
    return n->getNodeToWorldTransform().apply({s.width / 2, s.height / 2});
}

bool Harness::tapNode(const std::string& path) {
    eng::Node* n = find(path);
    if (!n) return false;
    eng::Vec2 c = centreOf(n);
    tap(c.x, c.y);
    return true;
}

std::vector<eng::HostCall> Harness::hostCalls() const {
    std::lock_guard<std::mutex> lock(hostMutex_);
    return hostCalls_;
}

void Harness::clearHostCalls() {
    std::lock_guard<std::mutex> lock(hostMutex_);
    hostCalls_.clear();
}

} // namespace tgtest
