#pragma once
// Boots the real application headless for a test: a chosen frame size, a fixed seed, a temporary store
// and a recording host. Frames are exactly 1/60 s. Node lookup by name path ("score/sub_score").

#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/platform/Runtime.h"

namespace tgtest {

struct HarnessOptions {
    eng::Size frame{450, 800};
    uint64_t seed = 1;
    // Reuse a store file (to test what survives a restart); empty: a fresh temporary one.
    std::string storePath;
    // Every game's how-to card counts as shown already, so a test starts in the game itself; false
    // leaves the store as a new player's.
    bool howToSeen = true;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs the application's launch; fails the test if it does not launch.
    void launch();

    void step(int frames = 1) { runtime_.step(frames); }
    void advance(float seconds) { runtime_.advance(seconds); }
    void touch(eng::TouchPhase phase, float x, float y) { runtime_.touch(phase, {x, y}); }
    void tap(float x, float y) { runtime_.tap({x, y}); }
    void key(int code) { runtime_.keyReleased(static_cast<eng::KeyCode>(code)); }
    // Taps the centre of a node's bounding box in view coordinates.
    bool tapNode(const std::string& path);

    // The running scene; during a transition, the incoming one.
    eng::Scene* scene() const;
    bool inTransition() const;
    // First node whose name is the path's first step (depth first from the scene), then child by child.
    eng::Node* find(const std::string& path) const;
    template <class T> T* find(const std::string& path) const { return dynamic_cast<T*>(find(path)); }
    // Centre of a node's bounding box in view coordinates.
    static eng::Vec2 centreOf(const eng::Node* node);

    std::vector<eng::HostCall> hostCalls() const;
    void clearHostCalls();
    std::vector<eng::AudioCall> sounds() const {
        return eng::SimpleAudioEngine::getInstance()->recordedCalls();
    }
    void clearSounds() { eng::SimpleAudioEngine::getInstance()->clearRecordedCalls(); }

    const std::string& storePath() const { return storePath_; }
    eng::Runtime& runtime() { return runtime_; }

private:
    static eng::RuntimeOptions runtimeOptions(const HarnessOptions& o, const std::string& store);

    std::string tempDir_;
    std::string storePath_;
    eng::Runtime runtime_;
    bool howToSeen_;
    mutable std::mutex hostMutex_;
    std::vector<eng::HostCall> hostCalls_;
};

} // namespace tgtest
