#include "games/billiard/BilliardHowTo.h"

namespace tg {

// Touch the table to aim, strike; the ball drops into the pocket.
const HowToDemo& billiardHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/bubble/2/9.png", 150, 90, kSmall, kSmall),
         prop("my/btn/bai_qiu.png", 70, 50, kSmall, kSmall), prop("my/btn/link_k.png", 215, 125, 0.7f, 0.7f)},
        {beat(120, 20, 0.4f, false), beat(170, 110, 0.5f, true), beat(170, 110, 0.12f, false),
         beat(40, 20, 0.3f, false, {change(1, 125, 78, kSmall, kSmall)}),
         beat(40, 20, 0.45f, false,
              {change(0, 215, 125, kSmall, kSmall), change(1, 110, 70, kSmall, kSmall)}),
         beat(40, 20, 0.2f, false, {change(0, 215, 125, 0, 0)})}};
    return demo;
}

} // namespace tg
