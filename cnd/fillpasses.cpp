// The boundary of a four-corner fill, traced in two passes between the row
// lines of its corners: pass 1 from corner 1 to corner 3, pass 2 from corner
// 2 to corner 0. Points outside the rows are clipped onto them, points that
// fall back against the pass are kept to their row or dropped. Steps that
// use the newest points never reach below the fill's own points.
#include "fillpasses.h"

#include <cstdint>
#include <utility>

#include "../arrays/parray.h"
#include "../host/Korva.h"
#include "../host/Tamlet.h"
#include "fillcorners.h"
#include "filledges.h"
#include "points.h"
#include "segments.h"

namespace {

// edgeState: where the current pass stands.
enum EdgeStep : std::int32_t {
    kNoPass = 0,      // between passes, or a pass not opened
    kPassOpened = 1,  // an edge point opened the pass; no plain point yet
    kOutside = 2,     // before the start line
    kInside = 3,      // between the rows
    kPastEnd = 4,     // beyond the end line: the rest of the pass is dropped
};

// The corners the boundary visits, by edgeCount 1..4: a pass starts at the
// entry of its opening edgeCount (1 for pass 1, 3 for pass 2).
constexpr std::int8_t kEdgeCornerOrder[4] = {1, 3, 2, 0};

void withdraw(CndReadState* state) { state->pointCount -= 1; }

int fillCount() { return vm_sgmt1[openSegment()].count; }

void countPoints(int k) { addToCount(openSegment(), k); }

void setPoint(std::int32_t i, const PCoord<double>& p) {
    vm_xcoord[i] = static_cast<float>(p.x);
    vm_ycoord[i] = static_cast<float>(p.y);
}

// Appends p with line type 0, counted into the fill.
void appendToFill(const PCoord<double>& p, CndReadState* state) {
    appendPoint(static_cast<float>(p.x), static_cast<float>(p.y), state);
    countPoints(1);
}

// Point pointCount - fromEnd (1: the newest, 2: the one before) := where the
// newest stitch crosses edge, or the stitch's first point.
void moveOntoEdge(CndReadState* state, int fromEnd, int edge) {
    PCoord<double> p;
    clipToEdge(state, 2, edge, &p);
    setPoint(state->pointCount - fromEnd, p);
}

// A plain point once the pass is open.
void boundaryPoint(CndReadState* state) {
    const int startEdge = state->edgeCount == 1 ? 0 : 2;
    switch (state->edgeState) {
    case kPassOpened: {
        countPoints(1);
        if (isBeyondCorner(state, state->pointCount - 1, 0) != 0) {
            state->edgeState = kOutside;
            return;
        }
        // The pass begins at its start corner, put before the newest point.
        const std::int32_t n = state->pointCount;
        copyPoint(n, n - 1);
        vm_linetype[n] = 0;
        setPoint(n - 1, state->corners[kEdgeCornerOrder[state->edgeCount - 1]]);
        countPoints(1);
        state->pointCount = n + 1;
        state->edgeState = kInside;
        return;
    }
    case kOutside:
        if (isBeyondCorner(state, state->pointCount - 1, 0) != 0) {
            // Still outside: only the last point outside is kept.
            withdraw(state);
            copyPoint(state->pointCount - 1, state->pointCount);
            return;
        }
        countPoints(1);
        moveOntoEdge(state, 2, startEdge);
        state->edgeState = kInside;
        return;
    case kInside:
        if (isBeyondCorner(state, state->pointCount - 1, 1) != 0) {
            countPoints(1);
            state->edgeState = kPastEnd;
        } else if (checkFillSide(state) == -1) {
            withdraw(state);
        } else {
            countPoints(1);
        }
        return;
    default:
        withdraw(state);
        return;
    }
}

// Ends a pass on its end line: from startCorner when no plain point came,
// to endCorner unless the last point lies beyond the end line (then it is
// clipped onto endEdge), and a last point outside the start line is clipped
// onto startEdge. Only the fill's own points are tested or moved.
void finishPass(CndReadState* state, int startCorner, int endCorner, int endEdge, int startEdge) {
    if (state->edgeState == kPassOpened) {
        appendToFill(state->corners[startCorner], state);
        state->edgeState = kInside;
    }
    if (fillCount() >= 1 && isBeyondCorner(state, state->pointCount - 1, 1) != 0) {
        if (fillCount() >= 2) moveOntoEdge(state, 1, endEdge);
    } else {
        appendToFill(state->corners[endCorner], state);
    }
    if (state->edgeState == kOutside && fillCount() >= 2) moveOntoEdge(state, 2, startEdge);
    state->edgeState = kNoPass;
}

// The fill's count points from first, in reverse order.
void reversePoints(std::int32_t first, std::int32_t count) {
    for (std::int32_t i = 0; i < count / 2; ++i) {
        const std::int32_t j = first + count - 1 - i;
        const PCoord<double> a = pointCoord(first + i);
        copyPoint(first + i, j);
        setPoint(j, a);
    }
}

}  // namespace

void fillPlainPoint(CndReadState* state) {
    if (state->edgeCount == 2) {
        withdraw(state);  // between the passes
        return;
    }
    state->cornerMarkCount = 0;
    if (state->cornersTaken < 2) {
        captureFillStart(state);
        return;
    }
    if (state->cornersTaken < 4) {
        captureFillCorners(state);
        return;
    }
    if (state->edgeCount == 0) {
        withdraw(state);  // no pass opened yet
        return;
    }
    boundaryPoint(state);
}

int fillEdgePoint(CndReadState* state) {
    if (state->edgeCount <= 3) state->edgeCount += 1;
    if (state->edgeCount == 1 || state->edgeCount == 3) state->edgeState = kPassOpened;
    withdraw(state);
    if (state->edgeCount == 2) {
        finishPass(state, 1, 3, 2, 0);
        state->edgeMark = fillCount() - 1;
    }
    if (state->edgeCount == 4) state->edgeCount = 3;
    return 0;
}

int fillCornerPoint(CndReadState* state) {
    withdraw(state);
    if (state->edgeCount < 2) {
        state->edgeState = kNoPass;
        return 0;
    }
    finishPass(state, 2, 0, 0, 2);

    // Stored from the end of pass 2 back to its start, then from the end of
    // pass 1 back to its start; edgeMark follows the point that ended pass 1.
    const int s = openSegment();
    const std::int32_t n = vm_sgmt1[s].count;
    const std::int32_t first = vm_sgmt3[s].first;
    state->edgeMark = (n - 1) - state->edgeMark;
    reversePoints(first, n);

    closeSegment(state->runFlag, state->pointCount, state->defaultType, state);
    // The next segment starts where pass 1 ended. Read from the fill's own
    // points, which stay stored even when the fill was too short to keep.
    const PCoord<double> start = pointCoord(first + state->edgeMark);
    appendPoint(static_cast<float>(start.x), static_cast<float>(start.y), state);
    state->edgeMark = 0;
    state->cornersTaken = 0;
    state->edgeCount = 0;
    vm_sgmt1[openSegment()].count = 1;
    state->edgeState = kNoPass;
    return 0;
}
