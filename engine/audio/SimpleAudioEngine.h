#pragma once
// Background music and sound effects. Every call is recorded (tools and tests read the record); a backend,
// when one is installed, plays them. The headless runtime has none, so it is silent.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

struct AudioCall {
    std::string op;   // "preload", "play", "stop", "pause" or "resume"
    std::string kind; // "music" or "effect"; "all" for a pause or resume of every sound
    std::string file; // empty for a stop of every effect or of the music
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    // Everything sounding falls silent where it is, and goes on from there (the application hidden).
    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Stops the music; its data stays loaded unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void preloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    void stopAllEffects();
    // While the application is hidden: every sound holds and goes on at resumeAll().
    void pauseAll();
    void resumeAll();
    bool isPaused() const { return paused_; }

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    std::vector<AudioCall> recordedCalls() const;
    void clearRecordedCalls();

private:
    void record(const char* op, const char* kind, const std::string& file);

    mutable std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioCall> calls_;
    bool musicPlaying_ = false; // what the record says, when there is no backend
    bool paused_ = false;
    unsigned nextEffectId_ = 1;
};

} // namespace eng
