/*
 * Supplies the demo as data: pictures with their starting places, then beats that change them.
 */
#include "games/tetris/TetrisHowTo.h"

namespace tg {

// The piece moves right over the gap and drops into it; the row clears.
const HowToDemo& tetrisHowTo() {
    using namespace howto;
    // Built on the first call and shared afterwards. A change's first number is a place in the
    // picture list: picture 0 goes from x 95 to 120, then to y 62, and pictures 0 to 3 end at
    // scale 0.
    static const HowToDemo demo{
        {prop("my/bubble/2/3.png", 95, 130, 0.5f, 0.5f), prop("my/bubble/2/1.png", 70, 62, 0.5f, 0.5f),
         prop("my/bubble/2/4.png", 95, 62, 0.5f, 0.5f), prop("my/bubble/2/5.png", 145, 62, 0.5f, 0.5f),
         prop("my/btn/right.png", 45, 22, -0.4f, 0.4f), prop("my/btn/xuan_zhuan.png", 120, 22, 0.4f, 0.4f),
         prop("my/btn/right.png", 195, 22, 0.4f, 0.4f)},
        {beat(195, 60, 0.5f, false), beat(195, 22, 0.2f, false),
         beat(195, 22, 0.15f, true, {change(0, 120, 130, 0.5f, 0.5f)}), beat(195, 22, 0.15f, false),
         beat(225, 90, 0.5f, false, {change(0, 120, 62, 0.5f, 0.5f)}),
         beat(225, 90, 0.3f, false,
              {change(0, 120, 62, 0, 0), change(1, 70, 62, 0, 0), change(2, 95, 62, 0, 0),
               change(3, 145, 62, 0, 0)})}};
    return demo;
}

} // namespace tg
