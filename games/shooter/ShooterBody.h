#pragma once
// The shooter itself ("shooter"): "my/btn/shooter.png" with two eyes that flash as a shot goes, and the
// small recoil along its aim before the shot takes off.

#include <functional>

namespace eng {
class Node;
class Sprite;
} // namespace eng

namespace tg {

class ShooterBody {
public:
    static constexpr const char* kNodeName = "shooter";
    static constexpr const char* kPicture = "my/btn/shooter.png";
    static constexpr float kRecoilDistance = 5;
    static constexpr float kRecoilHalfSeconds = 0.05f;
    static constexpr float kEyeFlashSeconds = 0.1f;

    // The shooter with its eyes shut, not yet on any layer.
    static eng::Sprite* make();
    // Each eye, by its name, as the shooter holds it.
    static void forEachEye(eng::Node* shooter, const std::function<void(eng::Node*)>& fn);
    // A shot goes along `aimDegrees`: the eyes flash and the shooter backs off and returns, then `then`.
    static void shoot(eng::Node* shooter, float aimDegrees, std::function<void()> then);
};

} // namespace tg
