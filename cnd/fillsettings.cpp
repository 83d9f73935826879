// Fill, underlay and offset settings. Offsets are collected by consecutive
// function-24 records and reach the host only when a record of another kind
// comes (flushOffsets), so a run of pairs is applied as one table.
#include "fillsettings.h"

#include <algorithm>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"
#include "numeric.h"
#include "points.h"
#include "recordrules.h"
#include "segments.h"

namespace {

// Below this a fill stitch length is taken as a slip and the last accepted one is kept.
constexpr int kMinFillStitchLength = 25;
// offsets and the host's goffset both hold eight entries.
constexpr int kOffsetSlots = 8;

// Sub-codes 2..8 and 12..18 choose an offset preset of n entries (4..8);
// 0 for every other sub-code.
int presetSize(int subCode) {
    if (subCode >= 12 && subCode <= 18) subCode -= 10;
    if (subCode == 2 || subCode == 3) return 4;
    return subCode >= 4 && subCode <= 8 ? subCode : 0;
}

// Offsets 0, (n-1)/n, 2/n, (n-3)/n, ... in percent: even rows step up from
// 0, odd rows step down from the top.
void applyOffsetPreset(int n) {
    gnoffset = n;
    for (int i = 0; i < n; ++i) goffset[i] = static_cast<std::uint8_t>(((i % 2 == 0) ? i : n - i) * 100 / n);
}

}  // namespace

std::uint8_t cappedFillLength(int value) {
    return static_cast<std::uint8_t>(std::min(value / 10, kMaxFillStitchLength));
}

void decodeFillParameters(const unsigned char* rec, CndReadState* state) {
    if (rec == nullptr || state == nullptr) return;
    state->breakPending = 0;
    state->runCountdown = 0;

    const int subCode = rec[2];
    const int value = recordValue(rec);
    if (subCode == 20) {
        gstlength = cappedFillLength(value);
        if (gstlength < kMinFillStitchLength) gstlength = static_cast<std::uint8_t>(truncToInt32(state->savedLength));
        state->savedLength = gstlength;
        startFillSegment(state);
        return;
    }
    startFillSegment(state);
    if (subCode == 21) return;

    const int n = presetSize(subCode);
    if (n != 0) {
        applyOffsetPreset(n);
        state->fillParameter = value - 30;
    }
    // The host stores the fill's settings again, now with the preset.
    tatstore(openSegment());
}

void startFillSegment(CndReadState* state) {
    if (state == nullptr) return;
    closeSegment(state->runFlag, state->pointCount, state->defaultType, state);
    vm_sgmt1[openSegment()].type = kTypeFill;
    state->edgeState = state->cornersTaken = state->edgeCount = state->columnState = 0;
    tatstore(openSegment());
}

void decodeSettingFunction(const unsigned char* rec, CndReadState* state) {
    if (rec == nullptr || state == nullptr) return;
    const int setting = rec[3];
    const int choice = rec[4];
    switch (setting) {
    case 7:  // underlay off or on
        if (choice == 0) {
            gundtype = 0;
            gundline = 0;
        } else if (choice == 1) {
            gundtype = static_cast<std::uint8_t>(state->underlayTypeSetting);
            gundline = static_cast<std::uint8_t>(state->underlayLineSetting);
        }
        break;
    case 16: {  // the underlay that switching on applies
        static const int kUnderlay[3][2] = {{1, 0}, {2, 2}, {2, 1}};
        if (choice <= 2) {
            state->underlayTypeSetting = kUnderlay[choice][0];
            state->underlayLineSetting = kUnderlay[choice][1];
        }
        break;
    }
    case 19:  // column variant; the next stitch starts a new segment
        state->breakPending = 1;
        if (choice == 0 || choice == 1) state->columnVariant = choice;
        break;
    default:
        break;
    }
}

void addOffsetPair(CndReadState* state, std::uint8_t a, std::uint8_t b) {
    if (state == nullptr) return;
    // Room for four pairs; a count outside 0..6 (never left by the reset) must not index outside.
    if (state->offsetCount < 0 || state->offsetCount > kOffsetSlots - 2) return;
    state->offsets[state->offsetCount] = a;
    state->offsets[state->offsetCount + 1] = b;
    state->offsetCount += 2;
}

void applyOffsets(CndReadState* state) {
    // Pairs give 2, 4, 6 or 8; never more than both tables hold.
    gnoffset = std::min(state->offsetCount, kOffsetSlots);
    for (int i = 0; i < gnoffset; ++i) {
        int v = truncToInt32(state->offsets[i] * 100.0 / gnoffset);
        v = std::clamp(v, 0, 100);
        if (i % 2 == 1) v = 100 - v;
        goffset[i] = static_cast<std::uint8_t>(v);
    }
    state->offsetCount = 0;
}
