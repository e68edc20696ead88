#include "games/zumu/ZumuHowTo.h"

namespace tg {

// Turn towards two greens in the chain, let go; the three vanish.
const HowToDemo& zumuHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/btn/shooter.png", 55, 35, 0.5f, 0.5f), prop("my/bubble/1/3.png", 55, 40, kSmall, kSmall),
         prop("my/bubble/1/5.png", 95, 115, kSmall, kSmall),
         prop("my/bubble/1/3.png", 129, 115, kSmall, kSmall),
         prop("my/bubble/1/3.png", 163, 115, kSmall, kSmall),
         prop("my/bubble/1/6.png", 197, 115, kSmall, kSmall)},
        {beat(120, 40, 0.4f, false), beat(146, 80, 0.5f, true), beat(146, 80, 0.12f, false),
         beat(200, 40, 0.35f, false, {change(1, 146, 92, kSmall, kSmall)}),
         beat(200, 40, 0.25f, false,
              {change(1, 146, 92, 0, 0), change(3, 129, 115, 0, 0), change(4, 163, 115, 0, 0)})}};
    return demo;
}

} // namespace tg
