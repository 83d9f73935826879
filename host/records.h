// The host's segment records, byte-packed as the host lays them out. Bytes
// named host* belong to the host: never read or written singly here, carried
// along whole when records are copied or moved.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Main record of a segment, 12 bytes.
struct zixstc1 {
    std::int16_t count;            // points first .. first + count - 1
    std::uint8_t group;            // ggroup when opened or copied
    std::uint8_t type;             // segment type: 6, 8, 9, 11, 12, 14, 15, 16
    std::uint8_t colour;           // wcolor, 1 to 9
    std::uint16_t density;         // low 16 bits of newdens or fillParameter
    std::uint8_t runStitchLength;  // low 8 bits of newfd
    std::uint8_t underlayType;     // gundtype
    std::uint8_t underlayLine;     // gundline
    std::uint8_t pull;             // column pull
    std::uint8_t flags;            // bit 0x02: flagged run / function 13.7
};

// Second record of a segment, 56 bytes.
struct zixstc2 {
    std::uint8_t host0[45];
    std::int16_t zCount;      // handed to reviewZ
    std::int32_t zStart;      // reviewZ takes its address; -1 on a pattern copy
    std::uint8_t fillAngle;   // whole degrees 0..180 (type 16)
    std::uint8_t host52[4];
};

// Third record of a segment, 13 bytes.
struct zixstc3 {
    std::int32_t first;       // index of the segment's first point
    std::uint8_t host4[4];
    std::uint8_t cornerMark;  // 0 or 1
    std::int32_t auxValue;    // 0 when opened or copied; never read here
};

// Fourth record of a segment, 10 bytes.
struct zixstc4 {
    std::uint16_t refIndex;   // 0xFFFF in every segment closeSegment opens
    std::uint8_t host2[8];
};

#pragma pack(pop)

static_assert(sizeof(zixstc1) == 12, "zixstc1 is 12 bytes");
static_assert(offsetof(zixstc1, group) == 2 && offsetof(zixstc1, type) == 3, "zixstc1 layout");
static_assert(offsetof(zixstc1, colour) == 4 && offsetof(zixstc1, density) == 5, "zixstc1 layout");
static_assert(offsetof(zixstc1, runStitchLength) == 7 && offsetof(zixstc1, underlayType) == 8, "zixstc1 layout");
static_assert(offsetof(zixstc1, underlayLine) == 9 && offsetof(zixstc1, pull) == 10, "zixstc1 layout");
static_assert(offsetof(zixstc1, flags) == 11, "zixstc1 layout");
static_assert(sizeof(zixstc2) == 56, "zixstc2 is 56 bytes");
static_assert(offsetof(zixstc2, zCount) == 45 && offsetof(zixstc2, zStart) == 47, "zixstc2 layout");
static_assert(offsetof(zixstc2, fillAngle) == 51, "zixstc2 layout");
static_assert(sizeof(zixstc3) == 13, "zixstc3 is 13 bytes");
static_assert(offsetof(zixstc3, cornerMark) == 8 && offsetof(zixstc3, auxValue) == 9, "zixstc3 layout");
static_assert(sizeof(zixstc4) == 10, "zixstc4 is 10 bytes");
static_assert(sizeof(zixstc2::zStart) == 4 && sizeof(zixstc3::first) == 4 && sizeof(zixstc3::auxValue) == 4,
              "the host's 32-bit record fields");

// The host's segment types as this library writes them.
enum SegmentType : std::uint8_t {
    kTypeDefault = 6,       // plain stitching with corner marks
    kTypeDefault8 = 8,      // default segment, the second kind
    kTypeRun = 9,           // run segment
    kTypeColumn = 11,       // column begun by a column point, variant 0
    kTypeColumnCorner = 12, // column after a corner point, variant 0
    kTypeColumnV1 = 14,
    kTypeColumnCornerV1 = 15,
    kTypeFill = 16,         // four-corner fill
};
