// Column points, corner points inside columns and the column prologue of
// plain points. The cases of each handler run on into each other; the open
// segment is read again after every call that changes it (finishColumn,
// fitColumnArc, closeSegment). Relies on the host's addpoint1 storing at
// pointCount and raising it, and on tatstore.
#include "columns.h"

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "columnarc.h"
#include "columntype.h"
#include "fillpasses.h"
#include "points.h"
#include "segments.h"
#include "segmenttypes.h"

namespace {

// columnState: the step of the corner handling in the open column.
enum ColumnStep : std::int32_t {
    kNoStep = 0,            // no corner step pending
    kCornerDoubled = 1,     // the newest pair is a corner point and its copy
    kOneAfterCorner = 2,    // one column point has followed kCornerDoubled
    kCornerReplaced = 3,    // a second corner point took the copy's place
    kOneAfterReplaced = 4,  // one column point has followed kCornerReplaced
};

// A column point in column *open counts itself and moves the corner step on;
// *open is read again when the step fits an arc.
void columnStep(CndReadState* state, OpenSegment* open) {
    const int s = open->index;
    if (open->type == kTypeColumn || open->type == kTypeColumnCorner) vm_sgmt1[s].runStitchLength = 0;
    addToCount(s, 1);
    switch (state->columnState) {
    case kCornerDoubled:
        state->columnState = kOneAfterCorner;
        break;
    case kOneAfterCorner:
        // The second column point after the corner: its rung is complete.
        fitColumnArc(state->pointCount, &state->columnState, static_cast<signed char>(state->columnVariant));
        *open = readOpenSegment();
        break;
    case kCornerReplaced:
        state->columnState = kOneAfterReplaced;
        break;
    case kOneAfterReplaced:
        state->columnState = kNoStep;
        break;
    default:
        break;
    }
}

// A column point after any other segment: the column's first pair is the
// last point before it and the column point itself.
void startColumn(CndReadState* state, std::int32_t n) {
    closeSegment(state->runFlag, n, state->defaultType, state);
    const int s = openSegment();
    if (n > 1) {
        vm_sgmt3[s].first = n - 2;
        vm_sgmt1[s].count = 2;
    } else {
        vm_sgmt3[s].first = 0;
        vm_sgmt1[s].count = 1;
    }
    setColumnType(s, state->columnVariant * 3 + kTypeColumn);
}

// A corner point in column s is doubled, so that it forms a rung of its own;
// right after another corner it takes the place of that corner's copy.
void cornerStep(CndReadState* state, int s) {
    const std::int32_t n = state->pointCount;  // after finishColumn when it ran
    if (state->columnState == kCornerDoubled) {
        state->pointCount = n - 1;
        copyPoint(n - 2, n - 1);
        state->columnState = kCornerReplaced;
        return;
    }
    copyPoint(n, n - 1);
    vm_linetype[n] = 0;
    state->pointCount = n + 1;
    addToCount(s, 2);
    state->columnState = kCornerDoubled;
    setColumnType(s, state->columnVariant * 3 + kTypeColumnCorner);
}

}  // namespace

int handleColumnPoint(CndReadState* state) {
    const std::int32_t n = state->pointCount;
    int r = 0;
    state->cornerMarkCount = 0;
    OpenSegment open = readOpenSegment();
    switch (open.type) {
    case kTypeColumnCornerV1:
        tatstore(open.index);
        [[fallthrough]];
    case kTypeColumnCorner:
        // A column point after a completed corner stretch splits it off.
        if (state->columnState == kNoStep) {
            r = finishColumn(state, kTypeColumn);
            open = readOpenSegment();
        }
        [[fallthrough]];
    case kTypeColumnV1:
        if (open.type != kTypeColumnCorner) tatstore(open.index);
        [[fallthrough]];
    case kTypeColumn:
        columnStep(state, &open);
        break;
    case kTypeFill:
        r = fillEdgePoint(state);  // density and underlay follow below
        open = readOpenSegment();
        break;
    default:
        startColumn(state, n);
        open = readOpenSegment();
        break;
    }
    const int s = open.index;
    const int density = isColumnType(open.type) ? newdens : state->fillParameter;
    vm_sgmt1[s].density = static_cast<std::uint16_t>(density);
    vm_sgmt1[s].underlayType = gundtype;
    vm_sgmt1[s].underlayLine = gundline;
    return r;
}

int handleColumnCorner(CndReadState* state) {
    int r = 0;
    OpenSegment open = readOpenSegment();
    switch (open.type) {
    case kTypeColumnV1:
        tatstore(open.index);
        [[fallthrough]];
    case kTypeColumn:
        // A straight column long enough to keep is split off before the bend.
        if (vm_sgmt1[open.index].count >= 4) {
            r = finishColumn(state, kTypeColumnCorner);
            open = readOpenSegment();
        }
        [[fallthrough]];
    case kTypeColumnCornerV1:
        if (open.type != kTypeColumn) tatstore(open.index);
        [[fallthrough]];
    case kTypeColumnCorner:
        cornerStep(state, open.index);
        break;
    default:
        break;
    }
    return r;
}

namespace {

// addpoint1 stores through the host's accessor, so the point it adds is
// checked as the driver's own are.
int addPoint(const PCoord<double>& p, std::int32_t* scratch, CndReadState* state) {
    const int r = addpoint1(p.x, p.y, scratch, 0, &state->pointCount);
    if (r == 0) checkPointHeld(state->pointCount - 1);
    return r;
}

}  // namespace

int finishColumn(CndReadState* state, int baseType) {
    const std::int32_t n = state->pointCount;
    const PCoord<double> newest = pointCoord(n - 1);
    state->pointCount = n - 1;
    closeSegment(state->runFlag, state->pointCount, state->defaultType, state);

    // One scratch value for all three calls, as the host expects.
    std::int32_t scratch = 0;
    int r = 0;
    for (int copy = 0; copy < 2 && r == 0; ++copy) {
        const PCoord<double> p = pointCoord(state->pointCount - 2);
        r = addPoint(p, &scratch, state);
    }
    if (r == 0) r = addPoint(newest, &scratch, state);

    const int s = openSegment();
    setColumnType(s, state->columnVariant * 3 + baseType);
    vm_sgmt1[s].count = 2;
    return r;
}

void columnPrologue(CndReadState* state, OpenSegment* open) {
    // A pending corner step belongs to the column it began in. When a break
    // has since opened another segment, fitting or withdrawing would rewrite
    // points of the closed column and leave the new segment a negative count.
    if (!isColumnType(open->type)) {
        state->columnState = kNoStep;
        return;
    }
    if (state->columnState == kCornerDoubled) {
        fitColumnArc(state->pointCount, &state->columnState, static_cast<signed char>(state->columnVariant));
        *open = readOpenSegment();
    } else if (state->columnState == kOneAfterCorner && vm_sgmt1[open->index].count >= 3) {
        // The plain point, the column point and the corner's copy leave; the
        // corner point stays stored just below pointCount, outside the column.
        // A column opened after the corner (a break between) holds fewer:
        // withdrawing would take points of the segments below it.
        addToCount(open->index, -3);
        state->pointCount -= 3;
    }
    state->columnState = kNoStep;
}
