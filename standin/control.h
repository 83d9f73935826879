// Test controls of the stand-in host: a record of every host call, failure
// injection at a chosen call, and a reset to the starting state. Only tests
// and the trovek-convert command use these; the converter never sees them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../host/hostapi.h"

namespace standin {

// The stitch settings as tatstore saw them.
struct SettingsSnapshot {
    int gpull, newdens, newfd, wcolor, wcol, gnoffset;
    std::uint8_t gstlength, ggroup, gundtype, gundline;
    std::uint8_t goffset[8];
};

// One host call: its name, its integer and real arguments in order, and the
// text argument where there is one (error's text, savzix's path).
struct Call {
    std::string name;
    std::vector<long long> ints;
    std::vector<double> reals;
    std::string text;
    bool hasText = false;
    SettingsSnapshot settings{};  // tatstore only
};

// Host operations whose failure a test can inject.
enum class Fault { addpoint1, ssegment, reviewZ, savzix, getBlock, saveBlock, blockAlloc, reallocate };

// Back to the starting state: globals 0, segment count 0, every array
// zero-filled with blockBytes 4096 and allocatedBytes 8192, no faults, empty log.
HOST_API void reset();

// Turns the call log on or off; it starts off, and while it is off no call
// is kept (faults and the error sink work either way). Tests that inspect
// calls turn it on. reset() leaves the setting as it is.
HOST_API void setRecording(bool on);
HOST_API bool recording();

// Every host call kept since the last reset or clearCalls, oldest first.
HOST_API const std::vector<Call>& calls();
HOST_API void clearCalls();
// The calls named name, in order.
HOST_API std::vector<Call> callsNamed(const std::string& name);

// The nth call (1-based, counted from now) of the operation returns code
// instead of doing its work; for blockAlloc the nth block buffer allocation
// (a request of a whole number of KiB) returns null.
HOST_API void failAt(Fault op, int nth, int code);
HOST_API void clearFaults();

// Called for every error report, after it is recorded, with errno as the
// reporter left it (the command prints them with the system's reason).
HOST_API void onError(std::function<void(int code, const char* text)> sink);

// errno of the last savzix's failed step (a missing directory, a full disk);
// 0 after a success or a failure without a system reason.
HOST_API int lastSaveErrno();

// The open descriptor a design saved to path goes through: path is one of the
// system's names for a descriptor of this process (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, ...), directly or through symbolic links; -1 when it names
// none (always on Windows).
HOST_API int namedDescriptor(const char* path);

// The segment slot of the newest initk since the last reset, -1 when none;
// kept whether or not calls are recorded. After a conversion it is the slot
// the final close opened, whose first point is the conversion's point count.
HOST_API int lastOpenedSlot();

// Sum of the positive point counts of segments 0 .. segments - 1, read from
// the store without growing it (a segment beyond the store counts 0).
HOST_API long long pointTotal(int segments);

}  // namespace standin
