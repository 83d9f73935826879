// The host's design engine as trovek uses it: the design state, the segment
// count, the settings record, error reports and the status line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Korva.h"
#include "records.h"

// The host's user settings record; only the named fields are read here.
#pragma pack(push, 1)
struct userfile {
    std::uint8_t host0[0x24];
    std::int16_t runLimit;             // 0x24: run check limit; <= 0 disables it
    std::uint8_t host26[0x5c - 0x26];
    std::int16_t colourTable[10];      // 0x5c: indexed by wcolor 1..9
    std::uint8_t host70[0x2fd - 0x70];
    std::uint8_t headerOption;         // 0x2fd: handed to makeZixHeader
    std::uint8_t host2fe[0x410 - 0x2fe];
    std::uint8_t fillAngleMode;        // 0x410: fill angle mode
    std::uint8_t host411[1347 - 0x411];
};
#pragma pack(pop)

static_assert(sizeof(userfile) == 1347, "setup copies up to 1347 bytes into u");
static_assert(offsetof(userfile, runLimit) == 0x24, "userfile layout");
static_assert(offsetof(userfile, colourTable) == 0x5c, "userfile layout");
static_assert(offsetof(userfile, headerOption) == 0x2fd, "userfile layout");
static_assert(offsetof(userfile, fillAngleMode) == 0x410, "userfile layout");

extern HOST_API userfile u;
extern HOST_API char version[16];
extern HOST_API std::uint8_t gprogram;
extern HOST_API std::int32_t xycount;
extern HOST_API int gnprogstc;
extern HOST_API PArray<zixstc1> vm_sgmt1;
extern HOST_API PArray<zixstc2> vm_sgmt2;
extern HOST_API PArray<zixstc3> vm_sgmt3;
extern HOST_API PArray<zixstc4> vm_sgmt4;
extern HOST_API PArray<float> vm_xcoord;
extern HOST_API PArray<float> vm_ycoord;
extern HOST_API PArray<char> vm_linetype;

// The segment count; while a file is read, the index of the open segment.
HOST_API int getVMSegmentCount();
HOST_API void incVMSegmentCount(int delta);
HOST_API void setVMSegmentCount(int count);
// Prepares the slot of a new segment.
HOST_API int initk(int segment);
// Drops the host's own data of segments first..last.
HOST_API int delXForm(std::int32_t first, std::int32_t last);
// Reports to the user: (code, 50, severity, limit, 0, text or null).
HOST_API int error(int code, int module, int severity, int limit, int reserved, const char* text);
// Shows (1) or clears (0) the wait indication on the status line.
HOST_API void statlnPleaseWait(int on);
