/*
 * Supplies the link game's how-to demo as fixed data, built on the first call and shared
 * afterwards.
 */
#include "games/link/LinkHowTo.h"

namespace tg {

// Two equal tiles, one tap each; they go.
const HowToDemo& linkHowTo() {
    using namespace howto;
    // The changes name props by index: 0 and 1 are the left frame and tile, 3 and 4 the right
    // ones. Reordering the props means renumbering the changes.
    static const HowToDemo demo{
        {prop("my/btn/link_k.png", 40, 80), prop("my/bubble/2/6.png", 40, 80, 0.9f, 0.9f),
         prop("my/bubble/2/2.png", 120, 80, 0.9f, 0.9f), prop("my/btn/link_k.png", 200, 80),
         prop("my/bubble/2/6.png", 200, 80, 0.9f, 0.9f)},
        {beat(40, 20, 0.5f, false), beat(40, 80, 0.12f, true), beat(40, 80, 0.12f, false),
         beat(200, 80, 0.6f, false), beat(200, 80, 0.12f, true),
         beat(200, 80, 0.12f, false,
              {change(0, 40, 80, 0, 0), change(1, 40, 80, 0, 0), change(3, 200, 80, 0, 0),
               change(4, 200, 80, 0, 0)})}};
    return demo;
}

} // namespace tg
