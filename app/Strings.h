#pragma once
// The program's own texts in one place: the result dialog's lines, the reasons a game ends, the how-to
// cards and the best under the game select's tiles. Plain data: no engine include.

#include "app/GameRow.h"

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

// The how-to card of each game: its lines (two to four; empty ones are not shown). The texts are rows
// beside the game table (app/GameTable.h).
struct HowToText {
    const char* lines[4];
};
const HowToText& howToText(int gameIndex);

} // namespace tg
