/*
 * Holds the geometry, the text moves and the state of the stick bridge. The fall is one right
 * triangle: the line from the pivot to the walker's centre is the hypotenuse, and half the
 * walker's height is the side opposite the tip angle. Angles, reach and the height for a given
 * reach all follow from it. A crossing turns the right pillar into the left one and shifts the
 * coordinates to match.
 */
#include "games/stick/model/StickModel.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace tg {

namespace {

constexpr float kDegreesPerRadian = 180 / std::numbers::pi_v<float>;

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

} // namespace

namespace {

// The angle between the fallen stick and the line from the pivot to the walker's centre.
float tipAngle(float height, float walkerHalf) {
    assert(height > 0 && walkerHalf >= 0);
    // With a half height of 25 and a stick of 100 this is asin(25 / 125), about 11.5 degrees,
    // which makes the fall about 78.5 and the hang about 168.5.
    return std::asin(walkerHalf / (walkerHalf + height)) * kDegreesPerRadian;
}

} // namespace

float stickFallAngle(float height, float walkerHalf) { return 90 - tipAngle(height, walkerHalf); }

float stickHangAngle(float height, float walkerHalf) { return 180 - tipAngle(height, walkerHalf); }

float stickReach(float height, float walkerHalf) {
    const float r = walkerHalf + height;
    // The same triangle's long side: for 100 and 25 it is the root of 125 * 125 - 25 * 25, about
    // 122.5.
    return std::sqrt(r * r - walkerHalf * walkerHalf);
}

float stickHeightFor(float distance, float walkerHalf) {
    return std::sqrt(distance * distance + walkerHalf * walkerHalf) - walkerHalf;
}

StickRange pillarWidthRange(float designWidth) {
    // A design width of 450 gives at most 195, so two of the widest pillars still leave the
    // margins and the gap.
    return {StickModel::kMinPillarWidth,
            (designWidth - 2 * StickModel::kEdgeMargin - StickModel::kMinGap) / 2};
}

StickRange rightPillarRange(const StickLayout& layout, float w1, float w2) {
    const float x = layout.designLeft;
    // Widths within pillarWidthRange keep lo from passing hi. Two pillars of 195 in 450 leave the
    // single centre 332.5.
    return {x + 2 * StickModel::kEdgeMargin + w1 + w2 / 2,
            x + layout.designWidth - StickModel::kEdgeMargin - w2 / 2};
}

StickMove parseStickMove(std::string_view text) {
    // After this trim a bare "stick " has lost its space, fails the prefix test and gives None.
    text = trim(text);
    if (text == "hold") return {StickMove::Kind::Hold, 0};
    if (text == "release") return {StickMove::Kind::Release, 0};
    constexpr std::string_view kStick = "stick ";
    if (!text.starts_with(kStick)) return {};
    const std::string_view number = trim(text.substr(kStick.size()));
    // A plain decimal number: strtof alone would also take padding, a sign, hex and "inf". (The web build's
    // standard library has no floating-point from_chars.)
    if (number.empty() || number.front() == '+' || number.front() == '-' ||
        number.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return {};
    const std::string digits(number);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    const float length = std::strtof(digits.c_str(), &end);
    // The end test rejects text that is only partly a number, such as "1e" or "1.2.3".
    if (errno == ERANGE || end != digits.c_str() + digits.size() || !std::isfinite(length) || length < 0)
        return {};
    return {StickMove::Kind::Stick, length};
}

StickModel::StickModel(const StickLayout& layout, float w1, float w2, float x2) : layout_(layout) {
    assert(pillarWidthRange(layout.designWidth).contains(w1));
    assert(pillarWidthRange(layout.designWidth).contains(w2));
    assert(rightPillarRange(layout, w1, w2).contains(x2));
    left_ = {leftHome(w1), w1};
    right_ = {x2, w2};
    // Sets the stick's right side flush with the pillar's edge: an edge at 120 puts the pivot at
    // 117.
    stickX_ = left_.rightEdge() - kStickWidth / 2;
}

bool StickModel::canGrow() const {
    return kPillarHeight + height_ + layout_.walkerHeight < layout_.viewHeight - kHeadroom;
}

bool StickModel::grow(float dt) {
    if (!canGrow()) return false;
    // The limit is tested before the step is added, so the last step is not cut to fit.
    height_ += dt * kGrowthPerSecond;
    return true;
}

float StickModel::heightLimit() const {
    return layout_.viewHeight - kHeadroom - kPillarHeight - layout_.walkerHeight;
}

void StickModel::setHeight(float height) {
    // The start height is applied last and wins if the limit is lower still.
    height_ = std::max(kStartHeight, std::min(height, heightLimit()));
}

float StickModel::cross(float walkerX, float w2, float x2) {
    assert(holds(walkerX));
    left_ = right_;
    // A pillar of width 60 centred at 300 has its home at 50 when the design area starts at 0, so
    // the shift is -250. The new right pillar is checked against the new left width, hence after
    // this.
    const float shift = leftHome(left_.width) - left_.centre;
    left_.centre += shift;
    stickX_ = walkerX + shift;
    height_ = kStartHeight;
    assert(pillarWidthRange(layout_.designWidth).contains(w2));
    assert(rightPillarRange(layout_, left_.width, w2).contains(x2));
    right_ = {x2, w2};
    ++crossings_;
    return shift;
}

} // namespace tg
