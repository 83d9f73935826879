// The point limits of a stitch record: tested before its point is stored, by
// the driver and by the function that stitches at the origin.
#include "recordrules.h"

#include "../arrays/parray.h"
#include "../host/Tamlet.h"

bool reportPointLimit(const CndReadState* state) {
    if (vm_sgmt1[getVMSegmentCount()].count + 1 >= kSegmentPointLimit) {
        error(2004, 50, 5, kSegmentPointLimit, 0, nullptr);
        return false;
    }
    if (state->pointCount + 1 >= kTotalPointLimit) {
        error(2005, 50, 5, kTotalPointLimit, 0, nullptr);
        return false;
    }
    return true;
}
