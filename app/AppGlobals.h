#pragma once
// The services every screen shares: screen geometry, the screens' shared state, the game table, the
// sounds and their two switches, the scene-transition chooser and the grey shader switch.

#include <string>

#include "app/GameRow.h"
#include "engine/core/Geometry.h"

namespace eng {
class Scene;
class Sprite;
class Scale9Sprite;
class TransitionScene;
} // namespace eng

namespace tg {

// Screen geometry, written once at launch before the first scene exists.
extern eng::Size g_designSize; // 450 x 800
extern eng::Size g_viewSize;   // visible size in design units, at least the design size
extern eng::Vec2 g_vStart;     // bottom-left corner of the design rectangle centred in the visible area

// Shared state between screens.
extern int g_ePlayType;         // game index chosen on the game select
extern int g_nLastPageIdx;      // page of the game select shown last
extern int g_ePopType;          // kind of dialog built next (see CPopDlg)
extern int g_nQieHuanChangJing; // transition effect of forward scene changes ("switch scene"); backward use
                                // one below
// g_szGameName and g_szRankKey, the game table's names and leaderboard ids: app/GameRow.h.

enum eSoundType { kSoundMusic = 0, kSoundClick = 1, kSoundHit = 2 };

// Store keys.
constexpr const char* kKeySoundBg = "key_sound_bg";
constexpr const char* kKeySoundOther = "key_sound_other";
// "score_%d" for a game index; "score_%d_%d" for the picture puzzle and a grid size.
std::string scoreKey(int gameIndex);
std::string scoreKey(int gameIndex, int gridSize);
// "howto_%d": true once the game's how-to card has been shown.
std::string howToKey(int gameIndex);
// Marks every game's how-to card as shown: scripted and tested runs start in the game itself.
void markHowToSeen();

void InitSoundAndMusic();
void SetSoundAndMusic(bool on, bool music);
void PlaySoundAndMusic(int type);

// A 0.5 s transition showing `scene` with effect `index`; -1 picks one at random.
eng::TransitionScene* GetCJTX(eng::Scene* scene, int index);

// Grey look of a switched-off button, and back. Null does nothing.
void Normal2Gray(eng::Sprite* sprite);
void Gray2Normal(eng::Sprite* sprite);
void Normal2Gray(eng::Scale9Sprite* sprite);
void Gray2Normal(eng::Scale9Sprite* sprite);

// Computes the geometry globals from the director's visible size.
void initScreenGeometry();

} // namespace tg
