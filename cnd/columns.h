// Column segments built from column points (kind 2) and corner points (kind 3):
// a corner point is stored twice, a column changes type where its points change
// kind, and the pair around a corner is later fitted to an arc.
#pragma once

#include "cndstate.h"
#include "points.h"

// Kind 2 in any segment but a fill starts or continues a column; in every
// segment writes density and underlay. Returns 0, or addpoint1's non-zero code.
int handleColumnPoint(CndReadState* state);

// Kind 3 in a column (types 11, 12, 14, 15): doubles the corner point, or
// replaces the copy of the corner just before. Returns 0, or addpoint1's non-zero code.
int handleColumnCorner(CndReadState* state);

// Ends the column before the newest point and opens a column of type
// columnVariant * 3 + baseType holding copies of its last pair and then the
// newest point (count 2: the caller counts the newest). Returns 0, or the first
// non-zero addpoint1 result (later copies are then not made; type and count are still set).
int finishColumn(CndReadState* state, int baseType);

// Before a plain point, given the open segment as read before it: fits the arc
// of a corner just before it (columnState 1), or withdraws the plain point, a
// column point and a corner copy (columnState 2). columnState is 0 afterwards,
// and *open holds the open segment as it is then.
void columnPrologue(CndReadState* state, OpenSegment* open);
