/*
 * Holds the state that screens share and turns the stored sound switches into audio calls. Two
 * store flags, one for music and one for effects, gate playback: SetSoundAndMusic writes them and
 * PlaySoundAndMusic reads them back at each request, so no copy is kept here. Scene changes get
 * their transition from GetCJTX, and sprites turn grey or back by swapping their shader program.
 * initScreenGeometry must run before code that places things by g_viewSize or g_vStart, which
 * until then hold the bare design size and a zero offset.
 */
#include "app/AppGlobals.h"

#include <cstdlib>
#include <ctime>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/GLProgram.h"
#include "engine/core/UserDefault.h"
#include "engine/nodes/Sprite.h"
#include "engine/transitions/Transitions.h"
#include "engine/widgets/Scale9Sprite.h"

namespace tg {

eng::Size g_designSize{450, 800};
eng::Size g_viewSize{450, 800};
eng::Vec2 g_vStart{0, 0};

int g_ePlayType = 0;
int g_nLastPageIdx = 0;
int g_ePopType = 0;
int g_nQieHuanChangJing = 27;

namespace {
constexpr const char* kMusicFile = "my/sound/bg.mp3";
constexpr const char* kClickFile = "my/sound/btn.mp3";
constexpr const char* kHitFile = "my/sound/pz.mp3";
constexpr float kTransitionSeconds = 0.5f;
// Bounds the random pick to 0..33, so createTransition must accept each index in that range.
constexpr int kTransitionCount = 34;

// A key not yet stored reads as true, so music and effects are on until they are switched off.
bool storedBool(const char* key) { return eng::UserDefault::getInstance().getBoolForKey(key, true); }

// Built from the shader files once and shared by every grey sprite: a program of its own per sprite would
// be compiled at its first draw (a visible hitch on software GL each time a game deals its grey tiles) and
// break the sprites' batching. The renderer rebuilds it for a new context by itself.
std::shared_ptr<eng::GLProgram> grayProgram() {
    constexpr const char* kKey = "tg.gray";
    auto& cache = eng::GLProgramCache::getInstance();
    if (auto cached = cache.getGLProgram(kKey)) return cached;
    auto p = eng::GLProgram::createWithFilenames("my/shader/gray.vsh", "my/shader/gray.fsh");
    // Attribute locations take effect only at the next link, so the three bindings have to come
    // before link().
    p->bindAttribLocation(eng::GLProgram::ATTRIBUTE_NAME_POSITION, eng::GLProgram::VERTEX_ATTRIB_POSITION);
    p->bindAttribLocation(eng::GLProgram::ATTRIBUTE_NAME_COLOR, eng::GLProgram::VERTEX_ATTRIB_COLOR);
    p->bindAttribLocation(eng::GLProgram::ATTRIBUTE_NAME_TEX_COORD, eng::GLProgram::VERTEX_ATTRIB_TEX_COORD);
    if (p->link()) cache.addGLProgram(p, kKey); // a missing shader file is tried again next time
    p->updateUniforms();
    return p;
}

std::shared_ptr<eng::GLProgram> standardProgram() {
    return eng::GLProgramCache::getInstance().getGLProgram(
        eng::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}
} // namespace

std::string scoreKey(int gameIndex) { return "score_" + std::to_string(gameIndex); }
std::string howToKey(int gameIndex) { return "howto_" + std::to_string(gameIndex); }

void markHowToSeen() {
    auto& store = eng::UserDefault::getInstance();
    for (int g = 0; g < gameCount(); ++g) store.setBoolForKey(howToKey(g), true);
}
// The grid size gives each size a best of its own: game 7 at size 3 has the key "score_7_3".
std::string scoreKey(int gameIndex, int gridSize) {
    return "score_" + std::to_string(gameIndex) + "_" + std::to_string(gridSize);
}

void initScreenGeometry() {
    g_viewSize = eng::Director::getInstance()->getVisibleSize();
    // Half the surplus goes on each side: a visible size of 450 x 900 gives (0, 50).
    g_vStart = {(g_viewSize.width - g_designSize.width) / 2, (g_viewSize.height - g_designSize.height) / 2};
}

void InitSoundAndMusic() {
    auto* audio = eng::SimpleAudioEngine::getInstance();
    bool music = storedBool(kKeySoundBg);
    // Preloaded even when the switch is off, as the music can still be turned on later in the run.
    audio->preloadBackgroundMusic(kMusicFile);
    if (music) audio->playBackgroundMusic(kMusicFile, true);
    audio->preloadEffect(kClickFile);
    audio->preloadEffect(kHitFile);
}

void SetSoundAndMusic(bool on, bool music) {
    auto& store = eng::UserDefault::getInstance();
    // `music` picks the switch and `on` is its new value. The effects switch needs no audio call,
    // as it is read before each effect is played.
    if (!music) {
        store.setBoolForKey(kKeySoundOther, on);
        return;
    }
    store.setBoolForKey(kKeySoundBg, on);
    auto* audio = eng::SimpleAudioEngine::getInstance();
    if (on)
        audio->playBackgroundMusic(kMusicFile, true);
    else
        audio->stopBackgroundMusic(false); // keep the data loaded
}

void PlaySoundAndMusic(int type) {
    auto* audio = eng::SimpleAudioEngine::getInstance();
    switch (type) {
    case kSoundMusic:
        if (storedBool(kKeySoundBg)) audio->playBackgroundMusic(kMusicFile, true);
        break;
    case kSoundClick:
        if (storedBool(kKeySoundOther)) audio->playEffect(kClickFile, false, 1.0f, 0.0f, 1.0f);
        break;
    case kSoundHit:
        if (storedBool(kKeySoundOther)) audio->playEffect(kHitFile, false, 1.0f, 0.0f, 1.0f);
        break;
    default: break;
    }
}

eng::TransitionScene* GetCJTX(eng::Scene* scene, int index) {
    if (index == -1) {
        // Seeded at every pick, as the effect is chosen from the clock.
        srand48(static_cast<long>(std::time(nullptr)));
        // lrand48 is never negative, so the remainder is an index from 0 to 33.
        index = static_cast<int>(lrand48() % kTransitionCount);
    }
    return eng::createTransition(index, kTransitionSeconds, scene);
}

void Normal2Gray(eng::Sprite* sprite) {
    if (sprite) sprite->setGLProgram(grayProgram());
}
void Gray2Normal(eng::Sprite* sprite) {
    if (sprite) sprite->setGLProgram(standardProgram());
}
void Normal2Gray(eng::Scale9Sprite* sprite) {
    if (sprite) sprite->setGLProgram(grayProgram());
}
void Gray2Normal(eng::Scale9Sprite* sprite) {
    if (sprite) sprite->setGLProgram(standardProgram());
}

} // namespace tg
