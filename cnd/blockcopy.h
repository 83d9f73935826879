// Runs of elements of the host's paged arrays, copied or moved through their
// 4 KB block members. When a member gets no buffer (-1), the run is done one
// element at a time instead, so a host short of memory loses no segment. The
// store errors of our own arrays' members are noted where they happen; the
// host's copy of coordinates is checked by what it leaves.
#pragma once

#include <cstdint>
#include <cstring>

#include "../arrays/parray.h"
#include "../arrays/storeerrors.h"

constexpr int kBlockKb = 4;

// Elements src .. src + count - 1 onto dest .. dest + count - 1; any overlap.
template <class T>
void copyElements(PArray<T>& array, std::int32_t dest, std::int32_t src, std::int32_t count) {
    if (count <= 0 || array.copy(dest, src, count, kBlockKb) == 0) return;
    // Each element is read whole before it is stored; the order keeps an overlap intact.
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t i = dest > src ? count - 1 - k : k;
        const T value = array[src + i];
        array[dest + i] = value;
    }
}

// Elements start .. end - 1 onto dest onwards, with dest <= start.
template <class T>
void moveElementsDown(PArray<T>& array, std::int32_t dest, std::int32_t start, std::int32_t end) {
    if (array.moveRange(dest, start, end, kBlockKb) == 0) return;
    for (std::int32_t i = start; i < end; ++i) {
        const T value = array[i];
        array[dest + (i - start)] = value;
    }
}

// Coordinates src .. src + count - 1 onto dest onwards, through the host's
// copy. Its store errors go to the host alone, so the run it leaves is
// checked: held by the array and, where it lies apart from a source within
// the store, equal to it; anything else is noted as a store error.
inline void copyCoordinates(PArray<float>& array, std::int32_t dest, std::int32_t src, std::int32_t count) {
    copyElements(array, dest, src, count);
    if (count <= 0) return;
    if (!holdsWithSpare(array, dest + count)) {
        noteStoreError(kStoreShort);
        return;
    }
    const std::int64_t end = std::int64_t{src} + count;
    const bool apart = dest >= end || src >= std::int64_t{dest} + count;
    if (src < 0 || !apart || end * std::int64_t{sizeof(float)} > array.store.allocatedBytes) return;
    const std::uint8_t* data = array.store.data;
    if (std::memcmp(data + static_cast<std::size_t>(dest) * sizeof(float),
                    data + static_cast<std::size_t>(src) * sizeof(float),
                    static_cast<std::size_t>(count) * sizeof(float)) != 0)
        noteStoreError(kStoreShort);
}
