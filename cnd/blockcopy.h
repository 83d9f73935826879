// Runs of elements of the host's paged arrays, copied or moved through their
// 4 KB block members. When a member gets no buffer (-1), the run is done one
// element at a time instead, so a host short of memory loses no segment.
#pragma once

#include <cstdint>

#include "../arrays/parray.h"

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
