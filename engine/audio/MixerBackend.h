#pragma once
// Music and effects through SDL2_mixer. Without an audio device, or for a file that is missing or cannot
// be decoded, everything stays silent and one log line says why; the game never notices. A missing file
// is looked for again at its next play (the web page brings some in late).

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class MixerBackend : public AudioBackend {
public:
    static constexpr int kEffectChannels = 16;

    // Opens the default audio device.
    MixerBackend();
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    bool hasDevice() const { return open_; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    // True between a play and a stop, whether or not a device makes it audible.
    bool isMusicPlaying() const override { return musicOn_; }
    void preloadEffect(const std::string& file) override;
    // Returns 0 when nothing plays, else an id for the voice.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;

    // Effects sounding right now (for tests and tools).
    int playingEffects() const;

private:
    struct Music {
        std::vector<uint8_t> bytes; // the decoder streams from these while the music lives
        _Mix_Music* music = nullptr;
    };
    Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    void failed(const std::string& file, const char* what, const char* why);
    void missing(const std::string& file, const char* what);

    bool open_ = false;
    bool musicOn_ = false;
    std::map<std::string, Music> musics_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failed_;
    std::set<std::string> missing_; // reported once, looked for again
};

} // namespace eng
