// Element access of PArray<T>, inline in every caller: an address and one
// unsigned comparison while the store holds the element with a block to
// spare. Growth is out of line in grownElement (parray_impl.h): it is rare.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../host/Korva.h"

namespace parray_detail {

// Element k after growing the array to hold it; a zero-filled scratch element
// when the array can't hold it (a store error, never memory past the storage).
template <class T>
[[gnu::cold, gnu::noinline]] T& grownElement(PArray<T>& array, std::uint32_t k);

// Element i of array, a negative i counting as 0, grown first when needed.
template <class T>
[[gnu::always_inline]] inline T& element(PArray<T>& array, std::int32_t i) {
    const std::uint32_t k = i < 0 ? 0u : static_cast<std::uint32_t>(i);
    const VMAccess& store = array.store;
    if ((k + 1u) * static_cast<std::uint32_t>(sizeof(T)) < store.allocatedBytes - store.blockBytes)
        return *reinterpret_cast<T*>(store.data + static_cast<std::size_t>(k) * sizeof(T));
    return grownElement(array, k);
}

}  // namespace parray_detail

template <class T>
[[gnu::always_inline]] inline T& PArray<T>::operator[](std::int32_t i) {
    return parray_detail::element(*this, i);
}

// True when array holds elements 0 .. count - 1 with more than a block after
// them, as every growth that reached count - 1 leaves it.
template <class T>
inline bool holdsWithSpare(const PArray<T>& array, std::int32_t count) {
    return static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(sizeof(T)) <
           array.store.allocatedBytes - array.store.blockBytes;
}
