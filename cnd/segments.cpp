// closeSegment: the minimum point count by segment type, the proximity rule
// that drops a one-point default segment sitting on the end of the previous
// one, and the opening fields stamped into each new segment.
#include "segments.h"

#include <cmath>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "segmenttypes.h"

namespace {

// The fewest points segment s must hold to be retained.
int minimumPoints(int s) {
    const int type = vm_sgmt1[s].type;
    switch (type) {
    case kTypeDefault:
    case kTypeDefault8: {
        if (vm_sgmt3[s].cornerMark == 1) return 2;
        if (vm_sgmt1[s].count != 1 || s == 0) return 1;
        // A lone point on the last point of the segment below adds nothing.
        const std::int32_t p = vm_sgmt3[s].first;
        const std::int32_t q = vm_sgmt3[s - 1].first + vm_sgmt1[s - 1].count - 1;
        const double dx = std::fabs(static_cast<double>(vm_xcoord[p]) - static_cast<double>(vm_xcoord[q]));
        const double dy = std::fabs(static_cast<double>(vm_ycoord[p]) - static_cast<double>(vm_ycoord[q]));
        return dx < 0.05 && dy < 0.05 ? 4000 : 1;
    }
    case kTypeColumn:
    case kTypeColumnV1:
    case kTypeFill:
        return 4;
    case kTypeColumnCorner:
    case kTypeColumnCornerV1:
        return 6;
    default:
        return 1;
    }
}

}  // namespace

int closeSegment(int runFlag, int firstPoint, int defaultType, CndReadState* state) {
    if (state == nullptr) return -1;

    int s = getVMSegmentCount();
    if (isDefaultType(vm_sgmt1[s].type) && vm_sgmt3[s].cornerMark == 1 && vm_sgmt1[s].count == 1)
        vm_sgmt3[s].cornerMark = 0;

    if (vm_sgmt1[s].count >= minimumPoints(s)) incVMSegmentCount(1);

    const int n = getVMSegmentCount();
    initk(n);
    vm_sgmt1[n].count = 0;
    vm_sgmt1[n].type = static_cast<std::uint8_t>(runFlag != 0 ? int{kTypeRun} : defaultType);
    vm_sgmt3[n].auxValue = 0;
    vm_sgmt3[n].first = firstPoint;
    vm_sgmt1[n].runStitchLength = static_cast<std::uint8_t>(newfd);
    vm_sgmt3[n].cornerMark = 0;
    vm_sgmt1[n].group = ggroup;
    vm_sgmt1[n].colour = static_cast<std::uint8_t>(wcolor);
    vm_sgmt4[n].refIndex = 0xFFFF;

    state->cornerMarkCount = 0;
    return 0;
}
