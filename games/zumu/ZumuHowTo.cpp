#include "games/zumu/ZumuHowTo.h"

#include "games/shooter/ShooterHowTo.h"

namespace tg {

// Turn towards two greens in the chain, let go; the three vanish.
const HowToDemo& zumuHowTo() {
    static const HowToDemo demo = shooterHowTo(
        {.shooterX = 55,
         .shooterY = 35,
         .shot = "my/bubble/1/3.png",
         .row = {"my/bubble/1/5.png", "my/bubble/1/3.png", "my/bubble/1/3.png", "my/bubble/1/6.png"},
         .rowX = 95,
         .rowY = 115,
         .startX = 120,
         .pressX = 146,
         .pressY = 80,
         .landX = 146,
         .landY = 92,
         .burst = {1, 2}});
    return demo;
}

} // namespace tg
