#include "games/match/MatchHowTo.h"

namespace tg {

// Swap the odd candy out of a row of four; three of a kind go.
const HowToDemo& matchHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/bubble/2/1.png", 30, 75), prop("my/bubble/2/2.png", 90, 75),
         prop("my/bubble/2/1.png", 150, 75), prop("my/bubble/2/1.png", 210, 75)},
        {beat(30, 20, 0.5f, false), beat(30, 75, 0.15f, true),
         beat(90, 75, 0.35f, true, {change(0, 90, 75), change(1, 30, 75)}), beat(90, 75, 0.15f, false),
         beat(150, 20, 0.4f, false,
              {change(0, 90, 75, 0, 0), change(2, 150, 75, 0, 0), change(3, 210, 75, 0, 0)})}};
    return demo;
}

} // namespace tg
