// The fill, underlay and offset settings that function records 7, 24 and 26
// hand on: fill stitch length and offset presets, the opening of a
// four-corner fill, underlay switching, and the offset pairs.
#pragma once

#include <cstdint>

#include "cndstate.h"

// The longest fill stitch the host's one-byte gstlength takes.
constexpr int kMaxFillStitchLength = 121;

// A record's fill stitch length: value / 10, capped at 121 before it is
// narrowed to the host's byte. value is 0..32895.
std::uint8_t cappedFillLength(int value);

// Function 7 (five-byte record): fill settings by sub-code, then opens a
// four-corner fill; stops a short run. Does nothing on a null pointer.
void decodeFillParameters(const unsigned char* rec, CndReadState* state);

// Closes the open segment and opens a type-16 fill at pointCount with its
// building state at 0, then has the host store the settings for it.
// Does nothing on a null pointer.
void startFillSegment(CndReadState* state);

// Function 26 (five-byte record): underlay on or off, the underlay that
// switching on applies, the column variant. Does nothing on a null pointer.
void decodeSettingFunction(const unsigned char* rec, CndReadState* state);

// Function 24: collects the pair (a, b); pairs beyond the fourth are dropped.
// Does nothing on a null pointer.
void addOffsetPair(CndReadState* state, std::uint8_t a, std::uint8_t b);

// flushOffsets' work once values are collected: state is not null and its
// offsetCount is above 0.
void applyOffsets(CndReadState* state);

// Turns the collected offset values into the host's goffset and gnoffset and
// forgets them. Does nothing on a null pointer or when none are collected.
// Inline: it runs for every record, and values are seldom pending.
inline void flushOffsets(CndReadState* state) {
    if (state != nullptr && state->offsetCount > 0) applyOffsets(state);
}
