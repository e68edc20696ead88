/*
 * Builds the demo once, on the first call, and returns a reference to that same object on each
 * call.
 */
#include "games/template/TemplateHowTo.h"

namespace tg {

// Tap the lit cell.
const HowToDemo& templateHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/bubble/2/1.png", 90, 75), prop("my/bubble/2/1.png", 150, 75, 1, 1, 0, 0.5f, true)},
        {beat(60, 20, 0.5f, false), beat(90, 75, 0.15f, true),
         beat(90, 75, 0.15f, false, {change(0, 90, 75, 0, 0)})}};
    return demo;
}

} // namespace tg
