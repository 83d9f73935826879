// The host's design header as trovek fills it, 128 packed bytes. Bytes named
// host* are the host's: left as its constructor and functions leave them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostapi.h"

#pragma pack(push, 1)
class ZixHeader {
public:
    HOST_API ZixHeader();
    HOST_API ~ZixHeader();

    std::uint8_t host0[6];
    std::uint16_t segmentCount;   // 0x06, low 16 bits
    float extent[4];              // 0x08: x1, y1, x2, y2
    float startPoint[2];          // 0x18
    float endPoint[2];            // 0x20
    float firstPoint[2];          // 0x28
    float lastPoint[2];           // 0x30
    std::uint8_t cleared38[24];   // 0x38: all 0
    std::uint16_t zoomX;          // 0x50: 100
    std::uint16_t zoomY;          // 0x52: 100
    std::uint16_t heightTenth;    // 0x54: height * 0.1, low 16 bits
    std::uint16_t cleared56;      // 0x56: 0
    std::uint16_t wideFlag;       // 0x58: 0 when taller than wide, else 1
    std::uint16_t option;         // 0x5a
    std::uint16_t cleared5c[3];   // 0x5c: 0
    std::uint16_t mode;           // 0x62: 2
    std::uint8_t host64[2];
    float heightSize;             // 0x66
    float widthSize;              // 0x6a
    std::uint8_t host6e[0x80 - 0x6e];
};
#pragma pack(pop)

static_assert(sizeof(ZixHeader) == 0x80, "ZixHeader is 128 bytes");
static_assert(offsetof(ZixHeader, segmentCount) == 0x06 && offsetof(ZixHeader, extent) == 0x08, "header layout");
static_assert(offsetof(ZixHeader, startPoint) == 0x18 && offsetof(ZixHeader, endPoint) == 0x20, "header layout");
static_assert(offsetof(ZixHeader, firstPoint) == 0x28 && offsetof(ZixHeader, lastPoint) == 0x30, "header layout");
static_assert(offsetof(ZixHeader, cleared38) == 0x38 && offsetof(ZixHeader, zoomX) == 0x50, "header layout");
static_assert(offsetof(ZixHeader, zoomY) == 0x52 && offsetof(ZixHeader, heightTenth) == 0x54, "header layout");
static_assert(offsetof(ZixHeader, cleared56) == 0x56 && offsetof(ZixHeader, wideFlag) == 0x58, "header layout");
static_assert(offsetof(ZixHeader, option) == 0x5a && offsetof(ZixHeader, cleared5c) == 0x5c, "header layout");
static_assert(offsetof(ZixHeader, mode) == 0x62 && offsetof(ZixHeader, heightSize) == 0x66, "header layout");
static_assert(offsetof(ZixHeader, widthSize) == 0x6a, "header layout");
