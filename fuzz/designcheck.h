// Checks of a finished conversion as the host sees it: the segments and
// points in the host's arrays, and the design savzix wrote. Each returns an
// empty string when the design is sound, else what is wrong with it.
#pragma once

#include <cstdint>
#include <string>

namespace designcheck {

// The point count of the conversion just ended: the first point of the slot
// the final close opened (the stand-in's newest initk). -1 when unreadable.
int finalPointCount();

// The host's design after a conversion that returned result: every segment's
// count >= 0 and its points within 0..pointCount - 1; after success every
// stored point lies in the working area. Reads never grow an array.
std::string checkHostDesign(int result, int pointCount);

// A hash of every byte of the host's design after a conversion: the records
// of segments 0 to the segment count and the points below pointCount.
std::uint64_t fingerprint(int pointCount);

// A saved design: strict JSON of the stand-in's form, segmentCount segments
// whose counts match their points, points below pointCount, every point and
// header point in the working area.
std::string checkSavedDesign(const std::string& json, int pointCount, int segmentCount);

}  // namespace designcheck
