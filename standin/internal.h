// Shared plumbing of the stand-in host's sources: the call log, injected
// faults, and side-effect-free reads of the paged arrays. Not installed; only
// the stand-in's own .cpp files include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "../host/Korva.h"
#include "control.h"

namespace standin::detail {

// Whether calls are kept (setRecording), and how many faults are armed: read
// inline so that a host call costs a load and a test while both are idle.
extern bool recordingOn;
extern int armedFaults;

// Appends a call to the log; never throws (a call that cannot be stored is
// dropped). Only while recordingOn: the record functions below test it.
void keep(const char* name, std::initializer_list<long long> ints, std::initializer_list<double> reals,
          const char* text);
void keep(Call&& call);

// Appends a call to the log while recording is on; never throws. A site
// whose arguments cost something to compute tests recordingOn itself.
inline void record(const char* name, std::initializer_list<long long> ints, std::initializer_list<double> reals = {},
                   const char* text = nullptr) {
    if (recordingOn) keep(name, ints, reals, text);
}

// Hands an error report to the sink set by onError, if any; never throws.
void callErrorSink(int code, const char* text);

// Counts the call against every armed fault of op: true when one fires, *code
// (when not null) gets its code.
bool scanFaults(Fault op, int* code);

// True when an armed fault of op fires on this call; *code gets its code.
inline bool injected(Fault op, int* code) { return armedFaults > 0 && scanFaults(op, code); }

// (Re)creates every array zero-filled: 8192 bytes of store, a 4096-byte block.
void setUpArrays();
// Zeroes every host global and the segment count.
void zeroGlobals();

// Bytes of the store that may be read or written: within both allocatedBytes
// and the storage actually held.
std::uint32_t storeLimit(const VMAccess* store);

// The number of whole elements of a within storeLimit: those a read may reach.
template <class T>
std::uint32_t readableCount(const PArray<T>& a) {
    return a.store.data != nullptr ? storeLimit(&a.store) / static_cast<std::uint32_t>(sizeof(T)) : 0;
}

// Element i of a, given n = readableCount(a) taken since a last changed:
// elements at n or beyond read as zero (what growth would give), a negative
// index as element 0.
template <class T>
T elementWithin(const PArray<T>& a, std::uint32_t n, long long i) {
    T value;
    if (i < 0) i = 0;
    if (static_cast<unsigned long long>(i) < n)
        std::memcpy(&value, a.store.data + static_cast<std::size_t>(i) * sizeof(T), sizeof(T));
    else
        std::memset(&value, 0, sizeof value);
    return value;
}

// Element i of a, read without growing the array: elements beyond the store
// read as zero (what growth would give), a negative index as element 0.
template <class T>
T elementAt(const PArray<T>& a, long long i) {
    return elementWithin(a, readableCount(a), i);
}

}  // namespace standin::detail
