#include "games/snake/SnakeHowTo.h"

namespace tg {

// Press the arrow; the snake goes and eats the candy.
const HowToDemo& snakeHowTo() {
    using namespace howto;
    static const HowToDemo demo{
        {prop("my/btn/snake.png", 50, 95), prop("my/bubble/2/5.png", 190, 95, 0.7f, 0.7f),
         prop("my/btn/right.png", 195, 22, 0.4f, 0.4f)},
        {beat(195, 60, 0.4f, false), beat(195, 22, 0.15f, true), beat(195, 22, 0.12f, false),
         beat(225, 60, 0.9f, false, {change(0, 170, 95)}),
         beat(225, 60, 0.15f, false, {change(1, 190, 95, 0, 0)})}};
    return demo;
}

} // namespace tg
