// Construction and reset of the conversion's two state records. The reset
// also empties the host's design and opens segment 0, so every conversion
// starts from the same host state whatever the previous one left.
#include "cndstate.h"

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "floatrange.h"

// Only the point arrays have constructors; initCndState sets everything else.
CndPatternState::CndPatternState() {}
CndPatternState::~CndPatternState() {}
CndReadState::CndReadState() {}
CndReadState::~CndReadState() {}

void initCndState(CndPatternState* pattern, CndReadState* state, std::FILE** fileSlot) {
    if (pattern == nullptr || state == nullptr || fileSlot == nullptr) return;
    clearBeyondFloatRange();

    pattern->range1Last = pattern->range1First = pattern->range2Last = pattern->range2First = -1;
    pattern->pair2State = pattern->pair1State = pattern->threePoint = pattern->patternPair = 0;

    state->columnVariant = state->cornerMarkCount = state->runCountdown = state->runFlag = 0;
    state->breakPending = 1;
    state->edgeCount = state->columnState = state->edgeState = state->cornersTaken = 0;
    state->defaultType = kTypeDefault;
    state->lastKind = 0;

    if (getVMSegmentCount() != 0) delXForm(0, getVMSegmentCount());
    setVMSegmentCount(0);
    xycount = 0;

    state->savedLength = static_cast<double>(gstlength);
    newdens = 0;
    state->fillParameter = 0;
    newfd = 38;
    state->edgeMark = 0;

    initk(getVMSegmentCount());
    ggroup = 0;
    state->pointCount = 0;
    wcolor = 1;

    const int s = getVMSegmentCount();
    vm_sgmt1[s].count = 0;
    vm_sgmt1[s].type = static_cast<std::uint8_t>(state->defaultType);
    vm_sgmt3[s].cornerMark = 0;
    vm_sgmt3[s].auxValue = 0;
    vm_sgmt3[s].first = state->pointCount;
    vm_sgmt1[s].group = ggroup;
    vm_sgmt1[s].colour = static_cast<std::uint8_t>(wcolor);

    state->underlayTypeSetting = 2;
    state->underlayLineSetting = 2;
    *fileSlot = nullptr;
    state->offsetCount = 0;
}
