#pragma once
// The marble chain game: a chain of coloured marbles rolls along a track towards the hole; the shooter in
// the middle turns towards the touch and shoots on release, a release on it swaps the loaded and the next
// marble. A shot that meets the chain goes in beside the marble it hit; three or more of one colour
// together vanish and the chain closes up behind them. A marble reaching the hole ends the game.
//
// Moves (applyMove, the driver's `play`): "aim A", "fire A" and "swap", A in degrees from straight up,
// clockwise, -90 to 270 (see games/zumu/model/ZumuShot.h).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "games/shooter/AimGuide.h"
#include "games/shooter/ShooterBalls.h"
#include "games/shooter/ShooterBody.h"
#include "games/shooter/ShooterTouches.h"
#include "games/shooter/ShotTrail.h"
#include "games/shooter/model/ShotPath.h"
#include "games/zumu/model/ZumuChain.h"
#include "games/zumu/model/ZumuShot.h"
#include "games/zumu/model/ZumuTrack.h"
#include "ui/CLevelFrame.h"
#include "ui/StarBurst.h"

namespace eng {
class MotionStreak;
class PhysicsContact;
class Sprite;
class Touch;
} // namespace eng

namespace tg {

class CZumuLevel : public CLevelFrame {
public:
    static constexpr const char* kTrackFile = "my/data/data";
    static constexpr float kShotSpeed = 900;           // units per second
    static constexpr float kAnimationInterval = 0.05f; // push and pull-back frames
    static constexpr float kRemoveSeconds = 0.5f;
    static constexpr float kSwapHalfSeconds = 0.08f;
    static constexpr float kRecoilHalfSeconds = ShooterBody::kRecoilHalfSeconds;
    static constexpr float kRecoilDistance = ShooterBody::kRecoilDistance;
    static constexpr float kNextScale = 0.6f;
    static constexpr float kShooterHeight = 300; // above the design area's bottom

    static eng::Scene* createScene();
    static CZumuLevel* create();

    CZumuLevel();
    std::string getClassName() const override { return "CZumuLevel"; }

    // Touches, in the layer's coordinates.
    void touchBegan(const eng::Vec2& p);
    void touchMoved(const eng::Vec2& p);
    void touchEnded(const eng::Vec2& p);

    // The chain, or null when the track could not be read (the game does not start then).
    const ZumuChain* chain() const { return chain_.get(); }
    const ZumuShooter& shooter() const { return shooter_; }
    // Track point i in the layer's coordinates (clamped to the track).
    eng::Vec2 pathPoint(int i) const;
    const std::vector<eng::Vec2>& path() const { return path_; }
    eng::Sprite* marbleSprite(int id) const;
    // Where a marble's picture is shown now (between two chain steps it rolls on evenly); its node, and
    // the body shots meet, stay at the chain's point.
    eng::Vec2 shownPosition(int id) const;
    const std::map<int, eng::Sprite*>& marbleSprites() const { return marbleSprites_; }
    // The picture of a colour of the active list.
    std::string colourPicture(int colour) const;
    size_t trailCount() const { return trails_.size(); }
    size_t burstCount() const { return bursts_.size(); }
    // What a shot meets on its way (the chain as it stands now), and where one fired now would go.
    ShotField shotField() const;
    ShotPath aimPath() const;
    const AimGuide& aimGuide() const { return guide_; }

    void UpdateFaShe(float dt); // "launch": the push while a slot opens
    void UpdateDes(float dt);   // "destroy": the pull-back while a gap closes
    void CheckDestroy(eng::Sprite* shot, int x, int colour);
    void ShowLizi(const eng::Vec2& pos); // "particles": a star burst

protected:
    eng::Scene* createSameScene() override { return createScene(); }
    bool buildGame() override;
    void gameTick(float dt) override;
    void gameKey(int keyCode) override;
    bool applyMove(std::string_view move) override;
    void gamePaused() override;
    // The track's bytes; tests give other tracks.
    virtual std::vector<uint8_t> readTrack() const;
    // The chain the game starts with: one marble at point 0. Tests lay out others.
    virtual void layChain();
    // A marble of `colour` at track index `index`, as laid out.
    int placeChainMarble(int colour, int index);
    // The colours of the loaded and the next marble.
    void setShooterColours(int loaded, int next);

private:
    void CreateFaShe();                                    // "launch": the loaded and the next marble
    void CreateBianK();                                    // "border": side walls and kill zones
    void ConvertPoint();                                   // the track into the layer's coordinates
    void CreateShooter(eng::Sprite* loaded);               // the loaded marble becomes a flying shot
    eng::MotionStreak* CreateTuoWei(const eng::Vec2& pos); // "trail"
    void onUpdate(float dt);                               // trails follow their shots
    bool onContactBegin(eng::PhysicsContact& contact);
    void showTrackError(const std::string& why);

    eng::Node* shooterNode() const;
    void updateAids(float dt);                // the aim guide and the next marble's place
    bool onShooter(const eng::Vec2& p) const; // on the shooter or on the next marble
    void aimAt(const eng::Vec2& p);
    void releaseAt(const eng::Vec2& p); // off the shooter: turns there and fires when it may
    void setAim(float degrees);
    bool swap();
    bool fire();
    bool canFire() const;
    eng::Sprite* makeMarble(int colour, float scale, int category, int contactTest);
    void addChainSprite(int id);
    void syncMarbles();
    void showMarbles();
    eng::Vec2 shownPathPoint(float index) const; // between two track points
    void groupChainByColour();
    void hitChain(eng::Sprite* shot, int hitId);
    void commitSlot(eng::Sprite* shot);
    void removeRun(const std::vector<int>& run, eng::Sprite* shot);
    void finishRemoval(eng::Sprite* shot);

    std::unique_ptr<ZumuChain> chain_;
    std::vector<TrackPoint> track_;             // as read, design coordinates
    std::vector<eng::Vec2> path_;               // layer coordinates
    std::map<int, eng::Sprite*> marbleSprites_; // marble id -> sprite (children of the layer)
    std::map<eng::Node*, int> marbleIds_;       // and back
    ShotTrails trails_;                         // flying shot -> its trail
    StarBurstPool bursts_;
    ZumuShooter shooter_;
    eng::Vec2 shooterAt_; // where the shooter rests
    float marbleRadius_ = 0;
    AimGuide guide_;
    ShooterTouches touches_;
    ShooterBalls balls_; // the loaded and the next marble
};

} // namespace tg
