// Row coordinates of a four-corner fill: across the rows and along them, for
// the whole-degree fill angle stored in the open segment's zixstc2. Two
// points on one row share their across-row coordinate.
#pragma once

#include <cmath>

#include "../arrays/parray.h"
#include "../host/Korva.h"
#include "../host/Tamlet.h"
#include "points.h"

// The host's radians per degree, kept as the host computes it.
constexpr double kRadiansPerDegree = 0.017453292522222223;

// The rotation that turns the fill angle to the x axis.
struct FillRows {
    double s, c;  // sin and cos of -fillAngle

    double across(double x, double y) const { return x * s + y * c; }
    double along(double x, double y) const { return x * c - y * s; }
    double across(const PCoord<double>& p) const { return across(p.x, p.y); }
    // The point with these row coordinates.
    PCoord<double> at(double alongRow, double acrossRow) const {
        return PCoord<double>(alongRow * c + acrossRow * s, acrossRow * c - alongRow * s);
    }
};

// The rows of the open segment's fill angle.
inline FillRows openFillRows() {
    const double theta = vm_sgmt2[openSegment()].fillAngle * -kRadiansPerDegree;
    return FillRows{std::sin(theta), std::cos(theta)};
}
