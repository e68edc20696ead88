#pragma once
// Where a shot goes, without nodes: the straight flight of a bubble or a marble from the shooter along its
// aim, off reflecting side walls, to the first circle it touches or the ceiling. The shooters launch their
// shots from launchPoint() along shotDirection(); their aim guides draw traceShot() of the same aim, so a
// guide shows what the shot does.
//
// Angles are degrees clockwise from straight up: a shot leaves along (sin a, cos a). Coordinates are the
// layer's, y up.

#include <vector>

namespace tg {

struct ShotPoint {
    float x = 0, y = 0;
};

ShotPoint shotDirection(float aimDegrees);
// Where a point `offset` from the shooter's centre in its own axes (y along the aim) lies once the shooter
// at `centre` is turned to `aimDegrees`.
ShotPoint launchPoint(ShotPoint centre, ShotPoint offset, float aimDegrees);

// A circle the shot stops at: their centres meet at the sum of the two radii.
struct ShotTarget {
    ShotPoint centre;
    float radius = 0;
};

struct ShotField {
    float shotRadius = 0;
    std::vector<ShotTarget> targets;
    // Side walls that reflect the shot: the x of their inner faces.
    bool walls = false;
    float leftWall = 0, rightWall = 0;
    // A ceiling that stops the shot: the y of its lower face.
    bool ceiling = false;
    float ceilingY = 0;
    // The path ends where the shot's centre leaves this box, if nothing stopped it before.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    int maxBounces = 1; // off the walls; the path ends at the next wall after these
};

struct ShotPath {
    enum class End { Target, Ceiling, Wall, Away };
    std::vector<ShotPoint> points; // the start, each bounce, the shot's centre at the end
    End end = End::Away;
    int target = -1; // index into the field's targets when End::Target
    ShotPoint endPoint() const { return points.back(); }
};

// The flight of a shot from `start` along `aimDegrees`. On a tie a target comes before the ceiling, and
// both before a wall.
ShotPath traceShot(ShotPoint start, float aimDegrees, const ShotField& field);

} // namespace tg
