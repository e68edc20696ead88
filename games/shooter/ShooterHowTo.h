#pragma once
// The how-to picture both shooters share: the fingertip turns the shooter towards a row of four balls,
// lets go, the shot flies into the row and it bursts with the two of its colour it lands beside.

#include <array>

#include "ui/HowToDemo.h"

namespace tg {

struct ShooterHowToPlan {
    float shooterX = 0, shooterY = 0;
    const char* shot = nullptr;       // the loaded ball's picture
    std::array<const char*, 4> row{}; // the target row, left to right
    float rowX = 0, rowY = 0;         // the row's first ball
    float startX = 0;                 // the fingertip's rest, beside the shooter
    float pressX = 0, pressY = 0;     // where the fingertip aims
    float landX = 0, landY = 0;       // where the shot comes to rest
    std::array<int, 2> burst{};       // the row's two balls (0 to 3) that burst with the shot
};

HowToDemo shooterHowTo(const ShooterHowToPlan& plan);

} // namespace tg
