#include "games/bubble/BubbleHowTo.h"

namespace tg {

// Aim at the pair of reds, let go; the three burst.
const HowToDemo& bubbleHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/btn/shooter.png", 150, 25, 0.5f, 0.5f), prop("my/bubble/1/2.png", 150, 30, kSmall, kSmall),
         prop("my/bubble/1/2.png", 60, 130, kSmall, kSmall),
         prop("my/bubble/1/2.png", 94, 130, kSmall, kSmall),
         prop("my/bubble/1/4.png", 128, 130, kSmall, kSmall),
         prop("my/bubble/1/1.png", 162, 130, kSmall, kSmall)},
        {beat(200, 40, 0.4f, false), beat(110, 90, 0.5f, true), beat(110, 90, 0.12f, false),
         beat(200, 40, 0.35f, false, {change(1, 77, 101, kSmall, kSmall)}),
         beat(200, 40, 0.25f, false,
              {change(1, 77, 101, 0, 0), change(2, 60, 130, 0, 0), change(3, 94, 130, 0, 0)})}};
    return demo;
}

} // namespace tg
