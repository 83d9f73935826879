// Pattern points: recording of the two pattern ranges and placement of copies.
// A placement writes its copies from the open slot on (one slot lower for a
// three-point placement), so the open segment's record is replaced; range
// segments in those slots are saved first, so every copy is of the original.
#include "patterns.h"

#include <algorithm>
#include <cmath>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Korva.h"
#include "../host/Tamlet.h"
#include "blockcopy.h"
#include "floatrange.h"
#include "patternranges.h"
#include "points.h"
#include "segments.h"
#include "stitches.h"

namespace {

// A copy stops before the design would hold this many segments, or this many
// points (the driver's limit on points in all, so no copy goes past it).
constexpr std::int32_t kSegmentLimit = 4000;
constexpr std::int32_t kPointLimit = 100000;
// A shorter reference pair gives no length to scale by.
constexpr double kMinReferenceLength = 0.001;
// placeCopies' result when a mapped point passed the float range.
constexpr std::int32_t kBeyondFloatRange = -2;

void setPoint(PCoord<double>& p, std::int32_t i) {
    p.x = vm_xcoord[i];
    p.y = vm_ycoord[i];
}

// Lowers the segment count by one unless the open segment is segment 0, where
// a step back would leave no slot.
void stepBack() {
    if (getVMSegmentCount() > 0) incVMSegmentCount(-1);
}

// Serves a pattern point at index n to one pattern: an armed pattern takes its
// reference pair and first segment, an open one its last segment. True when taken.
bool capture(std::int32_t* pairState, PCoord<double>* pair, std::int32_t* first, std::int32_t* last, std::int32_t n) {
    if (*pairState == 1) {
        setPoint(pair[1], n);
        setPoint(pair[0], n > 0 ? n - 1 : n);  // point 0 has none before it: the pair collapses
        *first = openSegment();
        *pairState = 2;
        return true;
    }
    if (*pairState == 2) {
        *pairState = 0;
        *last = openSegment();
        return true;
    }
    *pairState = 0;
    return false;
}

// Takes the reference point R onto the anchor Q, turned by the angle between
// S->R and D->Q and scaled about R.
struct Mapping {
    double rx, ry, qx, qy, sine, cosine, scale;

    // Maps point i in place; false, with nothing stored, when either mapped
    // coordinate has no float (copies placed on copies compound their scales).
    bool apply(std::int32_t i) const {
        const double dx = (static_cast<double>(vm_xcoord[i]) - rx) * scale;
        const double dy = (static_cast<double>(vm_ycoord[i]) - ry) * scale;
        const double x = (dx * cosine + qx) - dy * sine;
        const double y = (dy * cosine + dx * sine) + qy;
        if (!fitsFloat(x) || !fitsFloat(y)) return false;
        vm_xcoord[i] = static_cast<float>(x);
        vm_ycoord[i] = static_cast<float>(y);
        return true;
    }
};

double length(const PCoord<double>& a, const PCoord<double>& b) {
    return std::sqrt(std::pow(a.y - b.y, 2.0) + std::pow(a.x - b.x, 2.0));
}

// The mapping of the latest placement for the pattern whose pair starts at pairPoints[a].
Mapping mappingOf(const CndPatternState* pattern, int a) {
    const PCoord<double>& r = pattern->pairPoints[a];
    const PCoord<double>& s = pattern->pairPoints[a + 1];
    const PCoord<double>& q = pattern->targetPoints[0];
    const PCoord<double>& d = pattern->targetPoints[pattern->threePoint != 0 ? 2 : 1];
    const double rot = atan3(q.y - d.y, q.x - d.x) - atan3(r.y - s.y, r.x - s.x);
    double scale = 1.0;
    if (pattern->threePoint != 0) {
        const double reference = length(r, s);
        if (reference > kMinReferenceLength) scale = length(q, pattern->targetPoints[1]) / reference;
    }
    return Mapping{r.x, r.y, q.x, q.y, std::sin(rot), std::cos(rot), scale};
}

// Copies the segment record in slot src (a range segment or its saved copy),
// of k points, into the open slot, its points appended at *pointCount and
// mapped. False when a point could not be mapped: the slot then names no
// points and neither count takes the copy in.
bool copySegment(std::int32_t src, std::int32_t k, std::int32_t* pointCount, const Mapping& mapping) {
    const std::int32_t f = vm_sgmt3[src].first;
    const std::int32_t d = openSegment();
    copyElements(vm_sgmt1, d, src, 1);
    copyElements(vm_sgmt2, d, src, 1);
    copyElements(vm_sgmt3, d, src, 1);
    copyElements(vm_sgmt4, d, src, 1);
    const std::int32_t p = *pointCount;
    vm_sgmt3[d].auxValue = 0;
    vm_sgmt3[d].first = p;
    vm_sgmt1[d].group = ggroup;
    vm_sgmt2[d].zStart = -1;
    copyCoordinates(vm_xcoord, p, f, k);
    copyCoordinates(vm_ycoord, p, f, k);
    copyElements(vm_linetype, p, f, k);
    for (std::int32_t i = p; i < p + k; ++i) {
        if (!mapping.apply(i)) {
            vm_sgmt1[d].count = 0;
            return false;
        }
    }
    *pointCount = p + k;
    incVMSegmentCount(1);
    return true;
}

// Records of segments from..to onto slot dest onwards, in all four arrays.
void copyRecords(std::int32_t dest, std::int32_t from, std::int32_t to) {
    const std::int32_t count = to - from + 1;
    copyElements(vm_sgmt1, dest, from, count);
    copyElements(vm_sgmt2, dest, from, count);
    copyElements(vm_sgmt3, dest, from, count);
    copyElements(vm_sgmt4, dest, from, count);
}

// copyMarkedSegments, returning the number of segments copied (-1 on a null
// pointer, kBeyondFloatRange when a copy stopped at an unmappable point,
// which is noted for the record step to end the conversion).
std::int32_t placeCopies(CndPatternState* pattern, std::int32_t* pointCount) {
    if (pattern == nullptr || pointCount == nullptr) return -1;
    int a;
    std::int32_t first, last;
    if (pattern->patternPair == 1) {
        a = 0;
        first = pattern->range1First;
        last = pattern->range1Last;
    } else if (pattern->patternPair == 2) {
        a = 2;
        first = pattern->range2First;
        last = pattern->range2Last;
    } else {
        return 0;
    }
    const Mapping mapping = mappingOf(pattern, a);
    if (first < 0) return 0;

    // Copy i lands in slot d0 + i. When the range starts below d0, the copies
    // would overwrite its segments from d0 on before they are read, so those
    // are saved first above every slot the placement writes (the copies and
    // the segment opened after them). Their points lie below *pointCount and
    // are not touched by the copies.
    const std::int32_t d0 = openSegment();
    const std::int32_t saved = d0 + (last - first + 1) + 1;
    const bool overlaps = first < d0 && d0 <= last;
    if (overlaps) copyRecords(saved, d0, last);

    std::int32_t copies = 0;
    for (std::int32_t seg = first; seg <= last; ++seg) {
        const std::int32_t src = overlaps && seg >= d0 ? saved + (seg - d0) : seg;
        const std::int32_t k = std::max<std::int32_t>(vm_sgmt1[src].count, 0);
        if (openSegment() + 1 >= kSegmentLimit || *pointCount + k >= kPointLimit) break;
        if (!copySegment(src, k, pointCount, mapping)) {
            noteBeyondFloatRange();
            copies = kBeyondFloatRange;
            break;
        }
        ++copies;
    }
    // The last copy, or the segment below the open slot, becomes the open segment.
    stepBack();
    return copies;
}

// Segment s gives up whatever points it counts at or above pointCount.
void dropWithdrawnPoints(std::int32_t s, std::int32_t pointCount) {
    const std::int32_t held = std::max<std::int32_t>(pointCount - vm_sgmt3[s].first, 0);
    if (vm_sgmt1[s].count > held) vm_sgmt1[s].count = static_cast<std::int16_t>(held);
}

// A pattern point while both patterns are idle; n is its index, withdrawn.
void place(CndPatternState* pattern, CndReadState* state, std::int32_t n) {
    if (n < 1) return;  // no point before it to place a copy onto
    if (state->cornerMarkCount != 0 && n >= 2) {
        pattern->threePoint = 1;
        setPoint(pattern->targetPoints[0], n - 2);
        setPoint(pattern->targetPoints[1], n - 1);
        setPoint(pattern->targetPoints[2], n);
        state->pointCount -= 1;  // the size point is withdrawn as well
        // The open segment counts the size point when it is a corner mark; a
        // copy of it, or segment 0 staying open, must not hold that slot.
        dropWithdrawnPoints(openSegment(), state->pointCount);
        stepBack();
    } else {
        // Cleared here too, so that no copy takes an earlier placement's direction point.
        pattern->threePoint = 0;
        setPoint(pattern->targetPoints[0], n - 1);
        setPoint(pattern->targetPoints[1], n);
    }
    const std::int32_t from = openSegment();
    const std::int32_t copies = placeCopies(pattern, &state->pointCount);
    closeSegment(state->runFlag, state->pointCount - 1, state->defaultType, state);
    vm_sgmt1[openSegment()].count = 1;
    // Slots from here up now hold copies or the new open segment, not a range's
    // segments; a copy stopped beyond the float range wrote its slot too.
    cutRangesBelow(pattern, copies != 0 ? from : openSegment());
}

}  // namespace

void handlePatternPoint(CndPatternState* pattern, CndReadState* state) {
    if (pattern == nullptr || state == nullptr) return;
    state->pointCount -= 1;
    if (state->lastKind == kKindColumn) return;  // right after a column point it is only dropped
    const std::int32_t n = state->pointCount;
    state->edgeState = 1;
    if (capture(&pattern->pair1State, &pattern->pairPoints[0], &pattern->range1First, &pattern->range1Last, n))
        return;
    if (capture(&pattern->pair2State, &pattern->pairPoints[2], &pattern->range2First, &pattern->range2Last, n))
        return;
    place(pattern, state, n);
}

int copyMarkedSegments(CndPatternState* pattern, std::int32_t* pointCount) {
    return placeCopies(pattern, pointCount) < 0 ? -1 : 0;
}
