#pragma once
// The program's own texts in one place: the result dialog's lines, the reasons a game ends, the how-to
// cards and the best under the game select's tiles. Plain data: no engine include.

#include "app/GameTable.h"

namespace tg {

// Why a game ended, as the result dialog says it.
enum class EndReason {
    None,
    TimeUp,
    HitWall,
    HitSelf,
    StackTop,
    ChainHole,
    StickMissed,
    BubblesLine,
    PairsLinked,
    PictureWhole,
    BallsPotted,
    FieldFull,
};

inline constexpr const char* kReasonTexts[] = {
    "",
    "Time up",
    "Hit the wall",
    "Ran into its own tail",
    "The stack reached the top",
    "The chain reached the hole",
    "The stick missed",
    "The bubbles reached the bottom",
    "Every pair linked",
    "The picture is whole",
    "Every ball potted",
    "The snake fills the field",
};
static_assert(sizeof kReasonTexts / sizeof kReasonTexts[0] == static_cast<int>(EndReason::FieldFull) + 1,
              "one text a reason");

inline const char* reasonText(EndReason reason) { return kReasonTexts[static_cast<int>(reason)]; }

// printf formats; a best that does not exist yet shows as kNoBestText.
inline constexpr const char* kScoreLineFormat = "Score %d";
inline constexpr const char* kTimeLineFormat = "Time %d s";
inline constexpr const char* kBestLineFormat = "Best %s";
inline constexpr const char* kBestTimeFormat = "%d s";
inline constexpr const char* kBestGridTimeFormat = "%d s (%dx%d)";
inline constexpr const char* kNoBestText = "-";
inline constexpr const char* kNewBestText = "New best!";
inline constexpr const char* kHowToStartText = "Play";

// The how-to card of each game: its lines (two to four; empty ones are not shown).
struct HowToText {
    const char* lines[4];
};
// clang-format off
inline constexpr HowToText kHowToTexts[kGameCount] = {
    {{"Swap two neighbouring candies", "to line up three or more.", "Tap one and then the other, or drag.",
      "Score before the bar fills."}},
    {{"Fill whole rows to clear them.", "The arrows move, the middle turns,", "the bottom one drops.",
      "Keep the stack below the top."}},
    {{"Tap two equal tiles to link them", "by a path of at most three lines.", "Clear the board as fast as you can."}},
    {{"Touch above the shooter to aim,", "let go to shoot; tap it to swap.", "Three of a colour burst.",
      "Keep the bubbles off the bottom row."}},
    {{"Touch to turn the shooter,", "let go to shoot; tap it to swap.", "Three of a colour vanish.",
      "Stop the chain before the hole."}},
    {{"Draw through neighbouring equal", "candies, in any of eight ways.", "Longer chains score more.",
      "Score before the bar fills."}},
    {{"Steer with the arrow buttons.", "Eat candies to grow and score.", "Keep off the walls and your tail."}},
    {{"Tap a tile beside the gap", "to slide it there.", "Put the picture back together",
      "as fast as you can."}},
    {{"Hold to grow the stick,", "let go to lay it down.", "It must reach the next pillar."}},
    {{"Touch the table to aim the cue.", "Hold shoot to charge, let go to strike.", "Pot every ball against the clock."}},
};
// clang-format on

} // namespace tg
