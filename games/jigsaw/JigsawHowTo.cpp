#include "games/jigsaw/JigsawHowTo.h"

namespace tg {

// Tap the tile beside the gap; it slides in.
const HowToDemo& jigsawHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/btn/link_k.png", 60, 80, 1.05f, 1.05f), prop("my/bubble/2/7.png", 60, 80),
         prop("my/btn/link_k.png", 120, 80, 1.05f, 1.05f), prop("my/bubble/2/8.png", 120, 80)},
        {beat(120, 20, 0.5f, false), beat(120, 80, 0.15f, true), beat(120, 80, 0.12f, false),
         beat(200, 30, 0.35f, false, {change(2, 180, 80, 1.05f, 1.05f), change(3, 180, 80)})}};
    return demo;
}

} // namespace tg
