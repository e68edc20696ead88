/*
 * Turns an effect, a progress value and a frame size into a list of textured quads, without
 * touching the renderer. layoutTransition checks its input and picks a helper, which appends quads
 * in drawing order: later ones cover earlier ones, so most effects begin with a full-frame
 * background. Positions are frame pixels with y pointing up, and texture coordinates are fractions
 * of the frame. Nothing is remembered between calls, so the same arguments give the same list.
 */
#include "engine/transitions/Transitions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/nodes/TransitionScene.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
// Tile effects cut the frame into this many columns; rows follow the aspect.
constexpr int kTileColumns = 12;
// Part of the duration one tile takes to vanish in the sweeping tile fades.
constexpr float kTileFadeShare = 0.3f;
// Eye distance of the flips' perspective, in frame heights.
constexpr float kEyeDistance = 2.0f;
// A flip is drawn as 12 x 12 cells, 144 quads a frame; more cells bend the picture more smoothly
// at a higher cost.
constexpr int kFlipGrid = 12;
// Must not be zero, because the xorshift in nextRandom would then return zero for ever. Another
// value gives another tile order.
constexpr uint32_t kTurnOffSeed = 0x2545F491u;

using Quads = std::vector<TransitionQuad>;

// Both sides must be positive, since the helpers divide by them; layoutTransition checks this
// before building one.
struct Frame {
    float w, h;
    Vec2 centre() const { return {w / 2, h / 2}; }
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Slow at both ends: 0.25 gives about 0.15, 0.5 gives 0.5.
float easeInOutSine(float t) { return 0.5f - 0.5f * std::cos(kPi * t); }
// Fast at first, then slowing: 0.5 already gives 0.75.
float easeOutQuad(float t) { return 1 - (1 - t) * (1 - t); }

// The part `r` (frame pixels) of a source, drawn at `dest`.
TransitionQuad cut(QuadSource src, const Frame& f, const Rect& r, const Rect& dest, float alpha = 1) {
    TransitionQuad q;
    q.source = src;
    // Corners run bottom left, bottom right, top right, top left, and uv follows the same order.
    // The painter's triangles and the mirroring in pageTurn rely on it.
    q.pos = {Vec2(dest.getMinX(), dest.getMinY()), Vec2(dest.getMaxX(), dest.getMinY()),
             Vec2(dest.getMaxX(), dest.getMaxY()), Vec2(dest.getMinX(), dest.getMaxY())};
    q.uv = {Vec2(r.getMinX() / f.w, r.getMinY() / f.h), Vec2(r.getMaxX() / f.w, r.getMinY() / f.h),
            Vec2(r.getMaxX() / f.w, r.getMaxY() / f.h), Vec2(r.getMinX() / f.w, r.getMaxY() / f.h)};
    q.alpha = alpha;
    return q;
}

TransitionQuad whole(QuadSource src, const Frame& f, float alpha = 1) {
    Rect all(0, 0, f.w, f.h);
    return cut(src, f, all, all, alpha);
}

TransitionQuad shifted(QuadSource src, const Frame& f, Vec2 offset) {
    return cut(src, f, Rect(0, 0, f.w, f.h), Rect(offset.x, offset.y, f.w, f.h));
}

// The whole source scaled by `scale` about `anchor` (frame pixels), turned by `degrees` counter-clockwise,
// then moved by `offset`.
TransitionQuad placed(QuadSource src, const Frame& f, float scale, float degrees, Vec2 anchor,
                      Vec2 offset = {}) {
    TransitionQuad q = whole(src, f);
    float rad = degrees * kPi / 180;
    // Scaling comes before turning and both keep the anchor fixed; only the offset moves it. At
    // scale 0 all four corners meet in the anchor and the quad vanishes.
    for (Vec2& p : q.pos) p = (anchor + (p - anchor) * scale).rotateByAngle(anchor, rad) + offset;
    return q;
}

// The whole source turned by `degrees` about an axis in the frame's plane through its centre (`axis`
// a unit vector), zoomed by `zoom` and seen in perspective. A grid keeps the texture close to true.
void flipped(Quads& out, QuadSource src, const Frame& f, Vec2 axis, float degrees, float zoom) {
    float rad = degrees * kPi / 180, c = std::cos(rad), s = std::sin(rad);
    // The eye stands twice the longer side away. A corner can come forward by at most half the
    // diagonal, about 0.71 of that side, so with zoom up to 1 the divisor below stays positive.
    float eye = kEyeDistance * std::max(f.w, f.h);
    Vec2 mid = f.centre();
    auto project = [&](Vec2 uv) {
        Vec2 d = Vec2(uv.x * f.w, uv.y * f.h) - mid;
        // Rodrigues' rotation formula for a point in the plane: the part along the axis stays, the
        // rest turns, and z is the height gained towards the eye. In an 800 x 600 frame turned 60
        // degrees about the vertical axis, the right edge's middle (400 from the centre) gets x
        // 200, z -346 and k 0.82, landing 164 right of the centre; the left edge's middle comes
        // nearer and lands 255 left of it.
        float along = axis.dot(d) * (1 - c);
        float x = d.x * c + axis.x * along, y = d.y * c + axis.y * along;
        float z = (axis.x * d.y - axis.y * d.x) * s;
        float k = eye / (eye - z * zoom);
        return mid + Vec2(x, y) * (zoom * k);
    };
    for (int j = 0; j < kFlipGrid; ++j)
        for (int i = 0; i < kFlipGrid; ++i) {
            TransitionQuad q;
            q.source = src;
            // Neighbouring cells compute their shared corners from equal fractions, so the
            // projected cells meet without cracks.
            float u0 = float(i) / kFlipGrid, u1 = float(i + 1) / kFlipGrid;
            float v0 = float(j) / kFlipGrid, v1 = float(j + 1) / kFlipGrid;
            q.uv = {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)};
            for (int k = 0; k < 4; ++k) q.pos[k] = project(q.uv[k]);
            out.push_back(q);
        }
}

// First half: the old scene turns away (0 to 90 degrees); second half: the new one turns in (-90 to 0).
void flip(Quads& out, const Frame& f, float p, Vec2 axis, bool zoom) {
    out.push_back(whole(QuadSource::Black, f));
    // Zoom falls from 1 to 0.5 at the middle and rises again; progress 0.25 gives 0.75.
    float z = zoom ? 1 - 0.5f * (1 - std::fabs(1 - 2 * p)) : 1;
    // The sources change places when the picture stands edge on and has no width, which hides the
    // swap. Progress 0.25 turns the old scene by 45 degrees, 0.75 shows the new one at -45.
    if (p < 0.5f)
        flipped(out, QuadSource::Out, f, axis, 180 * p, z);
    else
        flipped(out, QuadSource::In, f, axis, -90 + 180 * (p - 0.5f), z);
}

struct TileGrid {
    int cols, rows;
    float tw, th;
};

TileGrid tiles(const Frame& f) {
    // Rounding keeps tiles nearly square: 1280 x 720 gives 6.75, so 7 rows of about 107 x 103
    // pixels. A very wide frame still gets one row.
    int rows = std::max(1, static_cast<int>(std::lround(kTileColumns * f.h / f.w)));
    return {kTileColumns, rows, f.w / kTileColumns, f.h / rows};
}

Rect tileRect(const TileGrid& g, int i, int j) { return Rect(i * g.tw, j * g.th, g.tw, g.th); }

// Tiles of the old scene shrink away one after the other; `order` gives each tile its start, 0..1.
template <class Order> void tileFade(Quads& out, const Frame& f, float p, Order order) {
    out.push_back(whole(QuadSource::In, f));
    TileGrid g = tiles(f);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.cols; ++i) {
            float u = (i + 0.5f) / g.cols, v = (j + 0.5f) / g.rows;
            // Starts are squeezed into the first 0.7 of the run, so that even a tile of order 1
            // has its full 0.3 to vanish. Order 0.5 starts at 0.35 and is at half size at progress
            // 0.5.
            float start = order(u, v) * (1 - kTileFadeShare);
            float scale = 1 - clamp01((p - start) / kTileFadeShare);
            if (scale <= 0) continue;
            Rect r = tileRect(g, i, j);
            Vec2 c(r.getMidX(), r.getMidY());
            Size sz = r.size * scale;
            // The source stays the full tile while its destination shrinks about the tile's
            // centre, so the picture shrinks instead of being cropped.
            out.push_back(cut(QuadSource::Out, f, r,
                              Rect(c.x - sz.width / 2, c.y - sz.height / 2, sz.width, sz.height)));
        }
}

// One xorshift step; the state is updated in place and is also the result.
uint32_t nextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void turnOffTiles(Quads& out, const Frame& f, float p) {
    out.push_back(whole(QuadSource::In, f));
    TileGrid g = tiles(f);
    int n = g.cols * g.rows;
    // A fixed order, so that a run can be replayed picture for picture.
    std::vector<int> rank(n);
    std::iota(rank.begin(), rank.end(), 0);
    // The generator restarts at each call, so every frame of a run computes the same ranks. With a
    // running state, tiles would flicker on and off.
    uint32_t state = kTurnOffSeed;
    // Fisher-Yates shuffle: each place swaps with one at or below it, so rank stays a permutation
    // of 0 to n - 1.
    for (int k = n - 1; k > 0; --k) std::swap(rank[k], rank[nextRandom(state) % (k + 1)]);
    // As ranks are unique, exactly this many tiles are gone: 42 of 84 at progress 0.5, all of them
    // at 1.
    int off = static_cast<int>(std::floor(p * n));
    for (int t = 0; t < n; ++t)
        if (rank[t] >= off) {
            Rect r = tileRect(g, t % g.cols, t / g.cols);
            out.push_back(cut(QuadSource::Out, f, r, r));
        }
}

// The point where a ray from the centre, `a` radians clockwise from straight up, leaves the frame.
Vec2 edgePoint(const Frame& f, float a, bool clockwise) {
    Vec2 d(std::sin(a) * (clockwise ? 1 : -1), std::cos(a));
    float t = std::numeric_limits<float>::max();
    // The nearer of the side and the top or bottom edge ends the ray. The thresholds avoid
    // dividing by almost zero; a unit vector has at least one larger component, so t is always
    // set. In an 800 x 600 frame, angle 0 gives (400, 600).
    if (std::fabs(d.x) > 1e-6f) t = std::min(t, f.w / 2 / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-6f) t = std::min(t, f.h / 2 / std::fabs(d.y));
    return f.centre() + d * t;
}

// The new scene as a sector growing from twelve o'clock. Sector edges break at the frame corners so every
// triangle has its outer side on one frame edge.
void radial(Quads& out, const Frame& f, float p, bool clockwise) {
    out.push_back(whole(QuadSource::Out, f));
    float sweep = 2 * kPi * p;
    if (sweep <= 0) return;
    // Angle from straight up to the top corner, about 53 degrees for 800 x 600. The breaks are
    // then 0, 53, 127, 233, 307 and 360 degrees, and a quarter sweep makes two triangles: 0 to 53
    // and 53 to 90.
    float corner = std::atan2(f.w / 2, f.h / 2);
    float breaks[] = {0, corner, kPi - corner, kPi + corner, 2 * kPi - corner, 2 * kPi};
    for (int k = 0; k + 1 < 6 && breaks[k] < sweep; ++k) {
        float a1 = std::min(breaks[k + 1], sweep);
        TransitionQuad q;
        q.source = QuadSource::In;
        Vec2 b0 = edgePoint(f, breaks[k], clockwise), b1 = edgePoint(f, a1, clockwise);
        // A triangle stored as a quad: the repeated last corner gives the second triangle no area.
        q.pos = {f.centre(), b0, b1, b1};
        // Texture coordinates equal the position, so the new scene stands still and is merely
        // uncovered.
        for (int c = 0; c < 4; ++c) q.uv[c] = Vec2(q.pos[c].x / f.w, q.pos[c].y / f.h);
        out.push_back(q);
    }
}

// The old scene pushed out by the new one; both share one seam on a whole pixel.
void slide(Quads& out, const Frame& f, float p, Vec2 direction) {
    float e = easeInOutSine(p);
    // The direction points to the side the new scene comes from. Its offset is rounded once and
    // the old scene's is derived from it, because rounding them separately could open a gap. From
    // the right at 800 wide and progress 0.5, the new scene sits at 400 and the old one at -400.
    Vec2 in(std::round(direction.x * f.w * (1 - e)), std::round(direction.y * f.h * (1 - e)));
    Vec2 span(direction.x * f.w, direction.y * f.h);
    out.push_back(shifted(QuadSource::Out, f, in - span));
    out.push_back(shifted(QuadSource::In, f, in));
}

// Unlike slide, the old scene stays in place and is covered. At progress 0.5 only a quarter of the
// way is left: 200 of 800 pixels.
void moveIn(Quads& out, const Frame& f, float p, Vec2 direction) {
    float e = easeOutQuad(p);
    out.push_back(whole(QuadSource::Out, f));
    out.push_back(
        shifted(QuadSource::In, f,
                Vec2(std::round(direction.x * f.w * (1 - e)), std::round(direction.y * f.h * (1 - e)))));
}

// The old page folds over along a vertical line sweeping from the right edge to the left; the flap shows
// the page's back (mirrored, darker) lying over the part not yet turned.
void pageTurn(Quads& out, const Frame& f, float p) {
    out.push_back(whole(QuadSource::In, f));
    // At 800 wide and progress 0.25 the fold is at 600: the old page remains on 0 to 600, and its
    // strip 600 to 800 lies mirrored over 400 to 600. Past the middle the flap reaches beyond the
    // left edge.
    float fold = f.w * (1 - p);
    if (fold <= 0) return;
    out.push_back(cut(QuadSource::Out, f, Rect(0, 0, fold, f.h), Rect(0, 0, fold, f.h)));
    float flap = f.w - fold;
    if (flap <= 0) return;
    TransitionQuad back = cut(QuadSource::Out, f, Rect(fold, 0, flap, f.h), Rect(fold - flap, 0, flap, f.h));
    // Mirror: the flap's outer edge (the page's right edge) lands farthest left.
    std::swap(back.uv[0], back.uv[1]);
    std::swap(back.uv[2], back.uv[3]);
    // Shade darkens the colour only; alpha stays 1, so the flap hides what lies under it.
    back.shade = 0.7f;
    out.push_back(back);
}

void jumpZoom(Quads& out, const Frame& f, float p) {
    out.push_back(whole(QuadSource::Black, f));
    // Old: shrink (first fifth), jump out to the left (next two fifths). New: the mirror image.
    auto jump = [&](float t) { return std::fabs(std::sin(kPi * 2 * t)) * f.h / 4; };
    // The jump height is zero at 0, 0.5 and 1 and peaks at a quarter of the frame height between
    // them, which makes two hops per crossing.
    Vec2 mid = f.centre();
    if (p < 0.5f) {
        float t = p / 0.5f;
        // With progress 0.275, t is 0.55: the scene is already at half size and j is 0.25, so it
        // is a quarter frame to the left at the top of its first hop. At progress 0.5 both scenes
        // are outside and only black shows.
        float scale = 1 - 0.5f * clamp01(t / 0.4f);
        float j = clamp01((t - 0.4f) / 0.6f);
        out.push_back(placed(QuadSource::Out, f, scale, 0, mid, Vec2(-f.w * j, jump(j))));
    } else {
        float t = (p - 0.5f) / 0.5f;
        float j = clamp01(t / 0.6f);
        float scale = 0.5f + 0.5f * clamp01((t - 0.6f) / 0.4f);
        out.push_back(placed(QuadSource::In, f, scale, 0, mid, Vec2(f.w * (1 - j), jump(j))));
    }
}

void split(Quads& out, const Frame& f, float p, bool columns) {
    out.push_back(whole(QuadSource::In, f));
    // Squaring makes the strips start slowly: a quarter of the way at half time, and a full frame,
    // thus out of sight, at the end.
    float e = p * p;
    for (int k = 0; k < 3; ++k) {
        // The outer strips go down (columns) or left (rows), the middle one the opposite way.
        float sign = k % 2 ? 1.0f : -1.0f;
        Rect r = columns ? Rect(k * f.w / 3, 0, f.w / 3, f.h) : Rect(0, k * f.h / 3, f.w, f.h / 3);
        Rect d = r;
        if (columns)
            d.origin.y += sign * f.h * e;
        else
            d.origin.x += sign * f.w * e;
        out.push_back(cut(QuadSource::Out, f, r, d));
    }
}

} // namespace

TransitionKind transitionKindFor(int index) {
    // An index outside the table falls back to one fixed effect, so callers need no check of their
    // own.
    if (index < 0 || index >= kTransitionTableSize) return TransitionKind::ZoomFlipAroundHorizontal;
    return kTransitionTable[index];
}

const char* transitionKindName(TransitionKind kind) {
    // Indexed by the enum's value: the names must stand in the enum's order, and a new kind needs
    // its name at the same place.
    static constexpr const char* kNames[] = {"zoom-flip-vertical-axis",
                                             "cross-fade",
                                             "fade-black",
                                             "fade-tiles-bottom-left",
                                             "fade-tiles-down",
                                             "fade-tiles-top-right",
                                             "fade-tiles-up",
                                             "flip-angular",
                                             "flip-horizontal-axis",
                                             "flip-vertical-axis",
                                             "jump-zoom",
                                             "move-in-bottom",
                                             "move-in-left",
                                             "move-in-top",
                                             "move-in-right",
                                             "page-turn",
                                             "progress-horizontal",
                                             "progress-centre-out",
                                             "progress-edges-in",
                                             "progress-radial-ccw",
                                             "progress-radial-cw",
                                             "progress-vertical",
                                             "rotate-zoom",
                                             "shrink-grow",
                                             "slide-in-bottom",
                                             "slide-in-left",
                                             "slide-in-right",
                                             "slide-in-top",
                                             "split-columns",
                                             "split-rows",
                                             "turn-off-tiles",
                                             "zoom-flip-angular",
                                             "zoom-flip-horizontal-axis"};
    return kNames[static_cast<int>(kind)];
}

// The index is handed on as it is; the painter maps the scene's effect to a kind when it draws.
TransitionScene* createTransition(int index, float duration, Scene* in) {
    return TransitionScene::create(duration, in, index);
}

std::vector<TransitionQuad> layoutTransition(TransitionKind kind, float progress, Size frameSize) {
    Quads out;
    // An empty frame gives no quads, which also keeps the divisions by width and height in the
    // helpers away from zero.
    if (frameSize.width <= 0 || frameSize.height <= 0) return out;
    const Frame f{frameSize.width, frameSize.height};
    // Progress beyond either end shows the first or last picture instead of pushing scales and
    // offsets too far.
    const float p = clamp01(progress);
    const Vec2 mid = f.centre();
    // flipped needs unit vectors, hence the square roots in the diagonal.
    const Vec2 vertical(0, 1), horizontal(1, 0), diagonal(std::sqrt(0.5f), std::sqrt(0.5f));
    switch (kind) {
    case TransitionKind::ZoomFlipAroundVertical: flip(out, f, p, vertical, true); break;
    case TransitionKind::ZoomFlipAroundHorizontal: flip(out, f, p, horizontal, true); break;
    case TransitionKind::ZoomFlipAngular: flip(out, f, p, diagonal, true); break;
    case TransitionKind::FlipAroundVertical: flip(out, f, p, vertical, false); break;
    case TransitionKind::FlipAroundHorizontal: flip(out, f, p, horizontal, false); break;
    case TransitionKind::FlipAngular: flip(out, f, p, diagonal, false); break;
    case TransitionKind::CrossFade:
        out.push_back(whole(QuadSource::Out, f));
        // Only the new scene is transparent. Fading the opaque old one as well would let the
        // cleared black shine through halfway.
        out.push_back(whole(QuadSource::In, f, p));
        break;
    case TransitionKind::FadeThroughBlack:
        out.push_back(whole(QuadSource::Black, f));
        // Each scene gets half the time: alpha is 0.5 at progress 0.25 and 0.75, and 0 at the
        // middle.
        if (p < 0.5f)
            out.push_back(whole(QuadSource::Out, f, 1 - 2 * p));
        else
            out.push_back(whole(QuadSource::In, f, 2 * p - 1));
        break;
    // The sweep starts at the corner or edge opposite the one named.
    case TransitionKind::FadeTilesTowardBottomLeft:
        // Low order goes first: u and v near 1, the top right corner, give almost 0.
        tileFade(out, f, p, [](float u, float v) { return 1 - (u + v) / 2; });
        break;
    case TransitionKind::FadeTilesDown: tileFade(out, f, p, [](float, float v) { return 1 - v; }); break;
    case TransitionKind::FadeTilesTowardTopRight:
        tileFade(out, f, p, [](float u, float v) { return (u + v) / 2; });
        break;
    case TransitionKind::FadeTilesUp: tileFade(out, f, p, [](float, float v) { return v; }); break;
    case TransitionKind::JumpZoom: jumpZoom(out, f, p); break;
    case TransitionKind::MoveInFromBottom: moveIn(out, f, p, Vec2(0, -1)); break;
    case TransitionKind::MoveInFromLeft: moveIn(out, f, p, Vec2(-1, 0)); break;
    case TransitionKind::MoveInFromTop: moveIn(out, f, p, Vec2(0, 1)); break;
    case TransitionKind::MoveInFromRight: moveIn(out, f, p, Vec2(1, 0)); break;
    case TransitionKind::PageTurnForward: pageTurn(out, f, p); break;
    case TransitionKind::ProgressHorizontal: {
        out.push_back(whole(QuadSource::Out, f));
        // The edge is rounded to a whole pixel, and a strip that rounds to nothing is left out.
        Rect r(0, 0, std::round(f.w * p), f.h);
        if (r.size.width > 0) out.push_back(cut(QuadSource::In, f, r, r));
        break;
    }
    case TransitionKind::ProgressVertical: {
        out.push_back(whole(QuadSource::Out, f));
        Rect r(0, 0, f.w, std::round(f.h * p));
        if (r.size.height > 0) out.push_back(cut(QuadSource::In, f, r, r));
        break;
    }
    case TransitionKind::ProgressCentreOut: {
        out.push_back(whole(QuadSource::Out, f));
        // The rectangle grows about the centre: 800 x 600 at 0.5 gives 400 x 300 at (200, 150).
        // Source and destination are the same, so the picture itself does not scale.
        Rect r(mid.x * (1 - p), mid.y * (1 - p), f.w * p, f.h * p);
        if (p > 0) out.push_back(cut(QuadSource::In, f, r, r));
        break;
    }
    case TransitionKind::ProgressEdgesIn: {
        out.push_back(whole(QuadSource::In, f));
        // Here the old scene is on top and its centred rectangle shrinks: 800 x 600 at 0.25 leaves
        // 600 x 450 at (100, 75).
        Rect r(mid.x * p, mid.y * p, f.w * (1 - p), f.h * (1 - p));
        if (p < 1) out.push_back(cut(QuadSource::Out, f, r, r));
        break;
    }
    case TransitionKind::ProgressRadialCounterClockwise: radial(out, f, p, false); break;
    case TransitionKind::ProgressRadialClockwise: radial(out, f, p, true); break;
    case TransitionKind::RotateZoom:
        // Two turns out while shrinking away, two turns back in while growing.
        out.push_back(whole(QuadSource::Black, f));
        // At 0.25 the old scene is at half size after one full turn. The new one starts at -720
        // degrees and scale 0, and ends upright at full size.
        if (p < 0.5f)
            out.push_back(placed(QuadSource::Out, f, 1 - 2 * p, 720 * 2 * p, mid));
        else
            out.push_back(placed(QuadSource::In, f, 2 * p - 1, -720 * (2 - 2 * p), mid));
        break;
    case TransitionKind::ShrinkGrow: {
        float e = easeOutQuad(p);
        out.push_back(whole(QuadSource::Black, f));
        // The anchors differ: the old scene shrinks into a point two thirds across while the new
        // one grows out of one a third across, on top. At progress 0.5 their scales are 0.25 and
        // 0.75.
        out.push_back(placed(QuadSource::Out, f, 1 - e, 0, Vec2(f.w * 2 / 3, mid.y)));
        out.push_back(placed(QuadSource::In, f, e, 0, Vec2(f.w / 3, mid.y)));
        break;
    }
    case TransitionKind::SlideInFromBottom: slide(out, f, p, Vec2(0, -1)); break;
    case TransitionKind::SlideInFromLeft: slide(out, f, p, Vec2(-1, 0)); break;
    case TransitionKind::SlideInFromRight: slide(out, f, p, Vec2(1, 0)); break;
    case TransitionKind::SlideInFromTop: slide(out, f, p, Vec2(0, 1)); break;
    case TransitionKind::SplitColumns: split(out, f, p, true); break;
    case TransitionKind::SplitRows: split(out, f, p, false); break;
    case TransitionKind::TurnOffTiles: turnOffTiles(out, f, p); break;
    }
    return out;
}

} // namespace eng
