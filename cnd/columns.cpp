// Column points, corner points inside columns and the column prologue of
// plain points. The cases of each handler run on into each other, and every
// test of the type reads it again, since finishColumn changes it. Relies on
// the host's addpoint1 storing at pointCount and raising it, and on tatstore.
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

int openType() { return vm_sgmt1[openSegment()].type; }

void storeSettings() { tatstore(openSegment()); }

// A column point in a column counts itself and moves the corner step on.
void columnStep(CndReadState* state) {
    const int s = openSegment();
    const int type = vm_sgmt1[s].type;
    if (type == kTypeColumn || type == kTypeColumnCorner) vm_sgmt1[s].runStitchLength = 0;
    addToCount(s, 1);
    switch (state->columnState) {
    case kCornerDoubled:
        state->columnState = kOneAfterCorner;
        break;
    case kOneAfterCorner:
        // The second column point after the corner: its rung is complete.
        fitColumnArc(state->pointCount, &state->columnState, static_cast<signed char>(state->columnVariant));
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

// A corner point in a column is doubled, so that it forms a rung of its own;
// right after another corner it takes the place of that corner's copy.
void cornerStep(CndReadState* state) {
    const std::int32_t n = state->pointCount;  // after finishColumn when it ran
    const int s = openSegment();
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
    switch (openType()) {
    case kTypeColumnCornerV1:
        storeSettings();
        [[fallthrough]];
    case kTypeColumnCorner:
        // A column point after a completed corner stretch splits it off.
        if (state->columnState == kNoStep) r = finishColumn(state, kTypeColumn);
        [[fallthrough]];
    case kTypeColumnV1:
        if (openType() != kTypeColumnCorner) storeSettings();
        [[fallthrough]];
    case kTypeColumn:
        columnStep(state);
        break;
    case kTypeFill:
        r = fillEdgePoint(state);  // density and underlay follow below
        break;
    default:
        startColumn(state, n);
        break;
    }
    const int s = openSegment();
    const int density = isColumnType(vm_sgmt1[s].type) ? newdens : state->fillParameter;
    vm_sgmt1[s].density = static_cast<std::uint16_t>(density);
    vm_sgmt1[s].underlayType = gundtype;
    vm_sgmt1[s].underlayLine = gundline;
    return r;
}

int handleColumnCorner(CndReadState* state) {
    int r = 0;
    switch (openType()) {
    case kTypeColumnV1:
        storeSettings();
        [[fallthrough]];
    case kTypeColumn:
        // A straight column long enough to keep is split off before the bend.
        if (vm_sgmt1[openSegment()].count >= 4) r = finishColumn(state, kTypeColumnCorner);
        [[fallthrough]];
    case kTypeColumnCornerV1:
        if (openType() != kTypeColumn) storeSettings();
        [[fallthrough]];
    case kTypeColumnCorner:
        cornerStep(state);
        break;
    default:
        break;
    }
    return r;
}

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
        r = addpoint1(p.x, p.y, &scratch, 0, &state->pointCount);
    }
    if (r == 0) r = addpoint1(newest.x, newest.y, &scratch, 0, &state->pointCount);

    const int s = openSegment();
    setColumnType(s, state->columnVariant * 3 + baseType);
    vm_sgmt1[s].count = 2;
    return r;
}

void columnPrologue(CndReadState* state) {
    // A pending corner step belongs to the column it began in. When a break
    // has since opened another segment, fitting or withdrawing would rewrite
    // points of the closed column and leave the new segment a negative count.
    if (!isColumnType(vm_sgmt1[openSegment()].type)) {
        state->columnState = kNoStep;
        return;
    }
    if (state->columnState == kCornerDoubled) {
        fitColumnArc(state->pointCount, &state->columnState, static_cast<signed char>(state->columnVariant));
    } else if (state->columnState == kOneAfterCorner && vm_sgmt1[openSegment()].count >= 3) {
        // The plain point, the column point and the corner's copy leave; the
        // corner point stays stored just below pointCount, outside the column.
        // A column opened after the corner (a break between) holds fewer:
        // withdrawing would take points of the segments below it.
        addToCount(openSegment(), -3);
        state->pointCount -= 3;
    }
    state->columnState = kNoStep;
}
