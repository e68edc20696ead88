/*
 * Records the game's sound requests and passes them on to a backend if one is set. Without one
 * nothing sounds, but the engine keeps its own music flag and hands out effect ids, so callers
 * need no special case. mutex_ guards the record only, not the backend or the flags.
 */
#include "engine/audio/SimpleAudioEngine.h"

namespace eng {

namespace {
// A long session keeps only the latest calls.
constexpr size_t kMaxRecordedCalls = 4096;
} // namespace

// The engine is not deleted, so static destruction at exit does not tear it down while other code
// may still use it.
SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine* engine = new SimpleAudioEngine(); // lives for the whole process
    return engine;
}

void SimpleAudioEngine::record(const char* op, const char* kind, const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    // At 4096 entries the oldest 2048 go at once, so the shift of the rest comes once in 2048
    // calls rather than on each.
    if (calls_.size() >= kMaxRecordedCalls)
        calls_.erase(calls_.begin(), calls_.begin() + kMaxRecordedCalls / 2);
    calls_.push_back({op, kind, file});
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    record("preload", "music", file);
    if (backend_) backend_->preloadMusic(file);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("play", "music", file);
    musicPlaying_ = true;
    if (backend_) backend_->playMusic(file, loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stop", "music", "");
    musicPlaying_ = false;
    if (backend_) backend_->stopMusic(releaseData);
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    // The flag answers only when there is no backend to ask.
    return backend_ ? backend_->isMusicPlaying() : musicPlaying_;
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    record("preload", "effect", file);
    if (backend_) backend_->preloadEffect(file);
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                       float gain) {
    record("play", "effect", file);
    if (backend_) return backend_->playEffect(file, loop, pitch, pan, gain);
    return nextEffectId_++;
}

void SimpleAudioEngine::stopAllEffects() {
    record("stop", "effect", "");
    if (backend_) backend_->stopAllEffects();
}

void SimpleAudioEngine::pauseAll() {
    record("pause", "all", "");
    paused_ = true;
    if (backend_) backend_->pauseAll();
}

void SimpleAudioEngine::resumeAll() {
    record("resume", "all", "");
    paused_ = false;
    if (backend_) backend_->resumeAll();
}

// Passing null goes back to recording only. Music already started is not handed to the new
// backend.
void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

std::vector<AudioCall> SimpleAudioEngine::recordedCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied under the lock, so later calls do not change the caller's list.
    return calls_;
}

void SimpleAudioEngine::clearRecordedCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

} // namespace eng
