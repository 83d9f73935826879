// The two working records of one conversion: the pattern state and the
// reading state. Both live on the driver's stack for one call; initCndState
// resets them together with the host's design.
#pragma once

#include <cstdint>
#include <cstdio>

#include "../host/Korva.h"

class CndPatternState {
public:
    CndPatternState();
    ~CndPatternState();
    CndPatternState(const CndPatternState&) = delete;
    CndPatternState& operator=(const CndPatternState&) = delete;

    std::int32_t patternPair;        // range a placement copies: 1, 2, else none
    std::int32_t pair1State;         // pattern 1: 0 idle, 1 armed, 2 range opened
    std::int32_t pair2State;         // pattern 2, the same
    std::int32_t threePoint;         // 1 from a three-point placement until a stitch clears it
    PCoord<double> pairPoints[4];    // reference pairs: 0-1 pattern 1, 2-3 pattern 2
    PCoord<double> targetPoints[3];  // target points of a placement
    std::int32_t range1First;        // pattern 1's recorded range, inclusive; -1 none
    std::int32_t range1Last;
    std::int32_t range2First;        // pattern 2's recorded range, inclusive; -1 none
    std::int32_t range2Last;
};

class CndReadState {
public:
    CndReadState();
    ~CndReadState();
    CndReadState(const CndReadState&) = delete;
    CndReadState& operator=(const CndReadState&) = delete;

    std::int32_t columnVariant;        // 0 or 1: column types variant * 3 + 11 or + 12
    std::int32_t cornerMarkCount;      // corner marks met in the open segment
    std::int32_t runFlag;              // 1 while new segments are run segments
    std::int32_t runCountdown;         // 0 idle; 1..6 during a short run
    std::int32_t breakPending;         // 1: the next stitch record closes the open segment
    std::int32_t columnState;          // column step 0..4
    std::int32_t edgeCount;            // fill edge points seen, 0..3
    std::int32_t cornersTaken;         // fill corners captured, 0..4
    std::int32_t edgeState;            // fill edge step 0..4
    std::int32_t pointCount;           // next free point index
    std::int32_t edgeMark;             // fill: index of the first pass's last point, from first
    std::int32_t fillParameter;        // function 7 value - 30: density outside columns
    std::int32_t underlayTypeSetting;  // underlay type function 26 switches on
    std::int32_t underlayLineSetting;  // underlay line function 26 switches on
    PCoord<double> corners[5];         // fill corners 0..3; element 4 unused
    double savedLength;                // last accepted fill stitch length
    std::int32_t defaultType;          // type of new segments while runFlag is 0: 6 or 8
    std::int32_t lastKind;             // kind of the previous stitch record, after remapping
    double refAngle;                   // fill: direction corner 0 -> corner 1, degrees
    std::int32_t offsetCount;          // pending offset values, 0..8
    std::int32_t offsets[8];           // pending offset values
};

static_assert(sizeof(double) == 8, "the state records' doubles are 64-bit");

// Resets both records, empties the host's design, sets the starting stitch
// settings and opens segment 0; *fileSlot = null. Does nothing on a null argument.
void initCndState(CndPatternState* pattern, CndReadState* state, std::FILE** fileSlot);
