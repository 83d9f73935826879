// Entry points and the conversion driver. The driver stores every stitch
// point before its handler runs, enforces the per-segment and total point
// limits, and runs the same end steps after every end of the record loop.
#include "cndconvert.h"

#include <cstring>

#include "../arrays/parray.h"
#include "../arrays/storeerrors.h"
#include "../host/Drevan.h"
#include "../host/Korvex.h"
#include "../host/Tamlet.h"
#include "cndstate.h"
#include "fillsettings.h"
#include "functions.h"
#include "header.h"
#include "numeric.h"
#include "patternranges.h"
#include "points.h"
#include "runcheck.h"
#include "segments.h"
#include "stitches.h"

namespace {

int setupDone = 0;

constexpr std::uint32_t kSettingsBytes = 1347;
constexpr int kHeaderBytes = 20;
constexpr int kRecordBytes = 5;
constexpr int kSegmentPointLimit = 4000;
constexpr int kTotalPointLimit = 100000;
constexpr int kAxisOffset = 16383;

bool isZeroRecord(const unsigned char* rec) {
    for (int i = 0; i < kRecordBytes; ++i)
        if (rec[i] != 0) return false;
    return true;
}

bool readRecord(std::FILE* file, unsigned char* rec) { return std::fread(rec, kRecordBytes, 1, file) == 1; }

// The optional 'A' header, then the leading all-zero records, are skipped.
void skipPreamble(std::FILE* file) {
    unsigned char header[kHeaderBytes] = {};
    // Read byte-wise so that a short header still holds the bytes read: a
    // short file is no error, and its first byte still decides.
    (void)std::fread(header, 1, kHeaderBytes, file);
    if (header[0] != 'A') std::fseek(file, 0, SEEK_SET);

    unsigned char rec[kRecordBytes];
    while (readRecord(file, rec)) {
        if (!isZeroRecord(rec)) {
            std::fseek(file, -kRecordBytes, SEEK_CUR);
            return;
        }
    }
}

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

// The record loop: 0 at the end of the file, else the code that ended it.
int readRecords(std::FILE* file, CndPatternState* pattern, CndReadState* state) {
    unsigned char rec[kRecordBytes];
    while (readRecord(file, rec)) {
        const int r = handleRecord(rec, pattern, state);
        if (r != 0) return r;
    }
    return 0;
}

void scalePoints(std::int32_t pointCount) {
    for (std::int32_t i = 0; i < pointCount; ++i) {
        vm_xcoord[i] = static_cast<float>(static_cast<double>(vm_xcoord[i]) * kSixth);
        vm_ycoord[i] = static_cast<float>(static_cast<double>(vm_ycoord[i]) * kSixth);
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

bool withinPointLimits(const CndReadState* state) {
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
    return dispatchStitch(rec, pattern, state);
}

int recordValue(const unsigned char* rec) { return rec[3] * 128 + rec[4]; }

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
    skipPreamble(file);
    // Grow the point arrays once so the first thousands of points need no growth step.
    (void)vm_xcoord[3000];
    (void)vm_ycoord[3000];
    checkPointHeld(3000);

    int result = readRecords(file, &pattern, &state);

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
