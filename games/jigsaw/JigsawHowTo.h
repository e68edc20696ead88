#pragma once
// Jigsaw's picture on its how-to card (ui/HowToDemo.h), installed with its scene factory.

#include "ui/HowToDemo.h"

namespace tg {

const HowToDemo& jigsawHowTo();

} // namespace tg
