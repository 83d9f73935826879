// Removal of recorded pattern ranges. A removal moves every later segment
// down, so the other pattern's range is moved with them; a range is cut to the
// segments that exist before anything is removed, so that no removal reaches
// past the design or takes a segment that was opened after the range ended.
#include "patternranges.h"

#include <algorithm>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "blockcopy.h"
#include "points.h"
#include "segments.h"

namespace {

struct Range {
    std::int32_t* first;
    std::int32_t* last;
    bool recorded() const { return *first >= 0 && *last >= 0; }
    void forget() const { *first = *last = -1; }
};

Range rangeOf(CndPatternState* pattern, int pair) {
    return pair == 1 ? Range{&pattern->range1First, &pattern->range1Last}
                     : Range{&pattern->range2First, &pattern->range2Last};
}

// Where segment i stands after segments a..b were removed; a removed first
// index moves to the next segment kept, a removed last index to the one before.
std::int32_t indexAfterRemoval(std::int32_t i, std::int32_t a, std::int32_t b, bool isFirst) {
    if (i < a) return i;
    if (i > b) return i - (b - a + 1);
    return isFirst ? a : a - 1;
}

// The other range follows the removal of a..b; whatever of it was removed is gone.
void followRemoval(Range other, std::int32_t a, std::int32_t b) {
    const bool recorded = other.recorded();
    if (*other.first >= 0) *other.first = indexAfterRemoval(*other.first, a, b, true);
    if (*other.last >= 0) *other.last = indexAfterRemoval(*other.last, a, b, false);
    if (recorded && *other.first > *other.last) other.forget();
}

// Removes range r cut to segments 0..lastSegment; end is passed to
// deleteSegments. Returns the last index removed, or -1 when nothing was.
std::int32_t removeCut(Range r, Range other, std::int32_t lastSegment, std::int32_t end) {
    const std::int32_t first = *r.first;
    const std::int32_t last = std::min(*r.last, lastSegment);
    r.forget();
    if (first > last) return -1;
    deleteSegments(first, last, end);
    followRemoval(other, first, last);
    return last;
}

}  // namespace

void deleteSegments(std::int32_t first, std::int32_t last, std::int32_t end) {
    if (first < 0 || first > last || last >= end || end > getVMSegmentCount() + 1) return;
    moveElementsDown(vm_sgmt1, first, last + 1, end);
    moveElementsDown(vm_sgmt2, first, last + 1, end);
    moveElementsDown(vm_sgmt3, first, last + 1, end);
    moveElementsDown(vm_sgmt4, first, last + 1, end);
    delXForm(first, last);
    incVMSegmentCount(first - last - 1);
}

void removeArmedRange(int pair, CndPatternState* pattern, CndReadState* state) {
    if (pattern == nullptr || state == nullptr || (pair != 1 && pair != 2)) return;
    const Range r = rangeOf(pattern, pair);
    if (!r.recorded()) {
        r.forget();
        return;
    }
    const std::int32_t open = openSegment();
    const std::int32_t first = *r.first;
    if (removeCut(r, rangeOf(pattern, 3 - pair), open, open + 1) != open) return;
    // The open segment went with the range: below it lie closed segments only,
    // so an empty segment is opened in its slot, now the range's first.
    incVMSegmentCount(1);
    vm_sgmt1[first].count = 0;
    closeSegment(state->runFlag, state->pointCount, state->defaultType, state);
}

void removeRecordedRanges(CndPatternState* pattern) {
    if (pattern == nullptr) return;
    for (int pair = 1; pair <= 2; ++pair) {
        const Range r = rangeOf(pattern, pair);
        if (!r.recorded()) continue;
        const std::int32_t lastSegment = getVMSegmentCount();
        removeCut(r, rangeOf(pattern, 3 - pair), lastSegment, lastSegment + 1);
    }
}

void cutRangesBelow(CndPatternState* pattern, std::int32_t from) {
    if (pattern == nullptr) return;
    for (int pair = 1; pair <= 2; ++pair) {
        const Range r = rangeOf(pattern, pair);
        if (!r.recorded() || *r.last < from) continue;
        *r.last = from - 1;
        if (*r.first > *r.last) r.forget();
    }
}
