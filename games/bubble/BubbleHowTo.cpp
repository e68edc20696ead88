#include "games/bubble/BubbleHowTo.h"

#include "games/shooter/ShooterHowTo.h"

namespace tg {

// Aim at the pair of reds, let go; the three burst.
const HowToDemo& bubbleHowTo() {
    static const HowToDemo demo = shooterHowTo(
        {.shooterX = 150,
         .shooterY = 25,
         .shot = "my/bubble/1/2.png",
         .row = {"my/bubble/1/2.png", "my/bubble/1/2.png", "my/bubble/1/4.png", "my/bubble/1/1.png"},
         .rowX = 60,
         .rowY = 130,
         .startX = 200,
         .pressX = 110,
         .pressY = 90,
         .landX = 77,
         .landY = 101,
         .burst = {0, 1}});
    return demo;
}

} // namespace tg
