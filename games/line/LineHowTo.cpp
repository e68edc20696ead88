/*
 * Holds the line game's how-to demonstration as one constant table, built on the first call and
 * returned by reference.
 */
#include "games/line/LineHowTo.h"

namespace tg {

// Draw through three equal candies; they go.
const HowToDemo& lineHowTo() {
    using namespace howto;
    // The changes name props by index: 0 to 2 are the three equal candies, scaled to nothing where
    // they stand.
    static const HowToDemo demo{
        {prop("my/bubble/2/4.png", 50, 45), prop("my/bubble/2/4.png", 110, 100),
         prop("my/bubble/2/4.png", 170, 45), prop("my/bubble/2/1.png", 50, 105),
         prop("my/bubble/2/3.png", 110, 45), prop("my/bubble/2/2.png", 170, 105),
         prop("my/bubble/2/6.png", 225, 75)},
        {beat(30, 10, 0.4f, false), beat(50, 45, 0.15f, true), beat(110, 100, 0.35f, true),
         beat(170, 45, 0.35f, true),
         beat(170, 45, 0.12f, false,
              {change(0, 50, 45, 0, 0), change(1, 110, 100, 0, 0), change(2, 170, 45, 0, 0)})}};
    return demo;
}

} // namespace tg
