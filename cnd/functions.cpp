// Function records. Every record first leaves a break pending and flushes the
// collected offsets (function 24 excepted, since it collects them); the codes
// that switch segments or settings then clear the break, while colour changes,
// pattern arming and a few others leave it, so the next stitch starts a new segment.
#include "functions.h"

#include <algorithm>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "fillsettings.h"
#include "numeric.h"
#include "patternranges.h"
#include "points.h"
#include "recordrules.h"
#include "segments.h"
#include "segmenttypes.h"

namespace {

constexpr int kMaxRunStitchLength = 50;
constexpr std::uint8_t kFlagMarked = 0x02;

// The open segment is the one the restart step left: a mark pair taken over
// from the segment before, which a run or default start may reuse in place.
bool holdsRestartedMark(const CndReadState* state, int s) {
    return vm_sgmt3[s].cornerMark == 1 && state->cornerMarkCount == 1;
}

void groupStep() { ggroup = static_cast<std::uint8_t>(ggroup + 1); }

// Colours run 1..9 and wrap; the open segment keeps its colour.
void colourChange() {
    // A negative wcolor (never left by the reset) must not index before the table.
    wcolor = (wcolor % 9 + 9) % 9 + 1;
    wcol = u.colourTable[wcolor];
    groupStep();
}

void closeOpenSegment(CndReadState* state) {
    closeSegment(state->runFlag, state->pointCount, state->defaultType, state);
}

// After a default segment was closed: the new one continues its stitch path.
// b is cornerMarkCount as it was before the close.
void restartStep(CndReadState* state, int b) {
    const int s = openSegment();
    if (s == 0) return;
    if (vm_sgmt3[s - 1].cornerMark == 1 && (b & 1) != 0) {
        if (b > 2) {
            // Keep an even number of marks behind: the last one moves into the
            // new segment together with the point before it, which both hold.
            addToCount(s - 1, -1);
            vm_sgmt3[s].first -= 2;
            vm_sgmt1[s].count = 2;
            vm_sgmt3[s].cornerMark = 1;
            state->cornerMarkCount = 1;
        }
        return;
    }
    if (state->pointCount > 0) {
        vm_sgmt3[s].first -= 1;
        vm_sgmt1[s].count = 1;
    }
}

// Functions 6 (with a countdown: a short run) and 9.
void runStart(CndReadState* state, bool shortRun) {
    state->breakPending = 0;
    const int s = openSegment();
    const int type = vm_sgmt1[s].type;
    if (type == kTypeRun) return;
    if (isDefaultType(type) && holdsRestartedMark(state, s)) {
        vm_sgmt3[s].cornerMark = 0;
        vm_sgmt1[s].type = kTypeRun;
        state->runFlag = 1;
        if (shortRun) state->runCountdown = 1;
        return;
    }
    closeOpenSegment(state);
    const int n = openSegment();
    vm_sgmt1[n].type = kTypeRun;
    state->runFlag = 1;
    if (shortRun) state->runCountdown = 1;
    vm_sgmt1[n].runStitchLength = static_cast<std::uint8_t>(newfd);
    groupStep();
}

// Functions 10 (type 6) and 12 (type 8).
void defaultStart(CndReadState* state, int type) {
    state->breakPending = 0;
    const int s = openSegment();
    if (vm_sgmt1[s].type == type) return;
    if (holdsRestartedMark(state, s)) {
        vm_sgmt1[s].type = static_cast<std::uint8_t>(type);
        return;
    }
    const int b = state->cornerMarkCount;
    closeOpenSegment(state);
    restartStep(state, b);
    state->defaultType = type;
    state->runFlag = 0;
    state->runCountdown = 0;
    const int n = openSegment();
    vm_sgmt1[n].type = static_cast<std::uint8_t>(type);
    vm_sgmt1[n].runStitchLength = static_cast<std::uint8_t>(newfd);
    groupStep();
}

// Function 20 sub-code 0.
void runStitchLength(CndReadState* state, int value) {
    state->breakPending = 0;
    const int length = std::min(value / 10, kMaxRunStitchLength);
    if (length == newfd) return;
    const int s = openSegment();
    if (isDefaultType(vm_sgmt1[s].type) && !holdsRestartedMark(state, s)) {
        // A default segment keeps one stitch length: the new one starts a segment.
        const int b = state->cornerMarkCount;
        closeOpenSegment(state);
        restartStep(state, b);
    }
    newfd = length;
    vm_sgmt1[openSegment()].runStitchLength = static_cast<std::uint8_t>(length);
}

// Function 11: an unfinished fill becomes an empty segment of the default
// type again, so the next close reuses its slot.
void dropOpenFill(const CndReadState* state) {
    const int s = openSegment();
    if (vm_sgmt1[s].type != kTypeFill) return;
    vm_sgmt1[s].count = 0;
    vm_sgmt1[s].type = static_cast<std::uint8_t>(state->defaultType);
    vm_sgmt1[s].runStitchLength = static_cast<std::uint8_t>(newfd);
}

// Function 16: the pattern's recorded range leaves the design and its capture starts afresh.
void armPattern(int pair, std::int32_t* pairState, CndPatternState* pattern, CndReadState* state) {
    removeArmedRange(pair, pattern, state);
    *pairState = 1;
}

// Function 29: a run stitch at the design's origin. It obeys the driver's
// point limits, tested on the segment that would take it.
int originStitch(CndReadState* state) {
    if (vm_sgmt1[openSegment()].type != kTypeRun) closeOpenSegment(state);
    const int s = openSegment();
    vm_sgmt1[s].type = kTypeRun;
    if (!withinPointLimits(state)) return -1;
    appendPoint(0.0f, 0.0f, state);
    addToCount(s, 1);
    return 0;
}

}  // namespace

int decodeFunction(const unsigned char* rec, CndPatternState* pattern, CndReadState* state) {
    if (rec == nullptr || pattern == nullptr || state == nullptr) return -1;
    const int code = rec[1];
    const int subCode = rec[2];
    const int value = recordValue(rec);

    state->breakPending = 1;
    if (code != 24) flushOffsets(state);

    switch (code) {
    case 6:
        runStart(state, true);
        break;
    case 7:
        decodeFillParameters(rec, state);
        break;
    case 9:
        runStart(state, false);
        break;
    case 10:
        defaultStart(state, kTypeDefault);
        break;
    case 11:
        dropOpenFill(state);
        break;
    case 12:
        defaultStart(state, kTypeDefault8);
        break;
    case 13:
        if (subCode == 7) {
            vm_sgmt1[openSegment()].flags |= kFlagMarked;
            groupStep();
        } else {
            colourChange();
        }
        break;
    case 16:
        if (subCode == 0) armPattern(1, &pattern->pair1State, pattern, state);
        if (subCode == 1) armPattern(2, &pattern->pair2State, pattern, state);
        break;
    case 17:
        if (subCode == 0 || subCode == 1) pattern->patternPair = subCode + 1;
        break;
    case 18: case 22: case 30: case 34: case 39: case 46:
        break;  // no effect, but the break stays pending
    case 19:
        state->breakPending = 0;
        if (subCode == 0) newdens = value - 30;
        break;
    case 20:
        state->breakPending = 0;
        if (subCode == 0) runStitchLength(state, value);
        if (subCode == 1) gstlength = cappedFillLength(value);
        break;
    case 24:
        state->breakPending = 0;
        addOffsetPair(state, rec[3], rec[4]);
        break;
    case 26:
        state->breakPending = 0;
        decodeSettingFunction(rec, state);
        break;
    case 29:
        return originStitch(state);
    case 32:
        if (subCode == 9) gpull = truncToInt32(value * 0.1);
        break;
    case 45:
        colourChange();
        break;
    default:
        state->breakPending = 0;  // codes without effect
        break;
    }
    return 0;
}

void endShortRun(CndReadState* state) {
    if (state == nullptr) return;
    state->runFlag = 0;
    state->defaultType = kTypeDefault;
    closeSegment(0, state->pointCount, kTypeDefault, state);
    state->breakPending = 0;
    vm_sgmt1[openSegment()].runStitchLength = static_cast<std::uint8_t>(newfd);
    state->runCountdown = 0;
}
