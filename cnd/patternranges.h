// Recorded pattern ranges against the design that changes under them: the
// removal of a range's segments, and the bookkeeping that keeps each recorded
// range naming segments that exist and belong to it.
#pragma once

#include <cstdint>

#include "cndstate.h"

// Removes segments first..last (inclusive) from the four segment arrays by
// moving segments last + 1 .. end - 1 down to first, has the host drop its
// data of the removed ones and lowers the segment count by last - first + 1.
// Point arrays are not touched. Does nothing unless
// 0 <= first <= last < end <= getVMSegmentCount() + 1.
void deleteSegments(std::int32_t first, std::int32_t last, std::int32_t end);

// Function 16 for pattern pair (1 or 2; any other value does nothing): removes
// that pattern's recorded range while the file is read and forgets it (both
// indices -1). A range that reaches the open segment takes it along: the open
// segment is then opened afresh at pointCount. The other pattern's range moves
// down with the segments above. Does nothing on a null pointer.
void removeArmedRange(int pair, CndPatternState* pattern, CndReadState* state);

// After the final close: removes every range still recorded (both indices 0
// or more), range 1 first, each cut to the segments that exist; the other
// range follows the segments that move. Removed ranges read -1 afterwards.
// Does nothing on a null pointer.
void removeRecordedRanges(CndPatternState* pattern);

// After a placement that wrote segments from slot `from` upwards: recorded
// ranges are cut to the segments below it, and a range left empty is forgotten.
// Does nothing on a null pointer.
void cutRangesBelow(CndPatternState* pattern, std::int32_t from);
