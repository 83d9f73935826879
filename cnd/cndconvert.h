// The library's front: the three exported entry points and the conversion
// driver, which reads a CND file record by record into the host's design and
// runs the end steps (last segment, scaling, removal of the recorded pattern
// ranges, run check, header, save).
#pragma once

#include <cstdint>
#include <cstdio>

#include "../host/hostapi.h"

extern "C" {
// Copies min(size, 1347) bytes of settings into the host's u (none when
// settings is null), marks the library set up and stamps the host's globals.
TROVEK_EXPORT void cndtozixDllSetup(void* settings, std::uint32_t size);
// Converts inPath, saving to outPath when it is not null. -1 before setup.
TROVEK_EXPORT int cndtozixDll(char* inPath, char* outPath);
// The build number, 106.
TROVEK_EXPORT int cndtozixDllBuild();
}

// One whole conversion: 0, -1 on a failure of its own, or the non-zero code
// of a handler or of savzix. A null outPath builds and normalises without saving.
int convertCndFile(const char* inPath, char* outPath);

class CndPatternState;
class CndReadState;

// One record of the loop: a function record is decoded; a stitch record
// flushes pending offsets, advances a short run, is tested against the point
// limits, closes a pending segment, is stored and dispatched. 0 to go on; -1
// at a point limit or after a computed point beyond the float range (both
// reported); else a handler's code.
int handleRecord(const unsigned char* rec, CndPatternState* pattern, CndReadState* state);

// Opens path with "rb" into *fileSlot: 0, or -1 (error 2 reported unless an argument is null).
int openCndFile(std::FILE** fileSlot, const char* path);

// The point of a stitch record (kinds 0..6), in raw file units.
void decodeStitchPoint(const unsigned char* rec, float* x, float* y);
