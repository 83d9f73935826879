// Stitch dispatch and the handlers of plain points and corner marks in run
// and default segments. The driver has stored the record's point at
// pointCount - 1 before any of these run.
#pragma once

#include "cndstate.h"

// Stitch kinds: bits 0 to 2 of a record's first byte.
enum StitchKind {
    kKindWithdrawn = 0,
    kKindPlain = 1,
    kKindColumn = 2,
    kKindCorner = 3,
    kKindPattern = 4,
    kKindFunction = 7,
};

// Hands a stored stitch record (kinds 0..6, five bytes) to its handler and
// remembers its kind. Returns 0, or a handler's non-zero code (reading stops).
int dispatchStitch(const unsigned char* rec, CndPatternState* pattern, CndReadState* state);

// Kind 1: finishes or abandons a pending column corner step, then appends to a
// run or default segment, splits at 3996 points, settles a pending corner
// mark, or starts a new segment after another kind.
void handlePlainPoint(CndReadState* state);

// Kind 3: a corner mark in a default segment, or a corner in a column.
// Returns 0, or the non-zero code of a column split.
int handleCornerPoint(CndReadState* state);
