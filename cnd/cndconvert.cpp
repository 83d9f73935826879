// Entry points and the conversion driver. The driver stores every stitch
// point before its handler runs, enforces the per-segment and total point
// limits, and runs the same end steps after every end of the record loop.
#include "cndconvert.h"

#include <cerrno>
#include <cstring>

#include "../arrays/parray.h"
#include "../arrays/storeerrors.h"
#include "../host/Drevan.h"
#include "../host/Korvex.h"
#include "../host/Tamlet.h"
#include "cndread.h"
#include "cndstate.h"
#include "fillsettings.h"
#include "floatrange.h"
#include "functions.h"
#include "header.h"
#include "numeric.h"
#include "patternranges.h"
#include "points.h"
#include "recordrules.h"
#include "runcheck.h"
#include "segments.h"
#include "stitches.h"

namespace {

int setupDone = 0;

constexpr std::uint32_t kSettingsBytes = 1347;
constexpr int kAxisOffset = 16383;

// Stores a stitch record's point at pointCount.
void storePoint(const unsigned char* rec, CndReadState* state) {
    float x, y;
    decodeStitchPoint(rec, &x, &y);
    appendPoint(x, y, state);
}

// After function 6 the next five stitch records are run stitches; the sixth
// begins a default segment before its own point is stored.
void advanceRunCountdown(CndReadState* state) {
    if (state->runCountdown > 5)
        endShortRun(state);
    else if (state->runCountdown >= 1)
        state->runCountdown += 1;
}

// v := v / 6 in double; the caller's one fetch of the element is read and written.
void scaleBySixth(float& v) { v = static_cast<float>(static_cast<double>(v) * kSixth); }

void scalePoints(std::int32_t pointCount) {
    for (std::int32_t i = 0; i < pointCount; ++i) {
        scaleBySixth(vm_xcoord[i]);
        scaleBySixth(vm_ycoord[i]);
    }
}

// Normalises, fills the header and saves: the conversion's result.
int finishDesign(const CndReadState* state, char* outPath) {
    incVMSegmentCount(1);
    ZixHeader header;
    makeZixHeader(&header, state->pointCount, static_cast<unsigned short>(u.headerOption));
    if (outPath == nullptr) return 0;
    centreHeader(&header);
    return savzix(outPath, &header, 0, getVMSegmentCount(), 1);
}

}  // namespace

int handleRecord(const unsigned char* rec, CndPatternState* pattern, CndReadState* state) {
    const int kind = rec[0] & 7;
    if (kind == kKindFunction) return decodeFunction(rec, pattern, state);

    flushOffsets(state);
    advanceRunCountdown(state);
    if (!withinPointLimits(state)) return -1;
    if (state->breakPending != 0) {
        closeSegment(state->runFlag, state->pointCount, state->defaultType, state);
        state->breakPending = 0;
    }
    storePoint(rec, state);
    const int r = dispatchStitch(rec, pattern, state);
    return r == 0 && beyondFloatRange() ? -1 : r;
}

void decodeStitchPoint(const unsigned char* rec, float* x, float* y) {
    const unsigned flags = rec[0];
    int ix = ((flags & 0x10) ? kAxisOffset : 0) + rec[1] * 128 + rec[2];
    int iy = ((flags & 0x08) ? kAxisOffset : 0) + rec[3] * 128 + rec[4];
    if (flags & 0x40) ix = -ix;
    if (!(flags & 0x20)) iy = -iy;
    *x = static_cast<float>(ix);
    *y = static_cast<float>(iy);
}

int openCndFile(std::FILE** fileSlot, const char* path) {
    if (fileSlot == nullptr || path == nullptr) return -1;
    *fileSlot = std::fopen(path, "rb");
    if (*fileSlot == nullptr) {
        error(2, 50, 1, 0, 0, path);
        return -1;
    }
    return 0;
}

int convertCndFile(const char* inPath, char* outPath) {
    std::FILE* file = nullptr;
    CndPatternState pattern;
    CndReadState state;
    clearStoreErrors();
    initCndState(&pattern, &state, &file);
    if (openCndFile(&file, inPath) != 0) return -1;

    statlnPleaseWait(1);
    // Static, not on the stack: the host's thread may have a small one, and
    // conversions never overlap.
    static unsigned char chunk[kCndChunkBytes];
    CndRecordReader reader(file, chunk, sizeof chunk);
    reader.skipPreamble();
    // Grow the point arrays once so the first thousands of points need no growth step.
    (void)vm_xcoord[3000];
    (void)vm_ycoord[3000];
    checkPointHeld(3000);

    // A store error ends the loop: what the store lost, later records would build on.
    int result = readRecords(&reader, [&pattern, &state](const unsigned char* rec) {
        const int r = handleRecord(rec, &pattern, &state);
        return r == 0 && firstStoreError() != 0 ? -1 : r;
    });
    if (result == 0 && reader.failed()) {
        errno = reader.readErrno();  // the host's report may give the system's reason
        error(2, 50, 1, 0, 0, inPath);
        result = -1;
    }

    if (std::fclose(file) < 0) {
        error(3, 50, 1, 0, 0, inPath);
        result = -1;
    }
    closeSegment(state.runFlag, state.pointCount, state.defaultType, &state);
    incVMSegmentCount(-1);
    scalePoints(state.pointCount);
    removeRecordedRanges(&pattern);
    statlnPleaseWait(0);
    flagOverlongRuns(getVMSegmentCount());
    // The store may have lost or changed any part of the design: save none of it.
    if (firstStoreError() != 0) result = -1;

    if (result == 0) result = finishDesign(&state, outPath);
    return result;
}

extern "C" {

void cndtozixDllSetup(void* settings, std::uint32_t size) {
    const std::uint32_t n = size < kSettingsBytes ? size : kSettingsBytes;
    if (settings != nullptr && n > 0) std::memcpy(&u, settings, n);
    setupDone = 1;
    StringUtils::copyString(version, "V8.90", 15);
    gmxscale = 0.31;
    gprogram = 5;
    maxstlin = 513;
    gpull = 100;
}

int cndtozixDll(char* inPath, char* outPath) {
    if (setupDone == 0) return -1;
    return convertCndFile(inPath, outPath);
}

int cndtozixDllBuild() { return 106; }

}  // extern "C"
