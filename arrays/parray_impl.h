// Member definitions of PArray<T>: growth in whole blocks behind the inline
// element access, and copy/move of runs of elements through one bounded heap
// buffer. Every size and offset is 32-bit, as the host's long is; the store
// is reached only through VMAccess so that it may page.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../host/Korva.h"
#include "parray_access.h"

namespace parray_detail {

// Told of every store error a member meets: a refused growth, an element the
// array can't hold, a code handed to abort. Ignored unless an instance's user
// specialises it (the library does for its own arrays, parray.cpp).
template <class T>
struct StoreErrorSink {
    static void note(int) {}
};

// The code of a failure found here rather than by the store: the next block
// would wrap the 32-bit size, or an array without a block can't hold an element.
constexpr int kNoRoom = -1;

template <class T>
T& grownElement(PArray<T>& array, std::uint32_t k) {
    const int code = array.ensureCapacity(static_cast<std::int32_t>(k));
    const VMAccess& store = array.store;
    if (code == 0 && store.data != nullptr && (std::uint64_t{k} + 1) * sizeof(T) <= store.allocatedBytes)
        return *reinterpret_cast<T*>(store.data + static_cast<std::size_t>(k) * sizeof(T));
    // An array without a block to grow by can't hold it either; ensureCapacity
    // has noted every other case.
    if (code == 0) StoreErrorSink<T>::note(kNoRoom);
    // Zeroed at every use, so a read of it is what a fresh element would give.
    static T scratch;
    std::memset(&scratch, 0, sizeof scratch);
    return scratch;
}

}  // namespace parray_detail

template <class T>
int PArray<T>::ensureCapacity(std::int32_t i) {
    const std::uint32_t need = (static_cast<std::uint32_t>(i) + 1u) * static_cast<std::uint32_t>(sizeof(T));
    // An array without a block has no growth step; growing it would never end.
    while (store.blockBytes != 0 && need >= store.allocatedBytes - store.blockBytes) {
        // Stop before the 32-bit size wraps; wrapping would shrink the store.
        if (store.allocatedBytes > UINT32_MAX - store.blockBytes) {
            parray_detail::StoreErrorSink<T>::note(parray_detail::kNoRoom);
            return parray_detail::kNoRoom;
        }
        const std::uint32_t held = store.allocatedBytes;
        store.allocatedBytes = held + store.blockBytes;
        const int code = store.reallocate(store.allocatedBytes);
        if (code != 0) {
            // The store still holds what it held: saying so keeps every later
            // access and block copy within it, and the next access tries again.
            store.allocatedBytes = held;
            parray_detail::StoreErrorSink<T>::note(code);
            return code;
        }
    }
    return 0;
}

template <class T>
int PArray<T>::reloadBlock() {
    const std::uint32_t offset = static_cast<std::uint32_t>(store.blockStart) * sizeof(T);
    return store.getBlock(store.blockBuffer, static_cast<std::int32_t>(offset),
                          static_cast<std::int32_t>(store.blockBytes));
}

namespace parray_detail {

// The largest buffer whose byte size, kb * 1024, fits 32 bits.
constexpr int kMaxBufferKb = 4194303;

// 32-bit sum that wraps as the host's arithmetic does, instead of overflowing.
inline std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A store code inside a copy or move goes to the store's abort, and is noted.
template <class T>
void storeFailed(VMAccess& store, int code) {
    store.abort(code);
    StoreErrorSink<T>::note(code);
}

// Moves one chunk through buf; a chunk that could not be read is not written.
template <class T>
void moveChunk(VMAccess& store, void* buf, std::uint32_t from, std::uint32_t to, std::uint32_t length,
               bool readEmpty) {
    if (length == 0 && !readEmpty) return;
    int code = store.getBlock(buf, static_cast<std::int32_t>(from), static_cast<std::int32_t>(length));
    if (code != 0) {
        storeFailed<T>(store, code);
        return;
    }
    if (length == 0) return;
    code = store.saveBlock(buf, static_cast<std::int32_t>(to), static_cast<std::int32_t>(length));
    if (code != 0) storeFailed<T>(store, code);
}

// The body of PArray<T>::copy, shared with instances whose copy is declared
// on its own (the host's float instance).
template <class T>
int copyRun(PArray<T>& array, std::int32_t dest, std::int32_t src, std::int32_t count, int kb) {
    VMAccess& store = array.store;
    if (kb < 1 || kb > kMaxBufferKb || count < 0) return -1;
    // A refused growth (noted) leaves nothing to copy into: the store is left alone.
    if (array.ensureCapacity(add32(dest, count)) != 0 || array.ensureCapacity(src) != 0) return 0;
    if (count == 0) return 0;

    const std::uint32_t B = static_cast<std::uint32_t>(kb) * 1024u;
    void* buf = std::malloc(B);
    if (buf == nullptr) return -1;

    const std::uint32_t S = sizeof(T);
    const std::uint32_t total = static_cast<std::uint32_t>(count) * S;
    const std::uint32_t n = total / B;
    const std::uint32_t srcByte = static_cast<std::uint32_t>(src) * S;
    // May wrap: it is added modulo 2^32, which moves the offset down as well as up.
    const std::uint32_t shift = (static_cast<std::uint32_t>(dest) - static_cast<std::uint32_t>(src)) * S;

    // Onto a lower, overlapping position a back-to-front copy would overwrite
    // source bytes before reading them once the run exceeds one buffer.
    const bool forward = dest < src && std::int64_t{src} - dest < count && total > B;
    for (std::uint32_t c = 0; c <= n; ++c) {
        std::uint32_t offset, length;
        if (forward) {
            offset = srcByte + c * B;
            length = c < n ? B : total % B;
        } else if (c < n) {
            offset = srcByte + total - (c + 1) * B;
            length = B;
        } else {
            offset = srcByte;
            length = total % B;
        }
        moveChunk<T>(store, buf, offset, offset + shift, length, true);
    }
    std::free(buf);

    const int code = array.reloadBlock();
    if (code != 0) storeFailed<T>(store, code);
    return 0;
}

}  // namespace parray_detail

template <class T>
int PArray<T>::copy(std::int32_t dest, std::int32_t src, std::int32_t count, int kb) {
    return parray_detail::copyRun(*this, dest, src, count, kb);
}

template <class T>
int PArray<T>::moveRange(std::int32_t dest, std::int32_t start, std::int32_t end, int kb) {
    // start above end breaks the caller's contract; even end 0 does not excuse it.
    if (kb < 1 || kb > parray_detail::kMaxBufferKb || start > end) return -1;
    if (end == 0) return 0;
    if (ensureCapacity(parray_detail::add32(parray_detail::add32(dest, -start), end)) != 0 ||
        ensureCapacity(start) != 0)
        return 0;

    const std::uint32_t B = static_cast<std::uint32_t>(kb) * 1024u;
    void* buf = std::malloc(B);
    if (buf == nullptr) return -1;

    const std::uint32_t S = sizeof(T);
    const std::uint32_t startByte = static_cast<std::uint32_t>(start) * S;
    const std::uint32_t endByte = static_cast<std::uint32_t>(end) * S;
    const std::uint32_t total = endByte - startByte;
    const std::uint32_t n = total / B;

    if (dest > start) {
        const std::uint32_t shift = (static_cast<std::uint32_t>(dest) - static_cast<std::uint32_t>(start)) * S;
        for (std::uint32_t c = 0; shift > 0 && c <= n; ++c) {
            const std::uint32_t length = c < n ? B : total % B;
            const std::uint32_t offset = c < n ? endByte - (c + 1) * B : startByte;
            parray_detail::moveChunk<T>(store, buf, offset, offset + shift, length, false);
        }
    } else {
        const std::uint32_t shift = (static_cast<std::uint32_t>(start) - static_cast<std::uint32_t>(dest)) * S;
        for (std::uint32_t c = 0; shift > 0 && start != end && c <= n; ++c) {
            const std::uint32_t length = c < n ? B : total % B;
            const std::uint32_t offset = c < n ? startByte + c * B : endByte - length;
            parray_detail::moveChunk<T>(store, buf, offset, offset - shift, length, false);
        }
    }
    std::free(buf);

    if (static_cast<std::uint32_t>(store.cachedCount) * S != 0) {
        const int code = reloadBlock();
        if (code != 0) parray_detail::storeFailed<T>(store, code);
    }
    return 0;
}
