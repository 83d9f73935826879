// The boundary tests of a four-corner fill. Pass 1 runs from the row of
// corners 0-1 to the row of corners 2-3, pass 2 back; edgeCount says which
// pass is current (1 or 2: pass 1, 3: pass 2).
#include "filledges.h"

#include <cmath>
#include <utility>

#include "../arrays/parray.h"
#include "../host/Korva.h"
#include "../host/Tamlet.h"
#include "fillrows.h"
#include "points.h"

namespace {

// A point this close to a corner's row is on it.
constexpr double kOnRow = 0.01;
// A point falling back across the rows by this much or more is dropped.
constexpr double kFallBackLimit = 240.0;
// A crossing this many stitch lengths from both ends is not trusted.
constexpr double kClipReach = 5.0;

bool isFirstPass(const CndReadState* state) { return state->edgeCount == 1 || state->edgeCount == 2; }

}  // namespace

int isBeyondCorner(CndReadState* state, int pointIndex, int reverse) {
    if (state == nullptr) return 0;
    const FillRows rows = openFillRows();
    // (a, o): the corner whose row is tested, and one on the other row.
    int a = 1, o = 3;
    if (!isFirstPass(state)) a = 2, o = 0;
    if (reverse != 0) std::swap(a, o);
    const double va = rows.across(state->corners[a]);
    const double vo = rows.across(state->corners[o]);
    // Read as two doubles: no point object is needed for one coordinate.
    const double vk = rows.across(vm_xcoord[pointIndex], vm_ycoord[pointIndex]);
    if (vo > va && vk > va) return 0;
    if (vo < va && vk < va) return 0;
    if (std::fabs(vk - va) < kOnRow) return 0;
    return 1;
}

void clipToEdge(CndReadState* state, int back, int edge, PCoord<double>* out) {
    if (state == nullptr || out == nullptr || (edge != 0 && edge != 2)) return;
    const PCoord<double> p = pointCoord(state->pointCount - back);
    const PCoord<double> q = pointCoord(state->pointCount - back + 1);
    PCoord<double> x(p);  // the host may write nothing
    const int r = intersect(&x, p, q, state->corners[edge], state->corners[edge + 1]);
    const double nearest = min(x.distance(p), x.distance(q));
    const double length = p.distance(q);
    *out = r == 0 && length * kClipReach > nearest ? x : p;
}

int checkFillSide(CndReadState* state) {
    if (state == nullptr) return 0;
    const FillRows rows = openFillRows();
    double va = rows.across(state->corners[0]), vb = rows.across(state->corners[2]);
    double sign = -1.0;
    if (isFirstPass(state)) {
        va = rows.across(state->corners[1]);
        vb = rows.across(state->corners[3]);
        sign = 1.0;
    }
    const int s = openSegment();
    const std::int32_t n = vm_sgmt1[s].count;
    if (n < 1) return 0;  // no last point in the fill to compare with
    const std::int32_t newest = vm_sgmt3[s].first + n;
    const double lastX = vm_xcoord[newest - 1], lastY = vm_ycoord[newest - 1];
    const double pointX = vm_xcoord[newest], pointY = vm_ycoord[newest];
    const double d = rows.across(pointX, pointY) - rows.across(lastX, lastY);
    if ((vb - va) * sign * d >= 0.0) return 0;
    if (std::fabs(d) >= kFallBackLimit) return -1;
    // Kept on the last point's row.
    const PCoord<double> moved = rows.at(rows.along(pointX, pointY), rows.across(lastX, lastY));
    vm_xcoord[newest] = static_cast<float>(moved.x);
    vm_ycoord[newest] = static_cast<float>(moved.y);
    return 0;
}
