// Column arc fitting. The new rung sits at the middle of the arc through the
// neighbouring rungs' midpoints and the corner point, with their mean width and
// direction; where no arc can be taken it lies halfway between them. Relies on
// the host's geometry (angleRad, atan3, computeCentre) and its point arrays.
#include "columnarc.h"

#include <cmath>
#include <limits>
#include <utility>

#include "columntype.h"
#include "floatrange.h"
#include "points.h"

namespace {

// The converter's own decimal constants, not the double nearest pi.
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kHalfPi = 1.570796327;
// Lengths in raw file units; meanAngle uses the same number for radians.
constexpr double kTolerance = 0.01;
// Beyond this many turns the angle is first reduced, so normalising never spins.
constexpr double kReduceBeyond = 64 * kTwoPi;

// Adds whole turns while a is below 0. A non-finite a is returned as it is.
double raiseBelowZero(double a) {
    if (!std::isfinite(a)) return a;
    if (a < -kReduceBeyond) a = std::fmod(a, kTwoPi);
    while (a < 0.0) a += kTwoPi;
    return a;
}

PCoord<double> midpoint(const PCoord<double>& p, const PCoord<double>& q) { return p + scaleVector(0.5, q - p); }

// The point of the circle around o with radius r in direction angle.
PCoord<double> onCircle(const PCoord<double>& o, double r, double angle) {
    PCoord<double> t = o;
    t.translate(r * std::cos(angle), r * std::sin(angle));
    return t;
}

struct Rung {
    PCoord<double> first, second;
};

// The rung on the arc through both rungs' midpoints and c; false when there is no such arc.
bool arcRung(const Rung& a, const PCoord<double>& c, const Rung& b, Rung* out) {
    const PCoord<double> ma = midpoint(a.first, a.second);
    const PCoord<double> mb = midpoint(b.first, b.second);
    const PCoord<double> mm = midpoint(ma, mb);
    if (c.distance(ma) < kTolerance || c.distance(mb) < kTolerance || c.distance(mm) < kTolerance) return false;
    PCoord<double> o;
    if (computeCentre(&o, ma, c, mb) != 0) return false;

    // One rung may be too short to have a direction: it takes the other's, reversed.
    const double dA = a.first.distance(a.second);
    const double dB = b.first.distance(b.second);
    double angA = 0.0, angB = 0.0;
    if (dA > kTolerance) angA = directionAngle(a.first, a.second);
    if (dB > kTolerance) angB = directionAngle(b.first, b.second);
    if (dA <= kTolerance)
        angA = angB - kPi;
    else if (dB <= kTolerance)
        angB = angA - kPi;
    angA = raiseBelowZero(angA);
    angB = raiseBelowZero(angB);

    // The middle of the arc from MA to MB that passes C: the mean direction
    // may name the other arc's middle, on the far side of the chord.
    const double angMA = raiseBelowZero(directionAngle(o, ma));
    const double angMB = raiseBelowZero(directionAngle(o, mb));
    const int side = isAngleNonNegative(ma, c, mb);
    const double r = o.distance(ma);
    double angM = meanAngle(angMA, angMB);
    PCoord<double> t = onCircle(o, r, angM);
    if (isAngleNonNegative(ma, t, mb) != side) {
        angM = raiseBelowZero(angM - kPi);
        t = onCircle(o, r, angM);
    }

    const double w = (dB + dA) * 0.5;
    const double angS = meanAngle(angA, angB);
    Rung fitted{t, t};
    fitted.first.translate(-0.5 * w * std::cos(angS), -0.5 * w * std::sin(angS));
    fitted.second.translate(0.5 * w * std::cos(angS), 0.5 * w * std::sin(angS));

    // Order the ends the way both neighbours order theirs towards the centre.
    const double oa1 = o.distance(a.first), oa2 = o.distance(a.second);
    const double ob1 = o.distance(b.first), ob2 = o.distance(b.second);
    const double or1 = o.distance(fitted.first), or2 = o.distance(fitted.second);
    const bool secondsOutward = oa2 + kTolerance >= oa1 && ob2 + kTolerance >= ob1;
    const bool secondsInward = oa2 <= oa1 + kTolerance && ob2 <= ob1 + kTolerance;
    if ((secondsOutward && or2 < or1) || (secondsInward && or2 > or1)) std::swap(fitted.first, fitted.second);
    *out = fitted;
    return true;
}

// The rung that replaces the corner point c between rungs a and b.
Rung fittedRung(const Rung& a, const PCoord<double>& c, const Rung& b) {
    // Neither outer rung is long enough to give a width or a direction.
    if (!(a.first.distance(a.second) > kTolerance) && !(b.first.distance(b.second) > kTolerance)) return Rung{c, c};
    if (midpoint(a.first, a.second).distance(midpoint(b.first, b.second)) < kTolerance) return a;
    Rung fitted;
    if (arcRung(a, c, b, &fitted)) return fitted;
    // No arc: halfway between the two rungs, end by end.
    return Rung{midpoint(a.first, b.first), midpoint(a.second, b.second)};
}

}  // namespace

int fitColumnArc(std::int32_t n, std::int32_t* columnState, signed char columnVariant) {
    if (columnState == nullptr) return -1;
    const PCoord<double> c = pointCoord(n - 4);
    const Rung a{pointCoord(n - 6), pointCoord(n - 5)};
    const Rung b{pointCoord(n - 2), pointCoord(n - 1)};
    const Rung fitted = fittedRung(a, c, b);

    // Rungs between copies placed far out can fit past the float range.
    if (fitsFloat(fitted.first.x) && fitsFloat(fitted.first.y) && fitsFloat(fitted.second.x) &&
        fitsFloat(fitted.second.y)) {
        vm_xcoord[n - 4] = static_cast<float>(fitted.first.x);
        vm_ycoord[n - 4] = static_cast<float>(fitted.first.y);
        vm_xcoord[n - 3] = static_cast<float>(fitted.second.x);
        vm_ycoord[n - 3] = static_cast<float>(fitted.second.y);
    } else {
        noteBeyondFloatRange();
    }
    *columnState = 0;
    setColumnType(openSegment(), (columnVariant + 4) * 3);
    return 0;
}

double directionAngle(const PCoord<double>& p, const PCoord<double>& q) {
    PCoord<double> reference = p;
    reference.translate(10.0, 0.0);
    return angleRad(reference, p, q);
}

int isAngleNonNegative(const PCoord<double>& a, const PCoord<double>& b, const PCoord<double>& c) {
    return angleRad(a, b, c) >= 0.0 ? 1 : 0;
}

double meanAngle(double a, double b) {
    double m;
    if (std::fabs(a - b) < kTolerance) {
        m = a;
    } else {
        const double c = std::cos(a) + std::cos(b);
        const double s = std::sin(a) + std::sin(b);
        m = std::fabs(c) < kTolerance && std::fabs(s) < kTolerance ? a + kHalfPi : atan3(s, c);
    }
    if (!std::isfinite(m)) return std::numeric_limits<double>::quiet_NaN();
    if (m > kReduceBeyond) m = std::fmod(m, kTwoPi);
    m = raiseBelowZero(m);
    while (m >= kTwoPi) m -= kTwoPi;
    return m;
}

PVector<double> scaleVector(double k, const PVector<double>& v) { return PVector<double>(k * v.xval(), k * v.yval()); }

double meanRungWidth(std::int32_t n) {
    const PCoord<double> c = pointCoord(n - 4);
    const Rung last{pointCoord(n - 2), pointCoord(n - 1)};
    const Rung first{pointCoord(n - 6), pointCoord(n - 5)};
    const double l1 = last.first.distance(last.second);
    const double l2 = first.first.distance(first.second);
    const double e1 = c.distance(midpoint(last.first, last.second));
    const double e2 = c.distance(midpoint(first.first, first.second));
    if (e1 + e2 < 0.0001) return 0.5 * (l1 + l2);
    return 0.5 * (e1 * l1 + e2 * l2) / (e1 + e2);
}

double turnAngle(std::int32_t a, std::int32_t b, std::int32_t c) {
    const double xa = vm_xcoord[a], ya = vm_ycoord[a];
    const double xb = vm_xcoord[b], yb = vm_ycoord[b];
    const double xc = vm_xcoord[c], yc = vm_ycoord[c];
    return atan3(yb - ya, xb - xa) - atan3(yb - yc, xb - xc);
}
