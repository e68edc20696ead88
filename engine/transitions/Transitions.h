#pragma once
// The 34 scene-change effects: the index table, the factory and the picture of each effect at a given
// progress. The picture is a list of quads cut from the outgoing and incoming scenes (each rendered whole
// into a texture of the frame size) plus black fills; the painter draws them in order.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

class Scene;
class TransitionScene;

enum class TransitionKind {
    ZoomFlipAroundVertical,
    CrossFade,
    FadeThroughBlack,
    FadeTilesTowardBottomLeft,
    FadeTilesDown,
    FadeTilesTowardTopRight,
    FadeTilesUp,
    FlipAngular,
    FlipAroundHorizontal,
    FlipAroundVertical,
    JumpZoom,
    MoveInFromBottom,
    MoveInFromLeft,
    MoveInFromTop,
    MoveInFromRight,
    PageTurnForward,
    ProgressHorizontal,
    ProgressCentreOut,
    ProgressEdgesIn,
    ProgressRadialCounterClockwise,
    ProgressRadialClockwise,
    ProgressVertical,
    RotateZoom,
    ShrinkGrow,
    SlideInFromBottom,
    SlideInFromLeft,
    SlideInFromRight,
    SlideInFromTop,
    SplitColumns,
    SplitRows,
    TurnOffTiles,
    ZoomFlipAngular,
    ZoomFlipAroundHorizontal,
};

inline constexpr int kTransitionTableSize = 34;

// Effect by index; every index outside 0..32 (33, larger ones and negatives) is the last row.
inline constexpr std::array<TransitionKind, kTransitionTableSize> kTransitionTable = {
    TransitionKind::ZoomFlipAroundVertical,
    TransitionKind::ZoomFlipAroundVertical,
    TransitionKind::CrossFade,
    TransitionKind::FadeThroughBlack,
    TransitionKind::FadeTilesTowardBottomLeft,
    TransitionKind::FadeTilesDown,
    TransitionKind::FadeTilesTowardTopRight,
    TransitionKind::FadeTilesUp,
    TransitionKind::FlipAngular,
    TransitionKind::FlipAroundHorizontal,
    TransitionKind::FlipAroundVertical,
    TransitionKind::JumpZoom,
    TransitionKind::MoveInFromBottom,
    TransitionKind::MoveInFromLeft,
    TransitionKind::MoveInFromTop,
    TransitionKind::MoveInFromRight,
    TransitionKind::PageTurnForward,
    TransitionKind::ProgressHorizontal,
    TransitionKind::ProgressCentreOut,
    TransitionKind::ProgressEdgesIn,
    TransitionKind::ProgressRadialCounterClockwise,
    TransitionKind::ProgressRadialClockwise,
    TransitionKind::ProgressVertical,
    TransitionKind::RotateZoom,
    TransitionKind::ShrinkGrow,
    TransitionKind::SlideInFromBottom,
    TransitionKind::SlideInFromLeft,
    TransitionKind::SlideInFromRight,
    TransitionKind::SlideInFromTop,
    TransitionKind::SplitColumns,
    TransitionKind::SplitRows,
    TransitionKind::TurnOffTiles,
    TransitionKind::ZoomFlipAngular,
    TransitionKind::ZoomFlipAroundHorizontal,
};

TransitionKind transitionKindFor(int index);
const char* transitionKindName(TransitionKind kind);

// A transition scene that shows `in` with the effect of table row `index` over `duration` seconds.
// Null if `in` is null.
TransitionScene* createTransition(int index, float duration, Scene* in);

enum class QuadSource { Out, In, Black };

// One textured quad. Corners run bottom-left, bottom-right, top-right, top-left of the source picture;
// positions are frame pixels and texture coordinates 0..1, both with the origin at the bottom left.
// A triangle repeats its last corner.
struct TransitionQuad {
    QuadSource source = QuadSource::Out;
    std::array<Vec2, 4> pos;
    std::array<Vec2, 4> uv;
    float alpha = 1; // opacity
    float shade = 1; // brightness (the back of a turned page is darker)
};

// The picture of `kind` at `progress` (0..1) on a frame of `frame` pixels, back to front. Nothing
// is left uncovered: effects that do not fill the frame start with a black fill.
std::vector<TransitionQuad> layoutTransition(TransitionKind kind, float progress, Size frame);

} // namespace eng
