// The groups of segment types that several steps test: default, run and
// column segments. The type values themselves are the host's (host/records.h).
#pragma once

#include "../host/records.h"

// Default segments: plain stitching with corner marks, types 6 and 8.
inline bool isDefaultType(int type) { return type == kTypeDefault || type == kTypeDefault8; }

// Default segments and the run segment (type 9).
inline bool isRunOrDefault(int type) { return isDefaultType(type) || type == kTypeRun; }

// Column segments of either variant: types 11, 12, 14 and 15.
inline bool isColumnType(int type) {
    return type == kTypeColumn || type == kTypeColumnCorner || type == kTypeColumnV1 || type == kTypeColumnCornerV1;
}
