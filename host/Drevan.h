// The host's design library as trovek uses it: the stitch settings globals and
// the design operations (points, settings records, review, extents, save).
#pragma once

#include <cstdint>

#include "Korvex.h"
#include "hostapi.h"

extern HOST_API double gmxscale;
extern HOST_API int maxstlin;
extern HOST_API int gpull;
extern HOST_API std::uint8_t gstlength;
extern HOST_API int newdens;
extern HOST_API int newfd;
extern HOST_API std::uint8_t ggroup;
extern HOST_API int wcolor;
extern HOST_API int wcol;
extern HOST_API std::uint8_t goffset[8];
extern HOST_API int gnoffset;
extern HOST_API std::uint8_t gundtype;
extern HOST_API std::uint8_t gundline;

// Stores (x, y), line type 0, at *pointCount and raises it; 0, or the host's code.
HOST_API int addpoint1(double x, double y, std::int32_t* scratch, int mode, std::int32_t* pointCount);
// Records the current stitch settings for a segment.
HOST_API int tatstore(int segment);
// Reviews a segment; -3 means it is not reviewed.
HOST_API int ssegment(int segment, int type, int a, int b, int c, double option, int d, double e);
// Reviews a segment's z data; negative stops the reviews.
HOST_API int reviewZ(std::int32_t* zStart, int zCount, int segment);
// Widens the header's extent to take in a segment.
HOST_API void setZExtents(int segment, int a, int b, ZixHeader* header);
// Makes the header's extent final.
HOST_API int dominmax(ZixHeader* header);
// Writes the design file; 0 when written, non-zero otherwise.
HOST_API int savzix(char* path, ZixHeader* header, int a, int segmentCount, int b);
