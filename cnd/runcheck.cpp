// Run check: a run segment is flagged when it holds more points than the
// settings' runLimit, or when its length exceeds runStitchLength * runLimit.
// Runs after the 1/6 scaling, so lengths are in scaled units.
#include "runcheck.h"

#include "../arrays/parray.h"
#include "../host/Tamlet.h"

namespace {

constexpr std::uint8_t kFlagOverlong = 0x02;

double runLength(int seg) {
    const std::int32_t first = vm_sgmt3[seg].first;
    const int count = vm_sgmt1[seg].count;
    double length = 0.0;
    for (int k = 0; k + 1 < count; ++k) {
        const PCoord<double> a(vm_xcoord[first + k], vm_ycoord[first + k]);
        const PCoord<double> b(vm_xcoord[first + k + 1], vm_ycoord[first + k + 1]);
        length += a.distance(b);
    }
    return length;
}

}  // namespace

void flagOverlongRuns(int lastSegment) {
    for (int seg = 0; seg <= lastSegment; ++seg) {
        if (vm_sgmt1[seg].type != kTypeRun || vm_sgmt1[seg].count < 2) continue;
        const double length = runLength(seg);
        const int limit = u.runLimit;
        if (limit <= 0) continue;
        const int count = vm_sgmt1[seg].count;
        if (count > limit || vm_sgmt1[seg].runStitchLength * limit < length)
            vm_sgmt1[seg].flags = static_cast<std::uint8_t>(vm_sgmt1[seg].flags | kFlagOverlong);
    }
}
