// Arc fitting of a column bend: the doubled corner point of a column becomes
// a full rung on the circle through the neighbouring rungs' midpoints, and
// the small direction helpers it uses. Works on raw file units.
#pragma once

#include <cstdint>

#include "../host/Korva.h"

// Rewrites points n-4 and n-3 as the rung fitted between the rung (n-6, n-5)
// and the rung (n-2, n-1) around the corner point n-4 (indices below 0 reach
// point 0), sets *columnState to 0 and makes the open segment type 12 (15 for
// variant 1). A rung that would pass the float range is not written but
// noted (floatrange.h). Returns 0; -1 with nothing read or written when columnState is null.
int fitColumnArc(std::int32_t n, std::int32_t* columnState, signed char columnVariant);

// Direction of q seen from p in radians, signed, in (-pi, pi].
double directionAngle(const PCoord<double>& p, const PCoord<double>& q);

// 1 when the angle at b from a to c is >= 0 (b on that side of line ac), else 0 (NaN included).
int isAngleNonNegative(const PCoord<double>& a, const PCoord<double>& b, const PCoord<double>& c);

// Mean direction of a and b in [0, 2pi); a when they are within 0.01, a + pi/2
// when they are opposite. A non-finite angle gives NaN.
double meanAngle(double a, double b);

// The vector k * v.
PVector<double> scaleVector(double k, const PVector<double>& v);

// Width weighted from the rungs (n-6, n-5) and (n-2, n-1) by the distances of
// their midpoints from point n-4: 0.5 (e1 L1 + e2 L2) / (e1 + e2), or
// 0.5 (L1 + L2) when both midpoints lie on point n-4.
double meanRungWidth(std::int32_t n);

// Direction from point a to point b minus direction from point c to point b,
// in radians, not normalised.
double turnAngle(std::int32_t a, std::int32_t b, std::int32_t c);
