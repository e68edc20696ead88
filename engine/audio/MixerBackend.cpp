/*
 * Plays music and effects through SDL2_mixer from files loaded once and kept by name. The
 * constructor settles open_, and while that is false the play calls produce no sound. Each play
 * goes through music() or chunk(), which look in the cache, load the file if needed and note what
 * went wrong. failed_ bars a file from further tries, while missing_ only keeps its log line from
 * repeating.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/AssetPacks.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

MixerBackend::MixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGW("audio", "no audio device (%s); the game runs silent", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Stereo, with 1024 sample frames per buffer, about 23 ms at 44100 Hz. On failure the earlier
    // steps are undone here, because the destructor does nothing while open_ is false.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENG_LOGW("audio", "no audio device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kEffectChannels);
    open_ = true;
}

MixerBackend::~MixerBackend() {
    if (!open_) return;
    // Playback stops first, then the sounds are freed, and the device closes last. The music bytes
    // outlive Mix_FreeMusic(), since members are destroyed after this body.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, m] : musics_) Mix_FreeMusic(m.music);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::failed(const std::string& file, const char* what, const char* why) {
    // The insert succeeds only for a new name, which gives one log line per file.
    if (failed_.insert(file).second)
        ENG_LOGW("audio", "cannot play %s %s: %s; it stays silent", what, file.c_str(), why);
}

void MixerBackend::missing(const std::string& file, const char* what) {
    if (!missing_.insert(file).second) return;
    // Where a front end brings files in late (the web page), a file not here yet is no fault.
    if (AssetPacks::getInstance().fetches())
        ENG_LOGI("audio", "%s %s is not here yet; it sounds once it is", what, file.c_str());
    else
        ENG_LOGW("audio", "cannot play %s %s: the file is missing or empty; it stays silent", what,
                 file.c_str());
}

// The pointer returned leads into musics_ and holds until stopMusic(true) clears the map.
MixerBackend::Music* MixerBackend::music(const std::string& file) {
    if (!open_ || failed_.count(file)) return nullptr;
    auto it = musics_.find(file);
    if (it != musics_.end()) return &it->second;
    if (!FileUtils::getInstance().isFileExist(file)) {
        missing(file, "music");
        return nullptr;
    }
    Music m;
    m.bytes = FileUtils::getInstance().getDataFromFile(file);
    if (m.bytes.empty()) {
        missing(file, "music");
        return nullptr;
    }
    // The final 1 lets the mixer free the SDL_RWops, but not the bytes it reads from.
    m.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(m.bytes.data(), static_cast<int>(m.bytes.size())), 1);
    if (!m.music) {
        failed(file, "music", Mix_GetError());
        return nullptr;
    }
    // Moving the vector keeps its buffer at the same address, so the decoder's pointer stays valid
    // in the map.
    return &musics_.emplace(file, std::move(m)).first->second;
}

Mix_Chunk* MixerBackend::chunk(const std::string& file) {
    if (!open_ || failed_.count(file)) return nullptr;
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    if (!FileUtils::getInstance().isFileExist(file)) {
        missing(file, "effect");
        return nullptr;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(file);
    if (bytes.empty()) {
        missing(file, "effect");
        return nullptr;
    }
    // The chunk keeps its own decoded copy, so the bytes can go.
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!c) {
        failed(file, "effect", Mix_GetError());
        return nullptr;
    }
    chunks_[file] = c;
    return c;
}

void MixerBackend::preloadMusic(const std::string& file) { music(file); }

void MixerBackend::playMusic(const std::string& file, bool loop) {
    musicOn_ = true;
    if (Music* m = music(file)) {
        // For music, 1 means one play; for effects below, 0 does, as that counts extra loops. A
        // file that cannot start is also barred from later tries.
        if (Mix_PlayMusic(m->music, loop ? -1 : 1) != 0) failed(file, "music", Mix_GetError());
    }
}

void MixerBackend::stopMusic(bool releaseData) {
    musicOn_ = false;
    if (!open_) return;
    Mix_HaltMusic();
    if (releaseData) {
        // All loaded music goes, not just the current piece; a later play loads it again.
        for (auto& [name, m] : musics_) Mix_FreeMusic(m.music);
        musics_.clear();
    }
}

void MixerBackend::preloadEffect(const std::string& file) { chunk(file); }

unsigned MixerBackend::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    (void)pitch; // effects always play at their own pitch
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return 0; // every voice busy: this one is dropped
    // A channel keeps its volume between sounds, so it is set at each play. A gain of 0.5 gives 64
    // of 128.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Panning lowers only the far side: 0.5 gives 128 on the left and 255 on the right.
    float p = std::clamp(pan, -1.0f, 1.0f);
    if (p == 0)
        Mix_SetPanning(channel, 255, 255);
    else
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p))),
                       static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p))));
    // Channel 0 becomes id 1, as 0 means nothing plays. An id comes back when a later effect
    // reuses its channel.
    return static_cast<unsigned>(channel) + 1;
}

void MixerBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

// Leaves musicOn_ as it is, so paused music still counts as playing.
void MixerBackend::pauseAll() {
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerBackend::resumeAll() {
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

// Paused effects are counted too.
int MixerBackend::playingEffects() const { return open_ ? Mix_Playing(-1) : 0; }

} // namespace eng
