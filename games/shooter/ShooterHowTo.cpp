#include "games/shooter/ShooterHowTo.h"

namespace tg {

namespace {
constexpr float kRowStep = 34;   // neighbouring balls of the row
constexpr float kShotAbove = 5;  // the loaded ball sits this far up on the shooter
constexpr float kRestY = 40;     // the fingertip's rest height
constexpr int kFirstRowProp = 2; // props: shooter, shot, then the row
} // namespace

HowToDemo shooterHowTo(const ShooterHowToPlan& p) {
    using namespace howto;
    HowToDemo demo;
    demo.props.push_back(prop("my/btn/shooter.png", p.shooterX, p.shooterY, 0.5f, 0.5f));
    demo.props.push_back(prop(p.shot, p.shooterX, p.shooterY + kShotAbove, kSmall, kSmall));
    for (int i = 0; i < 4; ++i)
        demo.props.push_back(
            prop(p.row[i], p.rowX + kRowStep * static_cast<float>(i), p.rowY, kSmall, kSmall));
    const auto rowBall = [&](int i) { return demo.props[kFirstRowProp + i]; };
    demo.beats = {beat(p.startX, kRestY, 0.4f, false), beat(p.pressX, p.pressY, 0.5f, true),
                  beat(p.pressX, p.pressY, 0.12f, false),
                  beat(200, kRestY, 0.35f, false, {change(1, p.landX, p.landY, kSmall, kSmall)}),
                  beat(200, kRestY, 0.25f, false,
                       {change(1, p.landX, p.landY, 0, 0),
                        change(kFirstRowProp + p.burst[0], rowBall(p.burst[0]).x, p.rowY, 0, 0),
                        change(kFirstRowProp + p.burst[1], rowBall(p.burst[1]).x, p.rowY, 0, 0)})};
    return demo;
}

} // namespace tg
