// Corners and fill angle of a four-corner fill. The angle is the direction of
// the longer side (or, by the host's setting, the mean of both sides),
// rounded to whole degrees in 0..180; the corners are then projected onto the
// row lines through corners 0 and 3 in that direction.
#include "fillcorners.h"

#include <cmath>
#include <utility>

#include "../arrays/parray.h"
#include "../host/Korva.h"
#include "../host/Tamlet.h"
#include "fillrows.h"
#include "numeric.h"
#include "points.h"

namespace {

// The host's degrees per radian (180 / 3.141592654), kept as the host has it.
constexpr double kDegreesPerRadian = 57.29577950560105;
// Side components below this (raw units) do not count when the sides are compared.
constexpr double kSideNoise = 7.0;
// Length of the row direction the corners are projected along.
constexpr double kRowStep = 10.0;

enum FillAngleMode { kSideOne = 0, kSideTwo = 1, kMeanOfSides = 2 };

double direction(const PVector<double>& v) { return atan3(v.yval(), v.xval()) * kDegreesPerRadian; }

double countedSquare(double v) { return std::fabs(v) < kSideNoise ? 0.0 : v * v; }

double countedLength2(const PVector<double>& v) { return countedSquare(v.xval()) + countedSquare(v.yval()); }

// The newest point becomes the next corner.
void takeCorner(CndReadState* state) {
    state->corners[state->cornersTaken] = pointCoord(state->pointCount - 1);
    state->cornersTaken += 1;
}

// corner := its foot on the line through anchor in direction step; unchanged
// if the host writes nothing.
void projectOntoRow(PCoord<double>& corner, const PCoord<double>& anchor, const PVector<double>& step) {
    PCoord<double> foot(corner);
    (void)projectPointOntoLine(foot, corner, anchor, anchor + step);
    corner = foot;
}

}  // namespace

double snapDirection(double a) {
    if (a >= 359.5 && a < 360.5) return 0.0;
    if (a >= -0.5 && a < 0.5) return 0.0;
    if (a >= 179.5 && a < 180.5) return 180.0;
    // The same band as a host with a (-pi, pi] atan3 gives it, so the fill
    // angle does not depend on the host's range.
    if (a >= -180.5 && a < -179.5) return 180.0;
    return a < 0.0 ? a + 360.0 : a;
}

int anglesOpposed(double a, double b) {
    double d = a - b;
    if (!std::isfinite(d)) return 0;
    d = std::fmod(d, 360.0);
    if (d < 0.0) d += 360.0;
    if (d >= 360.0) d -= 360.0;
    if (d > 180.0) d = 360.0 - d;
    return d > 90.0 ? 1 : 0;
}

void captureFillStart(CndReadState* state) {
    if (state == nullptr || state->cornersTaken < 0 || state->cornersTaken > 1) return;
    takeCorner(state);
    if (state->cornersTaken != 2) return;
    state->refAngle = snapDirection(direction(state->corners[1] - state->corners[0]));
}

void captureFillCorners(CndReadState* state) {
    if (state == nullptr || state->cornersTaken < 2 || state->cornersTaken > 3) return;
    takeCorner(state);
    if (state->cornersTaken != 4) return;

    PCoord<double>* corners = state->corners;
    const PVector<double> side1 = corners[1] - corners[0];
    const PVector<double> side2 = corners[3] - corners[2];
    int mode = kSideOne;
    if (u.fillAngleMode != 0)
        mode = kMeanOfSides;
    else if (countedLength2(side1) < countedLength2(side2))
        mode = kSideTwo;

    double a2 = snapDirection(direction(side2));
    const int opposed = anglesOpposed(a2, state->refAngle);
    if (state->refAngle > 180.0) state->refAngle -= 180.0;
    if (a2 > 180.0) a2 -= 180.0;

    // Each mode rounds to the nearest whole degree, halves upward.
    double angle = state->refAngle + 0.5;
    if (mode == kSideTwo) angle = a2 + 0.5;
    if (mode == kMeanOfSides) angle = (a2 + state->refAngle + 1.0) * 0.5;
    const int s = openSegment();
    vm_sgmt2[s].fillAngle = static_cast<std::uint8_t>(truncToInt32(angle));

    // The rows run in the stored whole-degree direction.
    const double theta = vm_sgmt2[s].fillAngle * kRadiansPerDegree;
    const PVector<double> step(kRowStep * std::cos(theta), kRowStep * std::sin(theta));
    projectOntoRow(corners[1], corners[0], step);
    projectOntoRow(corners[2], corners[3], step);
    // The second side then runs the same way as the first.
    if (opposed != 0) std::swap(corners[2], corners[3]);
    state->pointCount -= 4;
}
