/*
 * Builds the stick game's demo once, on the first call: four pictures, then timed beats that
 * change them.
 */
#include "games/stick/StickHowTo.h"

namespace tg {

// Hold, the stick grows; let go, it falls onto the next pillar and the walker crosses.
const HowToDemo& stickHowTo() {
    using namespace howto;
    // The first number in change() picks a prop, counted from 0, so the order of the props
    // matters: 2 is the thin line, stretched from 0.005 to 0.27 and then turned from -90 to 0; 3
    // is the picture that crosses to x 165.
    static const HowToDemo demo{{prop("my/btn/line.png", 30, 0, 0.16f, 10, -90, 0, true),
                                 prop("my/btn/line.png", 170, 0, 0.16f, 10, -90, 0, true),
                                 prop("my/btn/line.png", 50, 74, 0.005f, 1, -90, 0, true),
                                 prop("my/btn/snake.png", 38, 84, 0.5f, 0.5f)},
                                {beat(150, 120, 0.4f, false), beat(150, 120, 0.1f, true),
                                 beat(150, 120, 0.8f, true, {change(2, 50, 74, 0.27f, 1, -90)}),
                                 beat(150, 120, 0.12f, false),
                                 beat(200, 130, 0.3f, false, {change(2, 50, 74, 0.27f, 1, 0)}),
                                 beat(200, 130, 0.6f, false, {change(3, 165, 84, 0.5f, 0.5f)})}};
    return demo;
}

} // namespace tg
