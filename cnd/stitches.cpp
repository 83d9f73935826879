// Stitch dispatch, plain points and corner marks. A single corner mark sets
// the run stitch length from its distance to the point before it and then
// disappears; two or more stay in a segment flagged with cornerMark 1.
#include "stitches.h"

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "columns.h"
#include "fillpasses.h"
#include "numeric.h"
#include "patterns.h"
#include "points.h"
#include "segments.h"
#include "segmenttypes.h"

namespace {

// A run or default segment takes at most this many plain points.
constexpr int kMaxPlainCount = 3995;
constexpr int kDefaultRunLength = 38;

// The run and default rule on open segment s; n is pointCount when the handler started.
void plainInRunOrDefault(CndReadState* state, std::int32_t n, int s) {
    if (state->cornerMarkCount == 1 && n > 1) {
        // The plain point settles a single corner mark: a sixth of the mark's
        // distance from the point before it becomes the run stitch length.
        const double d = pointDistance(n - 3, n - 2);
        newfd = truncToInt32(d * kSixth);
        if (newfd == 0) newfd = kDefaultRunLength;
        copyPoint(n - 2, n - 1);
        // A mark stored as point 0 has no point before it: the plain point alone remains.
        vm_sgmt1[s].count = n > 2 ? 2 : 1;
        vm_sgmt3[s].cornerMark = 0;
        state->pointCount = n - 1;
    } else if (vm_sgmt3[s].cornerMark != 1 && vm_sgmt1[s].count <= kMaxPlainCount) {
        addToCount(s, 1);
    } else {
        if (vm_sgmt3[s].cornerMark == 1 && (state->cornerMarkCount & 1) != 0) {
            // Keep an even number of marks: the plain point replaces the last.
            copyPoint(n - 2, n - 1);
            state->pointCount = n - 1;
            addToCount(s, -1);
            state->cornerMarkCount -= 1;
        }
        closeSegment(state->runFlag, state->pointCount, state->defaultType, state);
        s = openSegment();
        if (s > 0 && vm_sgmt3[s - 1].cornerMark == 1) {
            vm_sgmt1[s].count = 2;
            vm_sgmt3[s].first -= 2;
        } else {
            vm_sgmt1[s].count = 1;
            vm_sgmt3[s].first -= 1;
        }
    }
    state->cornerMarkCount = 0;
    vm_sgmt1[s].runStitchLength = static_cast<std::uint8_t>(newfd);
}

// A plain point after a segment of another kind opens a new segment that
// continues from the last point of the one it ends.
void plainStartsSegment(CndReadState* state, std::int32_t n) {
    state->cornerMarkCount = 0;
    closeSegment(state->runFlag, n - 1, state->defaultType, state);
    const int s = openSegment();
    vm_sgmt1[s].count = 1;
    if (vm_sgmt3[s].first > 1) {
        vm_sgmt1[s].count = 2;
        vm_sgmt3[s].first -= 1;
    }
}

// A corner mark in open segment s.
void cornerMark(CndReadState* state, std::int32_t n, int s) {
    if (state->cornerMarkCount != 0) {
        vm_sgmt3[s].cornerMark = 1;
        addToCount(s, 1);
    } else if (n > 1) {
        // Restart at the point before the mark, which holds it and the mark.
        closeSegment(state->runFlag, n - 2, state->defaultType, state);
        vm_sgmt1[openSegment()].count = 2;
    }
    state->cornerMarkCount += 1;
}

}  // namespace

void handlePlainPoint(CndReadState* state) {
    OpenSegment open = readOpenSegment();
    columnPrologue(state, &open);  // may withdraw points: n is read after it
    const std::int32_t n = state->pointCount;
    if (open.type != kTypeFill) state->edgeState = 0;
    if (isRunOrDefault(open.type))
        plainInRunOrDefault(state, n, open.index);
    else if (open.type == kTypeFill)
        fillPlainPoint(state);
    else
        plainStartsSegment(state, n);
}

int handleCornerPoint(CndReadState* state) {
    int r = 0;
    const OpenSegment open = readOpenSegment();
    if (isColumnType(open.type))
        r = handleColumnCorner(state);
    else if (open.type == kTypeFill)
        r = fillCornerPoint(state);
    else
        cornerMark(state, state->pointCount, open.index);
    state->edgeState = 0;
    return r;
}

int dispatchStitch(const unsigned char* rec, CndPatternState* pattern, CndReadState* state) {
    int kind = rec[0] & 7;
    if (kind == kKindWithdrawn) {
        state->pointCount -= 1;
        return 0;
    }
    if (kind != kKindPattern) pattern->threePoint = 0;

    // Only column and corner points are remapped; the others need not read the type.
    if (kind == kKindColumn || kind == kKindCorner) {
        const int type = vm_sgmt1[openSegment()].type;
        if (state->cornersTaken < 4 && kind == kKindColumn && type == kTypeFill)
            kind = kKindPlain;
        else if (kind == kKindCorner && type == kTypeRun)
            kind = kKindPlain;
    }

    int r = 0;
    switch (kind) {
    case kKindPlain:
        handlePlainPoint(state);
        break;
    case kKindColumn:
        r = handleColumnPoint(state);
        break;
    case kKindCorner:
        r = handleCornerPoint(state);
        break;
    case kKindPattern:
        handlePatternPoint(pattern, state);
        break;
    default:
        break;  // kinds 5 and 6 have no handler: the point stays, uncounted
    }
    state->lastKind = kind;
    return r;
}
